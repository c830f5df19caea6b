#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <chrono>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/hand_over.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/window_place.h"
#include "platform/qt/qt_text.h"

namespace moz {

namespace {

constexpr double kTwipsPerInch = 1440.0;

struct MessageBoxLayout {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Styles add an icon (16 critical, 32 question, 48 exclamation, 64 information) to a button set
// (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No).
MessageBoxLayout LayoutForStyle(int style) {
  MessageBoxLayout layout;
  switch (style & 0xF0) {
    case 16: layout.icon = QMessageBox::Critical; break;
    case 32: layout.icon = QMessageBox::Question; break;
    case 48: layout.icon = QMessageBox::Warning; break;
    case 64: layout.icon = QMessageBox::Information; break;
    default: break;
  }
  switch (style & 0x0F) {
    case 1: layout.buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case 3: layout.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case 4: layout.buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: break;
  }
  return layout;
}

int AnswerFor(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return kAnswerOk;
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    default: return kAnswerCancel;
  }
}

QString BracketedPatterns(const QString& patterns) { return "(" + patterns + ")"; }

QString QtPatterns(const QString& patterns) {
  QStringList globs = patterns.split(';', Qt::SkipEmptyParts);
  for (QString& glob : globs) {
    glob = glob.trimmed();
    if (glob == "*.*") glob = "*";
  }
  return globs.join(' ');
}

// Qt reads the patterns from the brackets at the end of the description.
QString QtNameFilter(QString description, const QString& patterns) {
  description = description.trimmed();
  const QString shown = BracketedPatterns(patterns);
  if (!description.endsWith(shown, Qt::CaseInsensitive)) return description + " " + BracketedPatterns(QtPatterns(patterns));
  description.chop(shown.size());
  return description + BracketedPatterns(QtPatterns(patterns));
}

QWidget* DialogParent() { return QApplication::activeWindow(); }

void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
  dialog.setWindowTitle(ToQt(request.title));
  if (!request.folder.empty()) dialog.setDirectory(ToQt(request.folder));
  const QString filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters.split(";;"));
}

// The user's runtime folder when it is private to the user, else a folder of the user's own in
// the temporary folder (made for the user alone if missing); empty when neither is private, as
// where another user made that folder first: then no lock is taken and nothing handed over,
// since another user's lock or socket could say anything.
QString LockFolder(const QString& requested) {
  if (!requested.isEmpty()) return requested;
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && IsPrivateFolder(runtime)) return runtime;
  const QString own = QDir::tempPath() + "/mozaret-" + QString::number(::geteuid());
  (void)::mkdir(QFile::encodeName(own).constData(), 0700);
  return IsPrivateFolder(own) ? own : QString();
}

// A lock file that is a link or another user's was not left by a copy of this user's: it goes,
// so that neither it nor where it leads decides whether this copy starts.
void RemoveForeignLock(const QString& path) {
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  if (::lstat(name.constData(), &status) != 0) return;
  if (S_ISLNK(status.st_mode) || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) (void)::unlink(name.constData());
}

}  // namespace

QString QtNameFilters(const std::string& filter) {
  const QStringList parts = ToQt(filter).split('|');
  QStringList entries;
  // Pairs of description and patterns; a closing bar leaves an empty last part, which is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i + 1].trimmed().isEmpty()) continue;
    entries << QtNameFilter(parts[i], parts[i + 1]);
  }
  return entries.join(";;");
}

ScreenMetrics MetricsFor(QSize pixels, double dpi_x, double dpi_y) {
  ScreenMetrics metrics;
  metrics.twips_per_pixel_x = static_cast<int32_t>(std::lround(kTwipsPerInch / dpi_x));
  metrics.twips_per_pixel_y = static_cast<int32_t>(std::lround(kTwipsPerInch / dpi_y));
  metrics.width_twips = pixels.width() * metrics.twips_per_pixel_x;
  metrics.height_twips = pixels.height() * metrics.twips_per_pixel_y;
  return metrics;
}

QtServices::QtServices() : QtServices(Places{}) {}

QtServices::QtServices(Places places)
    : settings_(places.config_folder.isEmpty() ? QtSettingsStore() : QtSettingsStore(places.config_folder)) {
  if (const QString folder = LockFolder(places.lock_folder); !folder.isEmpty()) {
    lock_path_ = folder + "/Mozaret.lock";
    socket_path_ = folder + "/Mozaret.socket";
  }
}

QtServices::~QtServices() {
  // A viewer opened while no window of the program was active has no owner to close it.
  if (help_ && !help_->parent()) delete help_;
}

int QtServices::MessageBox(const std::string& text, int style, const std::string& title) {
  const MessageBoxLayout layout = LayoutForStyle(style);
  QMessageBox box(layout.icon, ToQt(title), ToQt(text), layout.buttons, DialogParent());
  box.exec();
  return AnswerFor(box.standardButton(box.clickedButton()));
}

std::vector<std::string> QtServices::OpenFiles(const FileDialogRequest& request) {
  QFileDialog dialog(DialogParent());
  PrepareFileDialog(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  std::vector<std::string> paths;
  if (dialog.exec() != QDialog::Accepted) return paths;
  for (const QString& path : dialog.selectedFiles()) paths.push_back(FromQt(path));
  return paths;
}

std::string QtServices::SaveFile(const FileDialogRequest& request) {
  QFileDialog dialog(DialogParent());
  PrepareFileDialog(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Appended to a name typed without an extension; Qt drops a leading dot itself.
  dialog.setDefaultSuffix(ToQt(request.default_extension));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
  if (!request.file_name.empty()) dialog.selectFile(ToQt(request.file_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQt(dialog.selectedFiles().constFirst());
}

Colour QtServices::ChooseColour(Colour initial) {
  QColorDialog dialog(ToQColor(initial), DialogParent());
  if (dialog.exec() != QDialog::Accepted) return initial;
  return FromQColor(dialog.selectedColor());
}

bool QtServices::PreviousInstance() {
  if (!previous_instance_ && lock_path_.isEmpty()) previous_instance_ = false;
  if (!previous_instance_) {
    RemoveForeignLock(lock_path_);
    lock_ = std::make_unique<QLockFile>(lock_path_);
    // Stale only when the process that took it is gone, however long it has been running.
    lock_->setStaleLockTime(0);
    const bool locked = lock_->tryLock(0);
    // A lock that cannot even be attempted (an unwritable folder) must not keep the program
    // from starting.
    previous_instance_ = !locked && lock_->error() == QLockFile::LockFailedError;
  }
  return *previous_instance_;
}

ScreenMetrics QtServices::Screen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return ScreenMetrics{};
  ScreenMetrics metrics = MetricsFor(screen->size(), screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
  const QRect available = screen->availableGeometry();
  metrics.available_left = available.left();
  metrics.available_top = available.top();
  metrics.available_width = available.width();
  metrics.available_height = available.height();
  return metrics;
}

void QtServices::SetBusy(bool busy) {
  if (busy) {
    if (busy_depth_++ == 0) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (busy_depth_ > 0 && --busy_depth_ == 0) {
    QApplication::restoreOverrideCursor();
  }
}

void QtServices::SeedRandom() {
  random_.seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

double QtServices::Random() {
  // The top 53 bits as a fraction: exactly representable, never 1.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

void QtServices::ShowHelp(const std::string& path) {
  if (!help_) {
    // Owned by the window the help is asked from, the main window: it closes that window's help.
    help_ = new HelpViewer(DialogParent());
    help_->ShowFile(ToQt(path));
    help_->SizeToText(QGuiApplication::primaryScreen()->availableSize());
    CentreOnScreen(*help_, Screen());
  } else {
    help_->ShowFile(ToQt(path));
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

int QtServices::RunModal(QDialog& window) { return window.exec(); }

void QtServices::EndProgram() { QCoreApplication::exit(0); }

bool QtServices::HandToRunningCopy(const std::string& catalogue) { return HandOver(socket_path_, catalogue); }

void QtServices::TakeHandOvers(std::function<void(const std::string& catalogue)> open) {
  if (lock_ && lock_->isLocked()) hand_over_ = std::make_unique<HandOverServer>(socket_path_, std::move(open));
}

}  // namespace moz

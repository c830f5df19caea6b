/*
 * Tests QtServices, the Qt implementation of message boxes, file and colour dialogs, the
 * single-copy lock, the busy pointer, random numbers and the help viewer, along with the free
 * functions QtNameFilters and MetricsFor. A dialog is driven by registering a callback with
 * WhenModalOpens before making the call that opens it. The call blocks while the modal window is
 * up, so the callback reads what the window shows and then closes it through a button, accept or
 * reject. The fixture gives each test a fresh temporary folder for both the settings store and the
 * lock, so no lock from another test is seen.
 */
#include "platform/qt/qt_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLockFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QtTest/QTest>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/picture_file.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/window_place.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace moz {
namespace {

using test::WhenModalOpens;

// Converts with QString::fromStdString, which reads the bytes as UTF-8, so the Japanese literals
// compare equal on both sides.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The stream is a temporary, so it is closed and flushed at the end of the statement, before the
// next step reads the file.
void WriteFile(const std::string& path, const std::string& content) { std::ofstream(path) << content; }

// Services whose store and lock live in a temporary folder.
class QtServicesTest : public ::testing::Test {
 protected:
  // Both places point at the same temporary folder, so a second QtServices built with Here()
  // contends for the same lock as the fixture's.
  QtServices::Places Here() const { return {Q(dir.path()), Q(dir.path())}; }

  // Declared before services because members are built in declaration order, and Here() needs dir
  // to exist already.
  test::TempDir dir;
  QtServices services{Here()};
};

// Each case pairs a style number with the icon and buttons the box must show, and pairs the button
// pressed with the number MessageBox returns. In the table, Ok gives 1, Cancel gives 2, Yes gives
// 6 and No gives 7.
TEST_F(QtServicesTest, MessageBoxStylesShowTheirIconAndButtonsAndReturnThePressedOne) {
  struct Case {
    int style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int answer;
  };
  const auto yes_no_cancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  const auto yes_no = QMessageBox::Yes | QMessageBox::No;
  const Case cases[] = {
      {48, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, 1},
      {35, QMessageBox::Question, yes_no_cancel, QMessageBox::Yes, 6},
      {35, QMessageBox::Question, yes_no_cancel, QMessageBox::No, 7},
      {35, QMessageBox::Question, yes_no_cancel, QMessageBox::Cancel, 2},
      {36, QMessageBox::Question, yes_no, QMessageBox::Yes, 6},
      {36, QMessageBox::Question, yes_no, QMessageBox::No, 7},
      {0, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << ", button " << c.press);
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons buttons;
    QString text, title;
    // The callback is registered first because MessageBox does not return until the box is closed.
    // It records what the box shows before clicking, since the click closes it.
    WhenModalOpens([&](QWidget& w) {
      auto& box = dynamic_cast<QMessageBox&>(w);
      icon = box.icon();
      buttons = box.standardButtons();
      text = box.text();
      title = box.windowTitle();
      box.button(c.press)->click();
    });
    // For the case with style 35 and No pressed, the box shows Yes, No and Cancel with a question
    // icon, and the call returns 7.
    EXPECT_EQ(services.MessageBox("上書きしていいですか？", c.style, "上書き確認"), c.answer);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(text, "上書きしていいですか？");
    EXPECT_EQ(title, "上書き確認");
  }
}

// Each description|pattern pair becomes one Qt filter, and the filters are joined with ";;". The
// bracket in the description takes the pattern as written, so "Pictures(*.BMP)" becomes
// "Pictures(*.bmp)", and "*.*" becomes "*". A trailing bar adds nothing. A description without a
// bracket gets " (pattern)" appended, with ";" turned into spaces. Empty input gives empty output.
TEST(QtNameFilters, TurnsBarSeparatedPairsIntoQtFilters) {
  const std::pair<std::string, QString> cases[] = {
      {"Pictures(*.BMP)|*.bmp|全てのﾌｧｲﾙ(*.*)|*.*", "Pictures(*.bmp);;全てのﾌｧｲﾙ(*)"},
      {kPictureFilter, "Pictures(*.bmp *.png);;BMP(*.bmp);;PNG(*.png);;全てのﾌｧｲﾙ(*)"},
      {"画像情報ﾌｧｲﾙ(*.Gat)|*.Gat|", "画像情報ﾌｧｲﾙ(*.Gat)"},
      {"Bitmaps|*.bmp;*.dib", "Bitmaps (*.bmp *.dib)"},
      {"", ""},
  };
  for (const auto& [filter, expected] : cases) EXPECT_EQ(QtNameFilters(filter), expected) << filter;
}

// Twips per pixel is 1440 divided by the dpi, rounded, and the screen size in twips is the pixel
// count times that rounded value. At 100 dpi, 14.4 rounds to 14, so 1366 pixels give 19124 twips
// rather than 19670.
TEST(MetricsFor, TwipsPerPixelAreRoundedAndScaleTheScreen) {
  struct Case {
    QSize pixels;
    double dpi_x, dpi_y;
    ScreenMetrics expected;
  };
  const Case cases[] = {
      {{800, 600}, 96, 96, {12000, 9000, 15, 15}},
      {{1920, 1080}, 120, 120, {23040, 12960, 12, 12}},
      {{1000, 800}, 144, 72, {10000, 16000, 10, 20}},
      {{1366, 768}, 100, 100, {19124, 10752, 14, 14}},  // 14.4 twips per pixel
  };
  for (const Case& c : cases) {
    const ScreenMetrics got = MetricsFor(c.pixels, c.dpi_x, c.dpi_y);
    EXPECT_EQ(got.twips_per_pixel_x, c.expected.twips_per_pixel_x) << c.dpi_x;
    EXPECT_EQ(got.twips_per_pixel_y, c.expected.twips_per_pixel_y) << c.dpi_y;
    EXPECT_EQ(got.width_twips, c.expected.width_twips) << c.dpi_x;
    EXPECT_EQ(got.height_twips, c.expected.height_twips) << c.dpi_y;
  }
}

TEST_F(QtServicesTest, PreviousInstanceWhileAnotherCopyHoldsTheLock) {
  // The first query takes the lock, which creates Mozaret.lock in the lock folder.
  EXPECT_FALSE(services.PreviousInstance());
  EXPECT_TRUE(QFileInfo::exists(Q(dir.File("Mozaret.lock"))));
  {
    QtServices second(Here());
    // The second copy shares the folder, finds the lock held by the first and so reports a
    // previous instance.
    EXPECT_TRUE(second.PreviousInstance());
  }
  // The first copy keeps its lock and its answer.
  EXPECT_FALSE(services.PreviousInstance());
  // Built after the second copy has ended, the third is still stopped, because the first copy
  // keeps holding the lock.
  QtServices third(Here());
  EXPECT_TRUE(third.PreviousInstance());
}

// What a lock held by a live copy holds: a planted file with it would say that one runs.
QByteArray LiveLockContent() {
  // The lock lives in a folder of its own, so taking it does not touch the folder under test.
  test::TempDir other;
  QLockFile live(Q(other.File("live.lock")));
  // A timeout of zero makes tryLock return at once instead of waiting.
  EXPECT_TRUE(live.tryLock(0));
  QFile file(Q(other.File("live.lock")));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is read while the lock is still held. Destroying live at return releases it, but the
  // bytes already read stay valid.
  return file.readAll();
}

// Each case plants a file at the lock path that holds a live copy's content before the first copy
// starts. The first copy must still run, must take the lock in place of the planted file, and must
// then stop a second copy.
TEST(PlantedLock, ALinkedOrAnotherUsersLockDoesNotStopTheFirstCopy) {
  const QByteArray live = LiveLockContent();
  struct Case {
    const char* what;
    bool needs_root;
    std::function<void(const std::string& lock, const std::string& elsewhere)> plant;
  };
  const Case cases[] = {
      {"a link to a live lock elsewhere", false,
       [&](const std::string& lock, const std::string& elsewhere) {
         WriteFile(elsewhere, live.toStdString());
         ASSERT_EQ(::symlink(elsewhere.c_str(), lock.c_str()), 0);
       }},
      {"a live lock of another user's", true,
       [&](const std::string& lock, const std::string&) {
         WriteFile(lock, live.toStdString());
         ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Giving a file to another owner with chown needs root, so that case is skipped for other
    // users.
    if (c.needs_root && ::geteuid() != 0) continue;
    test::TempDir dir;
    test::TempDir outside;
    c.plant(dir.File("Mozaret.lock"), outside.File("elsewhere.lock"));
    QtServices first({Q(dir.path()), Q(dir.path())});
    EXPECT_FALSE(first.PreviousInstance());
    // The link at the lock path must be replaced by a lock of the copy's own, not followed.
    EXPECT_FALSE(QFileInfo(Q(dir.File("Mozaret.lock"))).isSymLink());
    QtServices second({Q(dir.path()), Q(dir.path())});
    EXPECT_TRUE(second.PreviousInstance()) << "the first copy holds the lock now";
    // Only the link case writes the outside file. When it exists, its bytes must be unchanged,
    // which shows nothing was written through the link.
    if (QFileInfo::exists(Q(outside.File("elsewhere.lock")))) {
      QFile file(Q(outside.File("elsewhere.lock")));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), live) << "nothing written through the link";
    }
  }
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  // The old value and whether the variable was set are read in the initialiser list, before the
  // body overwrites the variable. name_ keeps the pointer only, so the name must outlive the
  // object, as the literals used here do.
  ScopedVariable(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  // Restores the old value if there was one, and otherwise removes the variable, so later tests
  // see the environment as it was.
  ~ScopedVariable() { had_ ? (void)qputenv(name_, old_) : (void)qunsetenv(name_); }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

// Without a private runtime folder (the one named is open to all, and the one Qt falls back
// on in the temporary folder was made by another user) the lock goes into a folder of the
// user's own there; one that is a link, or another user's, is not used at all.
TEST(LockFolder, WithoutAPrivateRuntimeFolderTheLockIsKeptInAFolderOfTheUsersOwn) {
  // Planting folders owned by another user needs chown, which only root may do.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
  test::TempDir config;
  test::TempDir tmp;
  test::TempDir shared_runtime;
  // Mode 0777 opens the named runtime folder to everyone, so it must not be used for the lock.
  ASSERT_EQ(::chmod(shared_runtime.path().c_str(), 0777), 0);
  // The runtime-<owner> folder in TMPDIR is made and given to another user, so that fallback is
  // not private either.
  const std::string planted_runtime = tmp.File("runtime-" + QFileInfo(Q(tmp.path())).owner().toStdString());
  ASSERT_EQ(::mkdir(planted_runtime.c_str(), 0700), 0);
  ASSERT_EQ(::chown(planted_runtime.c_str(), 65534, 65534), 0);
  const ScopedVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(Q(shared_runtime.path())));
  const ScopedVariable temporary("TMPDIR", QFile::encodeName(Q(tmp.path())));
  // The folder the lock is expected in: mozaret- followed by the effective user id, inside TMPDIR.
  const std::string own = tmp.File("mozaret-" + std::to_string(::geteuid()));
  {
    // An empty lock place leaves the lock folder to be chosen from the environment set above.
    QtServices services({Q(config.path()), QString()});
    EXPECT_FALSE(services.PreviousInstance());
    EXPECT_TRUE(QFileInfo::exists(Q(own + "/Mozaret.lock")));
    EXPECT_FALSE(QFileInfo::exists(Q(shared_runtime.File("Mozaret.lock"))));
    struct stat status {};
    ASSERT_EQ(::stat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
  }
  // The own folder is replaced with a link to the shared runtime folder. The copy must still
  // start, and must create nothing through the link.
  std::filesystem::remove_all(own);
  ASSERT_EQ(::symlink(shared_runtime.path().c_str(), own.c_str()), 0);
  {
    QtServices services({Q(config.path()), QString()});
    EXPECT_FALSE(services.PreviousInstance());
    EXPECT_TRUE(std::filesystem::is_empty(shared_runtime.path())) << "nothing made through the link";
  }
  // The own folder is replaced with one owned by another user. The copy must still start, and must
  // create nothing inside it.
  std::filesystem::remove(own);
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
  QtServices services({Q(config.path()), QString()});
  EXPECT_FALSE(services.PreviousInstance());
  EXPECT_TRUE(std::filesystem::is_empty(own)) << "nothing made in another user's folder";
}

TEST_F(QtServicesTest, LockIsFreedWhenTheCopyEnds) {
  // Held in a unique_ptr so the first copy can be destroyed before the next one is built.
  auto first = std::make_unique<QtServices>(Here());
  ASSERT_FALSE(first->PreviousInstance());
  first.reset();
  QtServices next(Here());
  EXPECT_FALSE(next.PreviousInstance());
}

// Types `names` into the file dialog's name field, as a user would.
void TypeFileNames(QFileDialog& dialog, const QString& names) {
  // Fills the child line edit named fileNameEdit. Accepting the dialog afterwards makes it take
  // these names as the chosen files.
  test::Child<QLineEdit>(dialog, "fileNameEdit").setText(names);
}

TEST_F(QtServicesTest, OpenDialogGivesFullPathsOfEveryChosenFile) {
  WriteFile(dir.File("a b.bmp"), "x");
  WriteFile(dir.File("c.bmp"), "x");
  FileDialogRequest request;
  request.title = "追加画像ファイル設定";
  request.filter = "Pictures(*.BMP)|*.bmp|全てのﾌｧｲﾙ(*.*)|*.*";
  request.folder = dir.path();
  request.multiple = true;
  QString title;
  QStringList filters;
  WhenModalOpens([&](QWidget& w) {
    auto& dialog = dynamic_cast<QFileDialog&>(w);
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    // The quotes keep "a b.bmp" as one name despite its space. OpenFiles must return both names
    // joined to the folder, in the order they were typed.
    TypeFileNames(dialog, "\"a b.bmp\" \"c.bmp\"");
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(services.OpenFiles(request), (std::vector<std::string>{dir.File("a b.bmp"), dir.File("c.bmp")}));
  EXPECT_EQ(title, "追加画像ファイル設定");
  EXPECT_EQ(filters, (QStringList{"Pictures(*.bmp)", "全てのﾌｧｲﾙ(*)"}));
}

// A callback is registered before each call, one for every dialog. A cancelled open gives an empty
// list, a cancelled save gives an empty string, and a cancelled colour dialog gives back the
// colour it was passed.
TEST_F(QtServicesTest, CancelledDialogsGiveNothingOrTheGivenColour) {
  FileDialogRequest request;
  request.folder = dir.path();
  auto cancel = [](QWidget& w) { dynamic_cast<QDialog&>(w).reject(); };
  WhenModalOpens(cancel);
  EXPECT_TRUE(services.OpenFiles(request).empty());
  WhenModalOpens(cancel);
  EXPECT_EQ(services.SaveFile(request), "");
  WhenModalOpens(cancel);
  EXPECT_EQ(services.ChooseColour(Rgb(1, 2, 3)), Rgb(1, 2, 3));
}

TEST_F(QtServicesTest, SaveDialogAppendsTheDefaultExtensionToANameWithoutOne) {
  // Only a name without an extension gets ".Gat" appended. "sheet.gat" already has one, so it is
  // kept as typed even though its case differs.
  const std::pair<QString, std::string> cases[] = {{"sheet", "sheet.Gat"}, {"sheet.gat", "sheet.gat"}};
  for (const auto& [typed, saved] : cases) {
    FileDialogRequest request;
    request.filter = "画像情報ﾌｧｲﾙ(*.Gat)|*.Gat|";
    request.default_extension = "Gat";
    request.folder = dir.path();
    WhenModalOpens([&](QWidget& w) {
      auto& dialog = dynamic_cast<QFileDialog&>(w);
      TypeFileNames(dialog, typed);
      static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(services.SaveFile(request), dir.File(saved)) << typed.toStdString();
  }
}

TEST_F(QtServicesTest, SaveDialogAsksBeforeReplacingOnlyWhenRequested) {
  WriteFile(dir.File("old.Gat"), "x");
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirming" : "not confirming");
    FileDialogRequest request;
    request.folder = dir.path();
    request.confirm_overwrite = confirm;
    bool asked = false;
    WhenModalOpens([&](QWidget& w) {
      auto& dialog = dynamic_cast<QFileDialog&>(w);
      TypeFileNames(dialog, "old.Gat");
      // Registered with the dialog before accept is called, because the replace question opens
      // modally inside accept and answers No.
      WhenModalOpens(
          [&](QWidget& question) {
            asked = true;
            dynamic_cast<QMessageBox&>(question).button(QMessageBox::No)->click();
          },
          &dialog);
      static_cast<QDialog&>(dialog).accept();
      // "No" to replacing leaves the dialog open; the user then cancels it.
      if (dialog.isVisible()) dialog.reject();
    });
    const std::string saved = services.SaveFile(request);
    EXPECT_EQ(asked, confirm);
    // When confirming, the No answer followed by the cancel gives an empty string. Without
    // confirming, no question is asked and the existing file's path comes back.
    EXPECT_EQ(saved, confirm ? "" : dir.File("old.Gat"));
  }
}

TEST_F(QtServicesTest, ColourDialogGivesTheChosenColour) {
  QColor shown;
  WhenModalOpens([&](QWidget& w) {
    auto& dialog = dynamic_cast<QColorDialog&>(w);
    shown = dialog.currentColor();
    dialog.setCurrentColor(QColor(10, 20, 30));
    static_cast<QDialog&>(dialog).accept();
  });
  // The dialog opens on the colour passed in and returns the one current when accepted.
  EXPECT_EQ(services.ChooseColour(Rgb(200, 100, 50)), Rgb(10, 20, 30));
  EXPECT_EQ(shown, QColor(200, 100, 50));
}

TEST_F(QtServicesTest, BusyPointerLastsUntilTheOutermostRequestEnds) {
  // Busy means an override cursor exists and its shape is the wait cursor.
  auto busy = [] { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; };
  {
    BusyPointer outer(services);
    EXPECT_TRUE(busy());
    { BusyPointer inner(services); }
    EXPECT_TRUE(busy());
  }
  EXPECT_FALSE(busy());
  services.SetBusy(false);  // an unmatched "normal" changes nothing
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// r * 6 lies in [0, 6), so each draw falls into one of six equal slices. After 600 draws, an empty
// slice would point to numbers not spread over the interval.
TEST_F(QtServicesTest, RandomNumbersFillTheUnitInterval) {
  services.SeedRandom();
  int schemes[6] = {};
  for (int i = 0; i < 600; ++i) {
    const double r = services.Random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++schemes[static_cast<int>(r * 6)];
  }
  for (const int count : schemes) EXPECT_GT(count, 0);
}

// Returns the first visible top-level HelpViewer, or null if there is none. qobject_cast gives
// null for any other widget type.
HelpViewer* OpenHelpViewer() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* viewer = qobject_cast<HelpViewer*>(w); viewer && viewer->isVisible()) return viewer;
  }
  return nullptr;
}

TEST_F(QtServicesTest, HelpViewerShowsTheFileOrSaysItIsMissing) {
  services.ShowHelp(dir.File("Mozaret.hlp"));
  HelpViewer* viewer = OpenHelpViewer();
  ASSERT_NE(viewer, nullptr);
  // For a missing file, the viewer says it cannot be found and names the path it tried.
  EXPECT_TRUE(viewer->Text().contains("見つかりません"));
  EXPECT_TRUE(viewer->Text().contains(Q(dir.File("Mozaret.hlp"))));

  WriteFile(dir.File("Mozaret.hlp"), "<html><body><h1>目次</h1><p>使い方</p></body></html>");
  services.ShowHelp(dir.File("Mozaret.hlp"));
  // A second ShowHelp reuses the viewer already open rather than opening another.
  EXPECT_EQ(OpenHelpViewer(), viewer);
  EXPECT_TRUE(viewer->Text().contains("目次"));
  EXPECT_TRUE(viewer->Text().contains("使い方"));
  // The HTML is rendered, so the text holds the headings' words but not the tags.
  EXPECT_FALSE(viewer->Text().contains("<h1>"));

  // Esc closes it, as it closes the dialogs.
  QApplication::setActiveWindow(viewer);
  // The key goes to the focused child if there is one, because that is where a user's keypress
  // would land.
  QTest::keyClick(viewer->focusWidget() ? viewer->focusWidget() : viewer, Qt::Key_Escape);
  test::ProcessEvents();
  EXPECT_FALSE(viewer->isVisible());
}

TEST_F(QtServicesTest, HelpViewerBelongsToItsWindowAndStandsCentredOnTheScreen) {
  WriteFile(dir.File("Mozaret.hlp"), "<html><body><h1>目次</h1><p>使い方</p></body></html>");
  QWidget owner;
  owner.show();
  QApplication::setActiveWindow(&owner);
  services.ShowHelp(dir.File("Mozaret.hlp"));
  test::ProcessEvents();
  // findChild finds the viewer under owner, the active window, yet isWindow shows it still stands
  // as a window of its own.
  HelpViewer* viewer = owner.findChild<HelpViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isWindow());
  EXPECT_TRUE(viewer->isVisible());

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = viewer->frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  // The frame's corner must match CentredTopLeft for the frame's size on the services' screen.
  EXPECT_EQ(frame.topLeft(), CentredTopLeft(services.Screen(), frame.size()));
  // A short text takes a short window, as wide as lines of some 40 characters.
  EXPECT_LT(viewer->height(), screen.height() / 2);
  // The lower bound is 40 times the advance of one wide character in the viewer's font.
  EXPECT_GT(viewer->width(), 40 * viewer->fontMetrics().horizontalAdvance(QChar(0x3042)));
}

}  // namespace
}  // namespace moz

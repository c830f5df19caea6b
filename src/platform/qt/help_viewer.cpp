/*
 * Shows help HTML in a top-level window built around a QTextBrowser. ShowFile loads the file, and
 * links and pictures resolve against the file's folder. SizeToText measures whatever is shown at
 * that moment, so it belongs after ShowFile. Esc closes the window through a shortcut bound to it.
 */
#include "platform/qt/help_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace moz {

namespace {

constexpr int kLineCharacters = 40;
constexpr double kLargestScreenShare = 0.8;

}  // namespace

// Qt::Window makes this a separate window even though it has an owner.
HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(Caption(QStringLiteral("ヘルプ")));
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // Esc closes the viewer, as it closes the program's dialogs.
  auto* close_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  close_key->setContext(Qt::WindowShortcut);
  connect(close_key, &QShortcut::activated, this, &QWidget::close);
}

// For example, a 1920×1080 screen caps the size at 1536×864. A 16-pixel character, margins of 10
// and a bar of 15 give a width of 640+10+15 = 665. A text 2000 high is then cut to 864.
void HelpViewer::SizeToText(QSize screen) {
  const int largest_width = static_cast<int>(screen.width() * kLargestScreenShare);
  const int largest_height = static_cast<int>(screen.height() * kLargestScreenShare);
  // What the browser takes beside the text: its frame, the document's margins and a scroll bar.
  const int margins = 2 * (browser_->frameWidth() + static_cast<int>(browser_->document()->documentMargin()));
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int line = kLineCharacters * browser_->fontMetrics().horizontalAdvance(QChar(0x3042));
  const int width = std::min(largest_width, line + margins + bar);

  // A clone is laid out at the new width so the shown document keeps its own layout.
  QTextDocument* document = browser_->document()->clone(this);
  document->setTextWidth(width - margins - bar);
  const int text_height = static_cast<int>(std::ceil(document->size().height()));
  delete document;
  resize(width, std::min(largest_height, text_height + margins));
}

void HelpViewer::ShowFile(const QString& path) {
  QFile file(path);
  // The browser shows the note in place of the help, so the caller sees no error.
  if (!file.open(QIODevice::ReadOnly)) {
    browser_->setPlainText(QStringLiteral("ヘルプファイル「%1」が見つかりません。").arg(path));
    return;
  }
  // Links and pictures in the help are found beside the file.
  browser_->setSearchPaths({QFileInfo(path).absolutePath()});
  browser_->setHtml(QString::fromUtf8(file.readAll()));
}

QString HelpViewer::Text() const { return browser_->toPlainText(); }

}  // namespace moz

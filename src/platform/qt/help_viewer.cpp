#include "platform/qt/help_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace moz {

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(Caption(QStringLiteral("ヘルプ")));
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 480);
}

void HelpViewer::ShowFile(const QString& path) {
  QFile file(path);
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

#include "platform/qt/fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace moz {

QFont JapaneseGothicFont() {
  QFont font = QGuiApplication::font();
  font.setFamily(QStringLiteral("Noto Sans CJK JP"));
  // Without that face fontconfig substitutes the nearest sans-serif, which covers Japanese
  // where any such face is installed.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void UseJapanese(QApplication& app) {
  QApplication::setFont(JapaneseGothicFont());
  auto* translator = new QTranslator(&app);
  // The program's texts are Japanese whatever the user's locale, so Qt's are too.
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

}  // namespace moz

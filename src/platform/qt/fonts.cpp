#include "platform/qt/fonts.h"

#include <QGuiApplication>

namespace moz {

QFont JapaneseGothicFont() {
  QFont font = QGuiApplication::font();
  font.setFamily(QStringLiteral("Noto Sans CJK JP"));
  // Without that face fontconfig substitutes the nearest sans-serif, which covers Japanese
  // where any such face is installed.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace moz

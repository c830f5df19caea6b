#pragma once
// Conversions between the core's UTF-8 texts and colours and their Qt forms, and the text every
// window's caption is made of.

#include <QColor>
#include <QString>
#include <string>

#include "platform/image.h"

namespace moz {

inline QString ToQt(const std::string& text) { return QString::fromStdString(text); }
inline std::string FromQt(const QString& text) { return text.toStdString(); }

inline QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline Colour FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

// The product title that begins every caption.
inline QString ProductTitle() { return QStringLiteral("モザレット"); }

// "モザレット", four blanks and the bracketed sub-title, as every window's caption reads.
inline QString Caption(const QString& subtitle) {
  return ProductTitle() + QStringLiteral("    【") + subtitle + QStringLiteral("】");
}

// The object name of element `index` of a control array, such as "Label2(0)".
inline QString Indexed(const char* array, int index) { return QStringLiteral("%1(%2)").arg(array).arg(index); }

}  // namespace moz

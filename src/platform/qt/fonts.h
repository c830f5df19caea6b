#pragma once
// The Japanese Gothic face the windows are drawn in.

#include <QFont>

namespace moz {

// The application font with Noto Sans CJK JP (Debian's fonts-noto-cjk) as its face.
QFont JapaneseGothicFont();

}  // namespace moz

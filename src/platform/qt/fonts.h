#pragma once
// The Japanese face and texts the windows are drawn with.

#include <QFont>

class QApplication;

namespace moz {

// The application font with Noto Sans CJK JP (Debian's fonts-noto-cjk) as its face.
QFont JapaneseGothicFont();

// Makes `app` speak Japanese: the Gothic face, and Qt's own texts (the buttons of message
// boxes, the file and colour dialogs) in Japanese where Qt's translations are installed.
void UseJapanese(QApplication& app);

}  // namespace moz

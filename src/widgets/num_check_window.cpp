/*
 * Runs the numeric check and adds the window's side of it: a message box when the text fails and,
 * if asked, the focus back on the field.
 */
#include "widgets/num_check_window.h"

#include <QWidget>

#include "platform/qt/qt_text.h"

namespace moz {

NumCheckCode Num_Check(Services& services, const QString& text, int32_t lower, int32_t upper, const QString& title,
                       QWidget& field, int16_t mode) {
  const NumCheckCode code = NumCheckText(FromQt(text), lower, upper);
  // kNumSilent returns before either the message or the focus change, so a silent check only
  // reports its code.
  if (mode == kNumSilent) return code;
  if (code != kNumOk) services.MessageBox(NumCheckMessage(code, FromQt(title), lower, upper), kMsgExclamation, kNumCheckTitle);
  if (mode == kNumFocus) field.setFocus();
  return code;
}

}  // namespace moz

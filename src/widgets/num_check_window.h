#pragma once
// The numeric field check as a window runs it: the message box for a failing text and the
// focus, around the toolkit-free check of catalogue/num_check.h.

#include <QString>
#include <cstdint>

#include "catalogue/num_check.h"
#include "platform/services.h"

class QWidget;

namespace moz {

// Checks `text` against the inclusive bounds. In every mode but kNumSilent a failure shows its
// message, beginning with `title`, under "入力エラー"; in kNumFocus `field` then takes the focus,
// whatever the code.
NumCheckCode Num_Check(Services& services, const QString& text, int32_t lower, int32_t upper, const QString& title,
                       QWidget& field, int16_t mode);

}  // namespace moz

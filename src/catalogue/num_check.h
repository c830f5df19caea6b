#pragma once
// The check every numeric field goes through: empty, not a number, or out of an inclusive
// range. A text is a number exactly when it is the canonical written form of its own value
// ("12", "-3", "2.5"; not "012", "+5", "1.0", "1,000", "1e3", " 12").

#include <cstdint>
#include <string>

namespace moz {

enum NumCheckCode : int { kNumOk = 0, kNumEmpty = 1, kNumNotANumber = 2, kNumOutOfRange = 3 };

// The modes of the check's callers: 9 silent, 1 message and focus, other values message only.
constexpr int16_t kNumSilent = 9;
constexpr int16_t kNumFocus = 1;
constexpr int16_t kNumMessage = 0;

NumCheckCode NumCheckText(const std::string& text, int32_t lower, int32_t upper);

// The message for a failing code, beginning with the field's `title`; empty for kNumOk.
std::string NumCheckMessage(NumCheckCode code, const std::string& title, int32_t lower, int32_t upper);

constexpr const char* kNumCheckTitle = "入力エラー";

// The value of a text that passed the check, as the callers apply it: rounded to the nearest
// whole number, halves to even.
int32_t NumValue(const std::string& text);

}  // namespace moz

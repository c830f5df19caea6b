#pragma once
// What a window leaves in ProgramState::DialogResult when it closes, for the command that
// opened it.

#include <cstdint>

namespace moz {

constexpr int16_t kDialogNothing = 0;   // closed without an outcome
constexpr int16_t kSearchFound = 1;     // the search found TargetNo
constexpr int16_t kPictureChosen = 9;   // the information grid chose TargetNo
constexpr int16_t kSplitConfirmed = 9;  // the equal split cut the selected picture

}  // namespace moz

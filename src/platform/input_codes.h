#pragma once
// The mouse buttons, modifier keys and key codes as event handlers receive them, free of any
// toolkit: the window adaptor translates its events into these.

namespace moz {

// Mouse buttons as the handlers receive them.
enum MouseButtonCode : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// Shift states: a bit set of the modifier keys held.
enum ShiftMask : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

// Key codes of the keys the windows act on. Letters and digits arrive as their upper-case
// character codes; every other key arrives as kKeyOther, so that no punctuation key can pass
// for one of these (Qt gives "." the value of Delete's code and "-" that of Insert's).
enum KeyCode : int {
  kKeyOther = 0,
  kKeyReturn = 13,
  kKeySpace = 32,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyInsert = 45,
  kKeyDelete = 46,
};

}  // namespace moz

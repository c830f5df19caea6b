#pragma once
// The Edit menu's commands: add, insert, change and delete pictures. Each checks the catalogue
// and the selection, refuses with a message when they do not fit, and otherwise changes the
// catalogue and rebuilds the sheet.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/history.h"
#include "catalogue/program.h"

namespace moz {

// When `refused`, tells the user why a command cannot run; returns `refused`, so that
// `if (RefusedWithMessage(services, count == 0, ...)) return;` reads as the command's guard.
[[nodiscard]] bool RefusedWithMessage(Services& services, bool refused, const char* text, const char* title);

enum EditItem : int { kEditAdd = 0, kEditInsert = 1, kEditChange = 2, kEditDelete = 3, kEditUndo = 5, kEditRedo = 6 };

// Runs Edit menu item `index` with its checks.
void Edit_Click(Program& program, int index);

// Adds the chosen files at the end, or with DialogMode "I" before Selection element 1.
void Map_Add(Program& program);
// Map_Add with the files already chosen (dropped on the sheet, or named by a script), in order.
void Map_Add_Files(Program& program, const std::vector<std::string>& files);
// Replaces the picture of Selection element 1 by a chosen file.
void Map_Change(Program& program);
// Deletes every selected picture after confirmation.
void Map_Delete(Program& program);

// Rebuilds the sheet after a command changed the catalogue; when the rebuild refuses (a sheet
// past the size limit), the catalogue and the selection go back to `records` and `selection`,
// what they were before the command, and the result is false. The rebuild is one step of the
// history; `finish_change`, when given, puts the outcome of a rebuild right before the step is
// closed and returns false when in the end nothing changed, so that no step is kept.
bool ComposeOrUndo(Program& program, std::vector<ImageRecord> records, Selection selection,
                   const std::function<bool()>& finish_change = {});

// After the settings changed from those of `before` (the state before the settings dialog):
// rebuilds the sheet at the new width when `recompose`, and records the change as one step.
void ApplySettingsChange(Program& program, SheetState before, bool recompose);

// Records `ms` as the display time of pictures `numbers` (those an animation check plays) and
// `loop` as the looping of every animation they belong to, as one step of the history, and
// marks the sheet changed. False when that changed nothing.
bool RecordPlaying(Program& program, const std::vector<int32_t>& numbers, int32_t ms, bool loop);

// The display time recorded for picture `number`, 0 when none.
int32_t RecordedDisplayMs(const ProgramState& state, int32_t number);

}  // namespace moz

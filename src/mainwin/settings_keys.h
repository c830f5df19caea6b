#pragma once
// The keys the main window keeps in the settings store: its outer size, the ten sheet settings
// and the sheet view's zoom. Every value is stored as decimal text.

#include <optional>
#include <string>

#include "catalogue/program_state.h"
#include "engine/engine_layout.h"
#include "engine/sheet_export.h"
#include "platform/services.h"

namespace moz {

// The number a stored text stands for, or nothing when it is not a decimal number (blanks
// around it are allowed).
std::optional<double> StoredNumber(const std::string& text);

// A window size in twips; a missing key or a text that is not a number gives `fallback`.
float ReadSingle(SettingsStore& store, const std::string& key, float fallback);
// The decimal text of a single-precision number, as short as it reads back exactly ("9585").
std::string SingleText(float value);

// The ten sheet settings keys in their order, each with the value of a first run when it is
// missing, not a number, or out of its field's range; fractions round half to even.
// `SheetWidth` is not stored and is left as it is.
void ReadSheetSettings(SettingsStore& store, SheetSettings& settings);
void WriteSheetSettings(SettingsStore& store, const SheetSettings& settings);

// The sheet view's zoom factor, kept after the twelve keys; 1 when missing or not a factor.
int ReadZoom(SettingsStore& store);
void WriteZoom(SettingsStore& store, int factor);

// The export's page options, kept after the other keys and written when the export's dialog
// accepts them: Export_Padding, Export_Extrude, Export_Trim (0 or 1), Export_Pivot (0 or 1),
// Export_Pivot_X, Export_Pivot_Y and Export_Max_Size (0 for none). A value missing, not a
// number, or out of its option's range reads as the option's default.
EngineOptions ReadExportOptions(SettingsStore& store);
void WriteExportOptions(SettingsStore& store, const EngineOptions& options);

// The data file the export writes beside its PNG, kept with them as Export_Format: 0 the JSON
// hash, 1 the tags JSON, 2 Godot's SpriteFrames, 3 the text atlas; anything else reads as 0.
DataFormat ReadExportFormat(SettingsStore& store);
void WriteExportFormat(SettingsStore& store, DataFormat format);

}  // namespace moz

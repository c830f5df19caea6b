/*
 * Builds the demo data by running the catalogue program with headless services: each picture is
 * written as a 24-bit BMP and added as a record waiting to be read, then Sheet_Make composes them
 * into the sheet and Cat_Save saves it. Any message the services record counts as failure and
 * becomes the error text. The character sheet is eight frames wide with a mask in the transparent
 * colour; the background sheet is one background wide with no mask.
 */
#include "sample/demo/demo_sheets.h"

#include "catalogue/composition.h"
#include "catalogue/program.h"
#include "catalogue/sheet_files.h"
#include "platform/bmp.h"
#include "platform/headless_services.h"
#include "platform/staged_file.h"

namespace moz {

namespace {

// The sample's display, 9030 by 5985 twips at 15 twips a pixel.
constexpr int32_t kBackgroundWidth = 602;
constexpr int32_t kBackgroundHeight = 399;
// Eight walking frames to a row.
constexpr int32_t kCharaSheetWidth = 8 * kDemoCharaWidth;

std::string Messages(const HeadlessServices& services) {
  std::string text;
  for (const RecordedMessage& m : services.messages()) text += m.title + ": " + m.text + "\n";
  return text;
}

}  // namespace

bool SaveDemoSheet(const DemoSheet& sheet, const std::string& picture_folder, const std::string& base,
                   std::string* error) {
  HeadlessServices services;
  Program program(services);
  ProgramState& state = program.state;
  state.StartFolder = picture_folder + "/";  // where the mask's temporary file passes
  state.settings.SheetWidth = sheet.sheet_width;
  state.settings.Pic_Back_Color = sheet.back;
  state.settings.Read_Syu = 0;  // every picture at its own size
  state.settings.Mask = sheet.mask ? 1 : 0;
  state.settings.Mask_Back_Color = sheet.transparent;
  Surface& picMain = program.sheet.picMain;
  picMain.SetBackColor(sheet.back);
  picMain.Resize(sheet.sheet_width, 0);
  picMain.SetVisible(true);  // composition draws only on a shown sheet

  for (const NamedPicture& picture : sheet.pictures) {
    const std::string path = picture_folder + "/" + picture.name + ".bmp";
    // The picture goes to disk before its record is added, and the record names that file, so
    // composition reads the pictures back from picture_folder.
    if (IoResult written = WriteFileAtomically(path, EncodeBmp24(picture.image)); !written) {
      *error = path + ": " + written.reason;
      return false;
    }
    state.catalogue.records().push_back({picture.name, path, 0, 0, 0, 0, kStateToRead});
  }
  Sheet_Make(program);
  state.CurrentFile = base;
  // The check short-circuits, so a sheet whose composition recorded any message is never saved.
  if (!services.messages().empty() || !Cat_Save(program)) {
    *error = Messages(services);
    return false;
  }
  return true;
}

bool MakeDemoData(const std::string& folder, const std::string& picture_folder, std::string* error) {
  const DemoSheet chara{CharacterPictures(), kCharaSheetWidth, kDemoTransparent, true, kDemoTransparent};
  const DemoSheet back{BackgroundPictures(kBackgroundWidth, kBackgroundHeight), kBackgroundWidth, 0, false, 0};
  // The background sheet is made only when the character sheet succeeded, so `error` holds the
  // first failure.
  return SaveDemoSheet(chara, picture_folder, folder + "/TestChara", error) &&
         SaveDemoSheet(back, picture_folder, folder + "/TestBack", error);
}

}  // namespace moz

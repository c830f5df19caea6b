#pragma once
// Packing and saving pictures with Mozaret's own composition and save code, as a user of
// Mozaret would: each picture as a BMP file, added to a new catalogue, composed and saved.

#include <string>
#include <vector>

#include "platform/image.h"
#include "sample/demo/demo_pictures.h"

namespace moz {

struct DemoSheet {
  std::vector<NamedPicture> pictures;
  int32_t sheet_width = 0;
  Colour back = 0;         // Pic_Back_Color: the sheet around the pictures
  bool mask = false;       // also save ".Msk" and ".Dsp"
  Colour transparent = 0;  // Mask_Back_Color
};

// Writes the pictures as `picture_folder`/name.bmp, composes them in order and saves the sheet
// as `base` (".Gat", ".Bmp", with the mask option ".Msk" and ".Dsp"). On failure *error says why.
bool SaveDemoSheet(const DemoSheet& sheet, const std::string& picture_folder, const std::string& base,
                   std::string* error);

// "TestChara" and "TestBack" in `folder`, the pictures they are made of in `picture_folder`.
bool MakeDemoData(const std::string& folder, const std::string& picture_folder, std::string* error);

}  // namespace moz

#pragma once
// The main window of the window benchmarks, showing the sheet composed from 5,000 generated
// sprites (2,048 x about 13,000 pixels), picture 1 selected.

#include <QApplication>
#include <QSize>
#include <cstdlib>
#include <memory>
#include <optional>

#include "catalogue/composition.h"
#include "mainwin/frmMain.h"
#include "quiet_services.h"
#include "sprite_files.h"

namespace bench {

struct SheetWindow {
  static constexpr int32_t kSheetWidth = 2048;
  static constexpr int kSprites = 5000;

  bench::QuietServices services;
  moz::Program program{services};
  std::unique_ptr<moz::frmMain> window;

  // `view`: the view's size, when not the window's first size.
  explicit SheetWindow(std::optional<QSize> view = std::nullopt) {
    window = std::make_unique<moz::frmMain>(program, services);
    if (!window->Form_Load()) std::abort();
    window->show();
    if (view) {
      const QSize client = *view + QSize(17, 17);  // and the scroll bars
      window->resize(window->size() + (client - window->ClientSize()));
      QApplication::processEvents();
    }
    moz::Surface& sheet = program.sheet.picMain;
    program.state.settings.SheetWidth = kSheetWidth;
    sheet.SetBackColor(program.state.settings.Pic_Back_Color);
    sheet.Resize(kSheetWidth, 0);
    sheet.SetVisible(true);
    window->Form_Resize();
    for (const std::string& f : SpriteFiles(kSprites)) {
      program.state.catalogue.records().push_back({"", f, 0, 0, 0, 0, moz::kStateToRead});
    }
    program.state.selection.SelectOnly(1);
    moz::Sheet_Make(program);
    QApplication::processEvents();
  }
};

}  // namespace bench

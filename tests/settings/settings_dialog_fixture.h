#pragma once
// The settings dialog run as its openers run it, on scripted services: a screen of 1024 x 768
// pixels at 15 twips per pixel, so sizes may be 1 to 2048 wide and 1 to 1536 high.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "settings/frmNew.h"
#include "support/scripted_services.h"
#include "support/window_driver.h"

namespace moz::test {

// A distinct value in every field. The selection colour equals the fields' design text "100",
// so the opening must draw its swatch although the text does not change.
inline SheetSettings KnownSettings() {
  SheetSettings s;
  s.SheetWidth = 100;
  s.Win_Back_Color = 8421504;
  s.Pic_Back_Color = 5;
  s.Read_Syu = 0;
  s.Size_W = 80;
  s.Size_H = 60;
  s.Stretch = 1;
  s.Center = 1;
  s.Mask = 0;
  s.Mask_Back_Color = 16777215;
  s.Pic_Sel_Color = 100;
  return s;
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  SettingsDialogTest() { Reset(KnownSettings()); }

  // The program's settings, and the colours the main window and the sheet view show, as the
  // last OK of the dialog left them.
  void Reset(const SheetSettings& settings) {
    program.state.settings = settings;
    program.sheet.picMain.SetBackColor(settings.Pic_Back_Color);
    background.SetBackColor(settings.Win_Back_Color);
  }

  void AddPictures(int count) {
    for (int i = 0; i < count; ++i) program.state.catalogue.records().push_back({});
  }

  // Opens the dialog as the Settings command does, runs `script` in it while it is shown, and
  // returns NewSheetResult. Whatever is still open afterwards is closed with the close box.
  int Open(std::function<void(frmNew&)> script, TransparentColourPicker picker = {}) {
    services.OnModal("frmNew", [script](QDialog& w) { script(dynamic_cast<frmNew&>(w)); });
    return ShowSettingsDialog(program, services, {background, nullptr, std::move(picker)});
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const ScriptedServices::Message& m : services.Messages()) texts.push_back(m.text);
    return texts;
  }

  ScriptedServices services;
  Program program{services};
  Surface background;
};

// Types `text` over what the field holds, as TypeInto does; an empty text deletes it all.
inline void TypeEntry(QWidget& w, const QString& field, const QString& text) {
  TypeInto(w, field, text);
  if (text.isEmpty()) QTest::keyClick(&Child<QLineEdit>(w, field), Qt::Key_Backspace);
}

inline QString TextOf(QWidget& w, const QString& field) { return Child<QLineEdit>(w, field).text(); }

// Sets a field's text as the program does, without the focus going there.
inline void SetText(QWidget& w, const QString& field, const QString& text) { Child<QLineEdit>(w, field).setText(text); }

// The colour a swatch shows.
inline Colour SwatchOf(QWidget& w, const QString& swatch) {
  return Child<SurfaceWidget>(w, swatch).surface().Point(0, 0);
}

inline void PressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

}  // namespace moz::test

// Opening the settings dialog: the fields, boxes and swatches from the settings, the controls at
// their places and with their captions.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <cmath>

#include "settings_dialog_fixture.h"

namespace moz::test {
namespace {

// The same known values appear for every case. Only the boxes, the read-size group's visibility,
// the method buttons and the picture-picking button follow each case, and the focus starts on the
// sheet width field.
TEST_F(SettingsDialogTest, OpeningShowsTheSettings) {
  struct Case {
    const char* what;
    int16_t read_syu, stretch, mask, center;
    int pictures;
  };
  const Case cases[] = {
      {"first new sheet after start-up", 0, 0, 0, 0, 0},
      {"read size ticked, pictures in the catalogue", 1, 2, 1, 1, 3},
      {"method 1, one picture", 0, 1, 0, 1, 1},
      {"a stored method outside 0 to 2", 1, 5, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetSettings s = KnownSettings();
    s.Read_Syu = c.read_syu;
    s.Stretch = c.stretch;
    s.Mask = c.mask;
    s.Center = c.center;
    Reset(s);
    // The catalogue is emptied first so that exactly c.pictures pictures decide whether
    // cmdMask_Back_Color2 shows.
    program.state.catalogue.Clear();
    AddPictures(c.pictures);

    Open([&](frmNew& w) {
      EXPECT_EQ(w.windowTitle(), "モザレット    【設定】");
      EXPECT_EQ(TextOf(w, "txtPic_Size_W"), "100");
      EXPECT_EQ(TextOf(w, "txtWin_Back_Color"), "8421504");
      EXPECT_EQ(TextOf(w, "txtPic_Back_Color"), "5");
      EXPECT_EQ(TextOf(w, "txtPic_Sel_Color"), "100");
      EXPECT_EQ(TextOf(w, "txtMask_Back_Color"), "16777215");
      EXPECT_EQ(TextOf(w, "txtSize_W"), "80");
      EXPECT_EQ(TextOf(w, "txtSize_H"), "60");
      EXPECT_EQ(SwatchOf(w, "picWin_Back_Color"), 8421504);
      EXPECT_EQ(SwatchOf(w, "picPic_Back_Color"), 5);
      EXPECT_EQ(SwatchOf(w, "picPic_Sel_Color"), 100);
      EXPECT_EQ(SwatchOf(w, "picMask_Back_Color"), 16777215);
      EXPECT_EQ(Child<QCheckBox>(w, "chkMask").isChecked(), c.mask == 1);
      EXPECT_EQ(Child<QCheckBox>(w, "chkRead_Syu").isChecked(), c.read_syu == 1);
      EXPECT_EQ(Child<QCheckBox>(w, "chkCenter").isChecked(), c.center == 1);
      EXPECT_EQ(Child(w, "FraRead_Size").isVisible(), c.read_syu == 1);
      EXPECT_EQ(Child(w, "cmdMask_Back_Color2").isVisible(), c.pictures > 0);
      // With a stored method of 5, none of the three buttons is checked.
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Child<QRadioButton>(w, QString("optSize(%1)").arg(i)).isChecked(), i == c.stretch) << i;
      }
      EXPECT_EQ(FocusOf(w), "txtPic_Size_W");
    });
    EXPECT_TRUE(services.Messages().empty());
  }
}

// With no method button checked, OK keeps the stored method 5 rather than writing a button's
// index.
TEST_F(SettingsDialogTest, AStoredMethodOutsideTheOptionsIsKeptByOk) {
  program.state.settings.Stretch = 5;
  EXPECT_EQ(Open([](frmNew& w) { Click(w, "cmdNew(0)"); }), kSettingsAccepted);
  EXPECT_EQ(program.state.settings.Stretch, 5);
}

TEST_F(SettingsDialogTest, WindowAndControlsTakeTheirPlacesInPixels) {
  // Different twips per pixel across and down show that each direction uses its own.
  program.state.PixelTwipsX = 12;
  program.state.PixelTwipsY = 10;
  program.state.settings.Read_Syu = 1;
  AddPictures(1);
  struct Place {
    const char* name;
    const char* inside;
    QRect twips;
    // A control with a caption stands at its place's left, on its place's middle line, and is
    // as large as its caption needs: the Japanese face is larger than the places.
    bool captioned = false;
  };
  const Place places[] = {
      {"FraPic_Size", "frmNew", {120, 100, 7100, 800}},
      {"Label2(0)", "FraPic_Size", {480, 320, 405, 180}, true},
      {"txtPic_Size_W", "FraPic_Size", {950, 270, 800, 270}},
      {"Label2(1)", "FraPic_Size", {1800, 320, 465, 180}, true},
      {"cmdSize1", "FraPic_Size", {4560, 240, 2300, 375}},
      {"fraWin_Back_Color", "frmNew", {120, 1080, 1800, 615}},
      {"fraPic_Back_Color", "frmNew", {2100, 1080, 1800, 615}},
      {"fraPic_Sel_Color", "frmNew", {4080, 1080, 1800, 615}},
      {"fraMask", "frmNew", {4080, 1800, 3135, 615}},
      {"txtWin_Back_Color", "fraWin_Back_Color", {120, 225, 1035, 270}},
      {"cmdWin_Back_Color", "fraWin_Back_Color", {1160, 240, 250, 255}},
      {"picWin_Back_Color", "fraWin_Back_Color", {1440, 240, 255, 255}},
      {"txtPic_Back_Color", "fraPic_Back_Color", {120, 225, 1035, 270}},
      {"cmdPic_Back_Color", "fraPic_Back_Color", {1160, 240, 250, 255}},
      {"picPic_Back_Color", "fraPic_Back_Color", {1440, 240, 255, 255}},
      {"txtPic_Sel_Color", "fraPic_Sel_Color", {120, 225, 1035, 270}},
      {"cmdPic_Sel_Color", "fraPic_Sel_Color", {1160, 240, 250, 255}},
      {"picPic_Sel_Color", "fraPic_Sel_Color", {1440, 240, 255, 255}},
      {"txtMask_Back_Color", "fraMask", {120, 225, 1035, 270}},
      {"cmdMask_Back_Color", "fraMask", {1160, 240, 250, 255}},
      {"picMask_Back_Color", "fraMask", {1440, 240, 255, 255}},
      {"cmdMask_Back_Color2", "fraMask", {1800, 220, 1215, 300}},
      // Both boxes stand at the groups' left edge, 120 twips left of their design place, so that
      // the mask box's caption does not run into fraMask.
      {"chkMask", "frmNew", {120, 2040, 3735, 180}, true},
      {"chkRead_Syu", "frmNew", {120, 2640, 2775, 180}, true},
      {"FraRead_Size", "frmNew", {120, 3060, 7095, 1875}},
      {"Label3", "FraRead_Size", {480, 320, 405, 180}, true},
      {"txtSize_W", "FraRead_Size", {950, 270, 800, 270}},
      {"Label2(2)", "FraRead_Size", {1800, 320, 465, 180}, true},
      {"Label4", "FraRead_Size", {2600, 320, 405, 180}, true},
      {"txtSize_H", "FraRead_Size", {3000, 270, 800, 270}},
      {"Label2(4)", "FraRead_Size", {3850, 320, 465, 180}, true},
      {"cmdSize3", "FraRead_Size", {4560, 240, 2300, 375}},
      {"Frame2", "FraRead_Size", {500, 700, 6375, 615}},
      {"optSize(0)", "Frame2", {200, 240, 1530, 255}, true},
      {"optSize(1)", "Frame2", {1800, 240, 1575, 255}, true},
      {"optSize(2)", "Frame2", {3480, 240, 2775, 255}, true},
      {"chkCenter", "FraRead_Size", {480, 1470, 1695, 180}, true},
      {"cmdNew(0)", "frmNew", {120, 5040, 1695, 375}},
      {"cmdNew(1)", "frmNew", {5520, 5040, 1695, 375}},
  };
  // Halves go to the even neighbour, as everywhere the program rounds.
  const auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  // Each twip value is divided by its own direction's factor and rounded to even on halves. For
  // example, {120, 100, 7100, 800} becomes {10, 10, 592, 80}, since 7100 / 12 is 591.67.
  const auto pixels = [&](QRect t) {
    return QRect(round(t.left() / 12.0), round(t.top() / 10.0), round(t.width() / 12.0), round(t.height() / 10.0));
  };
  Open([&](frmNew& w) {
    // 7395 / 12 is 616.25, which rounds to 616, and 5550 / 10 is 555.
    EXPECT_EQ(w.size(), QSize(616, 555));  // 7395 x 5550 twips inside the frame
    for (const Place& p : places) {
      SCOPED_TRACE(p.name);
      QWidget& control = Child(w, p.name);
      EXPECT_EQ(control.parentWidget()->objectName(), p.inside);
      const QRect place = pixels(p.twips);
      const QRect at = control.geometry();
      if (!p.captioned) {
        EXPECT_EQ(at, place);
        continue;
      }
      EXPECT_EQ(at.left(), place.left());
      // A centre line within one pixel allows for rounding when a captioned control grows taller
      // than its place.
      EXPECT_LE(std::abs(at.center().y() - place.center().y()), 1);
      EXPECT_GE(at.width(), std::max(place.width(), control.sizeHint().width()));
      EXPECT_GE(at.height(), std::max(place.height(), control.sizeHint().height()));
    }
  });
}

// (1024 - 497) / 2 is 263.5, which puts the frame's left edge at 264, and (768 - 374) / 2 is 197.
TEST_F(SettingsDialogTest, OpensCentredOnTheScreenByItsFrame) {
  // 493 x 370 pixels inside, and the offscreen platform's frame of 2 pixels about a shown window,
  // on a screen of 1024 x 768.
  Open([](frmNew& w) {
    ASSERT_EQ(w.frameGeometry().size(), QSize(497, 374));
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(264, 197));
  });
}

TEST_F(SettingsDialogTest, ControlsCarryTheirCaptions) {
  // One picture makes cmdMask_Back_Color2 visible with its caption.
  AddPictures(1);
  const std::pair<const char*, const char*> captions[] = {
      {"FraPic_Size", "作成する絵の大きさ"},
      {"Label2(0)", "横幅"},
      {"Label2(1)", "ﾋﾟｸｾﾙ"},
      {"cmdSize1", "絵の横幅参照(&S)"},
      {"fraWin_Back_Color", "ウインドウの背景色"},
      {"fraPic_Back_Color", "絵の背景色"},
      {"fraPic_Sel_Color", "画像選択ラインの色"},
      {"fraMask", "透過色"},
      {"cmdWin_Back_Color", "..."},
      {"cmdPic_Back_Color", "..."},
      {"cmdPic_Sel_Color", "..."},
      {"cmdMask_Back_Color", "..."},
      {"cmdMask_Back_Color2", "画像より指定"},
      {"chkMask", "マスクファイル・表示用ファイルを作成する"},
      {"chkRead_Syu", "読み込む絵の大きさを指定する"},
      {"FraRead_Size", "読み込む絵の大きさ指定"},
      {"Label3", "横幅"},
      {"Label2(2)", "ﾋﾟｸｾﾙ"},
      {"Label4", "高さ"},
      {"Label2(4)", "ﾋﾟｸｾﾙ"},
      {"cmdSize3", "読み込む絵の大きさ参照(&U)"},
      {"Frame2", "読み込み方法"},
      {"optSize(0)", "大きさを揃える"},
      {"optSize(1)", "元の絵の大きさ"},
      {"optSize(2)", "比率を変えずに大きさを揃える"},
      {"chkCenter", "センタリングする"},
      {"cmdNew(0)", "OK（&O)"},
      {"cmdNew(1)", "ｷｬﾝｾﾙ(&C)"},
  };
  // A label gives its text, a button its text and a group box its title. Any other control yields
  // a placeholder that fails its comparison.
  const auto caption_of = [](QWidget& control) {
    if (auto* label = qobject_cast<QLabel*>(&control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(&control)) return group->title();
    return QStringLiteral("(no caption)");
  };
  Open([&](frmNew& w) {
    for (const auto& [name, caption] : captions) EXPECT_EQ(caption_of(Child(w, name)), caption) << name;
  });
}

}  // namespace
}  // namespace moz::test

/*
 * Tests QtSettingsStore, which keeps string values under the [Settings] section of
 * Mozaret/Mozaret.conf inside the folder it is given. Each Set writes the file straight away, and
 * Get returns the stored text or the fallback given for a missing key. Values are read as plain
 * text, with blanks around the key and the value dropped.
 */
#include "platform/qt/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace moz {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  std::string StoreFile() const { return dir.File("Mozaret/Mozaret.conf"); }

  // Reads the whole file into a string. A missing file gives an empty string.
  std::string FileText() const {
    std::ifstream in(StoreFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::TempDir dir;
};

TEST_F(QtSettingsStoreTest, KeepsTheKeysInTheSettingsSectionOfAnIniFile) {
  QtSettingsStore store(Q(dir.path()));
  EXPECT_EQ(store.FilePath().toStdString(), StoreFile());
  store.Set("Win_Size_W", "9585");
  store.Set("Win_Back_Color", "8421504");
  // Written through: the file holds the values while the store is still open.
  EXPECT_EQ(FileText(), "[Settings]\nWin_Back_Color=8421504\nWin_Size_W=9585\n");
  EXPECT_EQ(store.Get("Win_Size_W", "0"), "9585");
}

TEST_F(QtSettingsStoreTest, MissingKeyGivesTheFallback) {
  QtSettingsStore store(Q(dir.path()));
  EXPECT_EQ(store.Get("Size_W", "80"), "80");
  // Reading alone never creates the file.
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

TEST(QtSettingsStore, ReadsWhatWasWrittenByHand) {
  const std::pair<std::string, std::string> lines[] = {
      {"Size_W=120", "120"},
      {"Size_W=abc", "abc"},
      {"Size_W=", ""},
      {"Size_W=1,2", "1,2"},
      {"Size_W = 7 ", "7"},
  };
  // Each line gets a fresh folder and store, so no case sees another case's file.
  for (const auto& [line, text] : lines) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.File("Mozaret"));
    std::ofstream(dir.File("Mozaret/Mozaret.conf")) << "[Settings]\n" << line << "\n";
    QtSettingsStore store(Q(dir.path()));
    EXPECT_EQ(store.Get("Size_W", "80"), text) << line;
  }
}

TEST_F(QtSettingsStoreTest, ValuesLastFromOneRunToTheNext) {
  // The temporary store is destroyed at the end of this statement, before the second one reads the
  // file, just as between two runs.
  QtSettingsStore(Q(dir.path())).Set("Pic_Sel_Color", "255");
  EXPECT_EQ(QtSettingsStore(Q(dir.path())).Get("Pic_Sel_Color", "0"), "255");
}

}  // namespace
}  // namespace moz

#pragma once
// The services seam on Qt: message boxes, file and colour dialogs, the settings store, the
// single-instance lock, screen metrics, the busy pointer, random numbers, help and modal windows.

#include <QLockFile>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "platform/qt/qt_settings_store.h"
#include "platform/qt/window_services.h"

namespace moz {

class HandOverServer;
class HelpViewer;

// A dialog filter "description|pattern|description|pattern" in Qt's form
// "description (pattern);;description (pattern)". Patterns separated by ";" become a blank-separated
// list and "*.*" (every file) becomes "*"; a description that already ends in its pattern in
// brackets, as "Pictures(*.BMP)" does, shows the brackets once.
QString QtNameFilters(const std::string& filter);

// Screen metrics from the screen's size in pixels and its logical dots per inch; a twip is 1/1440
// inch, and twips per pixel are rounded to whole numbers.
ScreenMetrics MetricsFor(QSize pixels, double dpi_x, double dpi_y);

class QtServices : public WindowServices {
 public:
  struct Places {
    QString config_folder;  // empty: the user's config folder
    // empty: the user's runtime folder, else the temporary folder. The hand-over socket lies
    // beside the lock, in a folder private to the user only.
    QString lock_folder;
  };

  QtServices();
  explicit QtServices(Places places);
  ~QtServices() override;

  int MessageBox(const std::string& text, int style, const std::string& title) override;
  std::vector<std::string> OpenFiles(const FileDialogRequest& request) override;
  std::string SaveFile(const FileDialogRequest& request) override;
  Colour ChooseColour(Colour initial) override;

  SettingsStore& Settings() override { return settings_; }
  // True when another copy holds the lock. Otherwise this copy takes it and keeps it until it
  // ends, so the answer is decided once.
  bool PreviousInstance() override;
  ScreenMetrics Screen() override;
  // Nested requests keep the busy pointer until the outermost one ends.
  void SetBusy(bool busy) override;
  void SeedRandom() override;
  double Random() override;
  void ShowHelp(const std::string& path) override;

  int RunModal(QDialog& window) override;
  void EndProgram() override;
  bool HandToRunningCopy(const std::string& catalogue) override;
  // Only the copy that holds the lock takes hand-overs.
  void TakeHandOvers(std::function<void(const std::string& catalogue)> open) override;

 private:
  QtSettingsStore settings_;
  QString lock_path_;
  QString socket_path_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<HandOverServer> hand_over_;
  std::optional<bool> previous_instance_;
  int busy_depth_ = 0;
  std::mt19937_64 random_;
  QPointer<HelpViewer> help_;  // belongs to the window it was opened from
};

}  // namespace moz

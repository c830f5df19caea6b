#pragma once
// The services seam with nothing modal, for benchmarks of windows: no dialog ever opens, and
// a modal window returns at once (cancelled), or once `on_modal` has acted on it while it is
// shown (with the result it left). The open
// dialog chooses the files set in `chosen`, the save dialog the file set in `save_to`; the next
// message box gives `answer`.

#include <QDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_services.h"
#include "platform/qt/window_services.h"

namespace bench {

class QuietServices : public moz::WindowServices {
 public:
  int MessageBox(const std::string&, int, const std::string&) override { return std::exchange(answer, moz::kAnswerOk); }
  std::vector<std::string> OpenFiles(const moz::FileDialogRequest&) override { return std::exchange(chosen, {}); }
  std::string SaveFile(const moz::FileDialogRequest&) override { return std::exchange(save_to, {}); }
  moz::Colour ChooseColour(moz::Colour initial) override { return initial; }
  moz::SettingsStore& Settings() override { return settings_; }
  bool PreviousInstance() override { return false; }
  moz::ScreenMetrics Screen() override { return {1024 * 15, 768 * 15, 15, 15}; }
  void SetBusy(bool) override {}
  void SeedRandom() override {}
  double Random() override { return 0; }
  void ShowHelp(const std::string&) override {}
  int RunModal(QDialog& window) override {
    if (on_modal) {
      window.show();
      on_modal(window);
      window.hide();
    }
    return window.result();
  }
  void EndProgram() override {}
  bool HandToRunningCopy(const std::string&) override { return false; }
  void TakeHandOvers(std::function<void(const std::string&)>) override {}

  std::vector<std::string> chosen;
  std::string save_to;
  std::function<void(QDialog&)> on_modal;
  int answer = moz::kAnswerOk;

 private:
  moz::MemorySettings settings_;
};

}  // namespace bench

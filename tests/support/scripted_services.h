#pragma once
// The services seam for window tests: every message box is recorded and answered from a queue,
// dialogs are answered from queues, and a modal window runs the script registered for its object
// name instead of waiting for a user, e.g.
//
//   services.OnModal("frmNew", [](QDialog& w) { TypeInto(w, "txtPic_Size_W", "200"); Click(w, "cmdOK"); });
//
// With a queue empty, each dialog gives the answer that changes least (see each queue below).

#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/window_services.h"
#include "support/memory_settings_store.h"

namespace moz::test {

class ScriptedServices : public WindowServices {
 public:
  struct Message {
    std::string text;
    int style = 0;
    std::string title;

    friend bool operator==(const Message&, const Message&) = default;
  };
  using ModalScript = std::function<void(QDialog&)>;

  // Settings in memory (Memory()), or in `store` when one is given; it must outlive this object.
  explicit ScriptedServices(SettingsStore* store = nullptr);

  // Message boxes. Empty queue: OK where OK is the only button, Cancel where it is offered, else No.
  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<Message>& Messages() const { return messages_; }

  // File dialogs; every request is recorded. Empty queues: cancelled (no file, empty path).
  void QueueOpenFiles(std::vector<std::string> paths) { open_answers_.push_back(std::move(paths)); }
  void QueueSaveFile(std::string path) { save_answers_.push_back(std::move(path)); }
  const std::vector<FileDialogRequest>& OpenRequests() const { return open_requests_; }
  const std::vector<FileDialogRequest>& SaveRequests() const { return save_requests_; }

  // Colour dialog. Empty queue: cancelled, so the colour it was given.
  void QueueColour(Colour colour) { colours_.push_back(colour); }

  MemorySettingsStore& Memory() { return memory_; }
  void SetPreviousInstance(bool running) { previous_instance_ = running; }
  // Default: a screen of 1024 x 768 pixels at 15 twips per pixel.
  void SetScreen(ScreenMetrics screen) { screen_ = screen; }

  // Random numbers. Empty queue: a fixed pseudo-random sequence, the same in every run.
  void QueueRandom(double value) { randoms_.push_back(value); }
  bool RandomSeeded() const { return random_seeded_; }

  bool Busy() const { return busy_depth_ > 0; }
  // How often the busy pointer came up from the normal one.
  int TimesBusy() const { return times_busy_; }
  const std::vector<std::string>& HelpRequests() const { return help_requests_; }

  // Modal windows: `script` runs when a window of that object name opens modally. The window is
  // shown and active meanwhile, so focus moves as a user's clicks would move it; whatever is
  // still open afterwards is closed as with its close box. A window without a script is closed
  // at once.
  void OnModal(const QString& object_name, ModalScript script) { scripts_[object_name] = std::move(script); }
  const std::vector<QString>& ModalWindows() const { return modal_windows_; }
  bool ProgramEnded() const { return program_ended_; }

  // Hand-over between copies. A refused copy's hand-overs are recorded and taken when
  // SetRunningCopyTakes(true); HandOver() hands a catalogue to this copy as a later start would.
  void SetRunningCopyTakes(bool takes) { running_copy_takes_ = takes; }
  const std::vector<std::string>& HandedToRunningCopy() const { return handed_; }
  void HandOver(const std::string& catalogue) { if (take_hand_over_) take_hand_over_(catalogue); }

  int MessageBox(const std::string& text, int style, const std::string& title) override;
  std::vector<std::string> OpenFiles(const FileDialogRequest& request) override;
  std::string SaveFile(const FileDialogRequest& request) override;
  Colour ChooseColour(Colour initial) override;
  SettingsStore& Settings() override { return *store_; }
  bool PreviousInstance() override { return previous_instance_; }
  ScreenMetrics Screen() override { return screen_; }
  void SetBusy(bool busy) override;
  void SeedRandom() override { random_seeded_ = true; }
  double Random() override;
  void ShowHelp(const std::string& path) override { help_requests_.push_back(path); }
  int RunModal(QDialog& window) override;
  void EndProgram() override { program_ended_ = true; }
  bool HandToRunningCopy(const std::string& catalogue) override;
  void TakeHandOvers(std::function<void(const std::string& catalogue)> open) override {
    take_hand_over_ = std::move(open);
  }

 private:
  MemorySettingsStore memory_;
  SettingsStore* store_;
  std::deque<int> answers_;
  std::vector<Message> messages_;
  std::deque<std::vector<std::string>> open_answers_;
  std::deque<std::string> save_answers_;
  std::vector<FileDialogRequest> open_requests_;
  std::vector<FileDialogRequest> save_requests_;
  std::deque<Colour> colours_;
  bool previous_instance_ = false;
  ScreenMetrics screen_{1024 * 15, 768 * 15, 15, 15};
  std::deque<double> randoms_;
  std::mt19937 random_{12345};
  bool random_seeded_ = false;
  int busy_depth_ = 0;
  int times_busy_ = 0;
  std::vector<std::string> help_requests_;
  std::map<QString, ModalScript> scripts_;
  std::vector<QString> modal_windows_;
  bool program_ended_ = false;
  bool running_copy_takes_ = false;
  std::vector<std::string> handed_;
  std::function<void(const std::string&)> take_hand_over_;
};

}  // namespace moz::test

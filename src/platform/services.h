#pragma once
// Everything modal or outside the process goes through Services, so that the core and the
// windows can run under tests with scripted answers. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace moz {

// Message box styles and the buttons they return.
enum MsgStyle : int { kMsgOk = 0, kMsgYesNoCancelQuestion = 35, kMsgYesNoQuestion = 36, kMsgExclamation = 48 };
enum MsgAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

struct FileDialogRequest {
  std::string title;
  std::string filter;            // "description|pattern|description|pattern"
  std::string default_extension; // appended to a name typed without one (save dialogs)
  std::string folder;            // where the dialog starts; empty for the current folder
  std::string file_name;         // save dialogs: the name offered; empty for none
  bool multiple = false;         // open dialog: several files at once
  bool confirm_overwrite = false;
};

struct ScreenMetrics {
  int32_t width_twips = 0;
  int32_t height_twips = 0;
  int32_t twips_per_pixel_x = 15;
  int32_t twips_per_pixel_y = 15;
  // The part of the screen windows may cover, less panels and docks, in pixels; none (0 wide)
  // stands for the whole screen.
  int32_t available_left = 0;
  int32_t available_top = 0;
  int32_t available_width = 0;
  int32_t available_height = 0;
};

// The per-user settings store: text values by key within one application and section.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string Get(const std::string& key, const std::string& fallback) = 0;
  virtual void Set(const std::string& key, const std::string& value) = 0;
};

class Services {
 public:
  virtual ~Services() = default;

  virtual int MessageBox(const std::string& text, int style, const std::string& title) = 0;
  // Full paths of the chosen files; empty when cancelled.
  virtual std::vector<std::string> OpenFiles(const FileDialogRequest& request) = 0;
  // Full path; empty when cancelled.
  virtual std::string SaveFile(const FileDialogRequest& request) = 0;
  // The chosen colour; `initial` when cancelled.
  virtual Colour ChooseColour(Colour initial) = 0;

  virtual SettingsStore& Settings() = 0;
  virtual bool PreviousInstance() = 0;
  virtual ScreenMetrics Screen() = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual void SeedRandom() = 0;
  virtual double Random() = 0;  // uniform in [0, 1)
  virtual void ShowHelp(const std::string& path) = 0;
};

// Shows the busy pointer for the lifetime of the guard.
class BusyPointer {
 public:
  explicit BusyPointer(Services& services) : services_(services) { services_.SetBusy(true); }
  ~BusyPointer() { services_.SetBusy(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  Services& services_;
};

}  // namespace moz

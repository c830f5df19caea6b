#pragma once
// The services seam as Qt windows see it: Services plus what only a window can ask for.
// QtServices implements it for the running program, ScriptedServices for tests.

#include <functional>
#include <string>

#include "platform/services.h"

class QDialog;

namespace moz {

class WindowServices : public Services {
 public:
  // Shows `window` modally and returns when it has closed, with its result code
  // (QDialog::Accepted or QDialog::Rejected unless the window sets another).
  virtual int RunModal(QDialog& window) = 0;
  // Ends the program at once: the event loop stops and no other window gets a closing event.
  virtual void EndProgram() = 0;

  // For a copy refused because another one runs: hands `catalogue` to that copy; true when it
  // took it.
  [[nodiscard]] virtual bool HandToRunningCopy(const std::string& catalogue) = 0;
  // For the copy that runs: from now on, catalogues handed over by later starts go to `open`.
  virtual void TakeHandOvers(std::function<void(const std::string& catalogue)> open) = 0;
};

}  // namespace moz

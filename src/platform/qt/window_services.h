#pragma once
// The services seam as Qt windows see it: Services plus what only a window can ask for.
// QtServices implements it for the running program, ScriptedServices for tests.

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
};

}  // namespace moz

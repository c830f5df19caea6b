/*
 * Each service call records its request and answers from a queue, taking from the front, or gives
 * a fallback when the queue is empty. Modal windows are shown, run their registered script and are
 * then closed.
 */
#include "support/scripted_services.h"

#include <QDialog>
#include <QtTest/QTest>

namespace moz::test {

namespace {

int LeastChangingAnswer(int style) {
  // Only the low four bits of the style choose the fallback: 0 gives OK, 4 gives No, and every
  // other value gives Cancel.
  switch (style & 0x0F) {
    case 0: return kAnswerOk;
    case 4: return kAnswerNo;
    default: return kAnswerCancel;
  }
}

template <typename T>
T TakeFront(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

// With no store given, settings go to the memory store this object owns.
ScriptedServices::ScriptedServices(SettingsStore* store) : store_(store ? store : &memory_) {}

int ScriptedServices::MessageBox(const std::string& text, int style, const std::string& title) {
  messages_.push_back({text, style, title});
  return TakeFront(answers_, LeastChangingAnswer(style));
}

std::vector<std::string> ScriptedServices::OpenFiles(const FileDialogRequest& request) {
  open_requests_.push_back(request);
  return TakeFront(open_answers_, {});
}

std::string ScriptedServices::SaveFile(const FileDialogRequest& request) {
  save_requests_.push_back(request);
  return TakeFront(save_answers_, {});
}

Colour ScriptedServices::ChooseColour(Colour initial) { return TakeFront(colours_, initial); }

void ScriptedServices::SetBusy(bool busy) {
  if (busy) {
    // Only the outermost SetBusy(true) counts toward TimesBusy, and nested calls just deepen. An
    // unmatched false is ignored, so the depth never goes below zero.
    if (busy_depth_++ == 0) ++times_busy_;
  } else if (busy_depth_ > 0) {
    --busy_depth_;
  }
}

double ScriptedServices::Random() {
  // A 32-bit draw divided by 2^32 lies in [0, 1).
  return TakeFront(randoms_, random_() / 4294967296.0);
}

int ScriptedServices::RunModal(QDialog& window) {
  modal_windows_.push_back(window.objectName());
  window.setWindowModality(Qt::ApplicationModal);
  window.show();
  window.activateWindow();
  (void)QTest::qWaitForWindowActive(&window);
  if (const auto script = scripts_.find(window.objectName()); script != scripts_.end()) script->second(window);
  // If the script already closed the window, it is hidden and nothing more happens. Otherwise it
  // is closed here as with its close box.
  if (window.isVisible()) window.close();
  return window.result();
}

bool ScriptedServices::HandToRunningCopy(const std::string& catalogue) {
  handed_.push_back(catalogue);
  return running_copy_takes_;
}

}  // namespace moz::test

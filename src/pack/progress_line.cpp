/*
 * The constructor starts a drawer thread running Show, while PicturePlaced and Saving only store
 * atomics from the run's thread. The destructor sets done_ under the mutex and notifies, which
 * ends Show's wait so the line is erased before the join. Text turns the stored counts into the
 * line.
 */
#include "pack/progress_line.h"

#include <chrono>

#include "platform/second_thread.h"

namespace moz::pack {

namespace {

constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr const char* kEraseLine = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal) : terminal_(terminal), drawer_(ThreadOrNone([this] { Show(); })) {}

ProgressLine::~ProgressLine() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Setting done_ under the mutex means Show cannot check the predicate, miss the change and
    // then sleep through the notify.
    done_ = true;
  }
  ended_.notify_one();
  if (drawer_.joinable()) drawer_.join();
}

void ProgressLine::PicturePlaced(int32_t placed, int32_t total) {
  placed_.store(placed, std::memory_order_relaxed);
  total_.store(total, std::memory_order_relaxed);
}

void ProgressLine::Saving() { saving_.store(true, std::memory_order_relaxed); }

std::string ProgressLine::Text() const {
  if (saving_.load(std::memory_order_relaxed)) return "mozaret-pack: saving";
  return "mozaret-pack: " + std::to_string(placed_.load(std::memory_order_relaxed)) + " of " +
         std::to_string(total_.load(std::memory_order_relaxed)) + " pictures placed";
}

void ProgressLine::Show() {
  std::unique_lock<std::mutex> lock(mutex_);
  std::string shown;
  std::chrono::milliseconds wait = kQuietStart;
  // The first wait is half a second, so a run that ends sooner draws nothing. The predicate
  // returning true on done_ ends the loop at once.
  while (!ended_.wait_for(lock, wait, [this] { return done_; })) {
    wait = kRedrawInterval;
    const std::string text = Text();
    if (text == shown) continue;
    std::fputs((kEraseLine + text).c_str(), terminal_);
    std::fflush(terminal_);
    shown = text;
  }
  // The line is erased only when something was drawn.
  if (!shown.empty()) std::fputs(kEraseLine, terminal_);
}

}  // namespace moz::pack

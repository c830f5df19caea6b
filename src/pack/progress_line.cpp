#include "pack/progress_line.h"

namespace moz::pack {

namespace {

constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr const char* kEraseLine = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal) : terminal_(terminal), started_(Clock::now()) {}

ProgressLine::~ProgressLine() {
  if (shown_) std::fputs(kEraseLine, terminal_);
}

bool ProgressLine::DueForRedraw(Clock::time_point now) const {
  return now - started_ >= kQuietStart && now - drawn_ >= kRedrawInterval;
}

void ProgressLine::Draw(const std::string& text, Clock::time_point now) {
  std::fputs((kEraseLine + text).c_str(), terminal_);
  std::fflush(terminal_);
  drawn_ = now;
  shown_ = true;
}

void ProgressLine::PicturePlaced(int32_t placed, int32_t total) {
  const Clock::time_point now = Clock::now();
  if (!DueForRedraw(now)) return;
  Draw("mozaret-pack: " + std::to_string(placed) + " of " + std::to_string(total) + " pictures placed", now);
}

void ProgressLine::Saving() {
  const Clock::time_point now = Clock::now();
  if (now - started_ >= kQuietStart) Draw("mozaret-pack: saving", now);
}

}  // namespace moz::pack

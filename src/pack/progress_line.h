#pragma once
// The progress line a person at a terminal sees during a long run.

#include <chrono>
#include <cstdio>
#include <string>

#include "pack/pack_job.h"

namespace moz::pack {

// Draws nothing for a run that ends within half a second; then redraws at most ten times a
// second, always on the same line, and erases the line when the run ends.
class ProgressLine : public Progress {
 public:
  explicit ProgressLine(std::FILE* terminal);
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void PicturePlaced(int32_t placed, int32_t total) override;
  void Saving() override;

 private:
  using Clock = std::chrono::steady_clock;
  bool DueForRedraw(Clock::time_point now) const;
  void Draw(const std::string& text, Clock::time_point now);

  std::FILE* terminal_;
  Clock::time_point started_;
  Clock::time_point drawn_{};
  bool shown_ = false;
};

}  // namespace moz::pack

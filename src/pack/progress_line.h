#pragma once
// The progress line a person at a terminal sees during a long run.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "pack/pack_job.h"

namespace moz::pack {

// Draws nothing for a run that ends within half a second; after that it redraws the line ten
// times a second and erases it when the run ends. A thread of its own draws it, because the
// save reports nothing while it runs; the run only stores counts. Without a thread to be had,
// no line is drawn.
class ProgressLine : public Progress {
 public:
  explicit ProgressLine(std::FILE* terminal);
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void PicturePlaced(int32_t placed, int32_t total) override;
  void Saving() override;

 private:
  void Show();
  std::string Text() const;

  std::FILE* terminal_;
  std::atomic<int32_t> placed_{0};
  std::atomic<int32_t> total_{0};
  std::atomic<bool> saving_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread drawer_;
};

}  // namespace moz::pack

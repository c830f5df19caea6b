#pragma once
// Work done beside the caller's: on a second thread where the process may run on a second
// processor, otherwise on the caller's own thread at once, where a second thread would only
// take turns with it or cannot be had.

#include <exception>
#include <functional>
#include <thread>

namespace moz {

// Whether this process may run on more than one processor.
bool HasSecondProcessor();

// A thread running `work`; none (not joinable) when the system has no thread to give, its
// memory or its thread count used up: callers then do the work themselves.
std::thread ThreadOrNone(const std::function<void()>& work);

class SecondThread {
 public:
  explicit SecondThread(const std::function<void()>& work);
  // Waits for the work; what it threw is lost, so callers that care call Wait() first.
  ~SecondThread();
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;

  // Waits for the work to end, and throws again what it threw.
  void Wait();

 private:
  std::thread thread_;
  std::exception_ptr thrown_;
};

}  // namespace moz

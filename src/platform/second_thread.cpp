/*
 * Runs one piece of work on a new thread when the process may use two processors and a thread can
 * be started, otherwise on the caller's thread inside the constructor; Wait joins it and rethrows
 * any exception the work threw.
 */
#include "platform/second_thread.h"

#include <sched.h>

#include <system_error>
#include <utility>

namespace moz {

bool HasSecondProcessor() {
  cpu_set_t set;
  return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
}

SecondThread::SecondThread(const std::function<void()>& work) {
  auto run = [this, work] {
    try {
      work();
    } catch (...) {
      thrown_ = std::current_exception();
    }
  };
  if (!HasSecondProcessor() || !(thread_ = ThreadOrNone(run)).joinable()) run();
}

std::thread ThreadOrNone(const std::function<void()>& work) {
  try {
    return std::thread(work);
  } catch (const std::system_error&) {
    return {};
  }
}

SecondThread::~SecondThread() {
  if (thread_.joinable()) thread_.join();
}

void SecondThread::Wait() {
  if (thread_.joinable()) thread_.join();
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

}  // namespace moz

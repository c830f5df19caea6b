#pragma once
// The main of a benchmark of windows: the registered benchmarks run inside a QApplication on
// the offscreen platform, so they need no display; `before_exit` lets go of what needs the
// application while it is still there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

namespace bench {

inline int RunOffscreen(int argc, char** argv, const std::function<void()>& before_exit = {}) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (before_exit) before_exit();
  return 0;
}

}  // namespace bench

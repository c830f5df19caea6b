#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, configures and builds the project,
# then runs the step asked for:  run | test | sample | build
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libxcb1-dev libgtest-dev
          libgmock-dev libbenchmark-dev libspng-dev libutf8proc-dev zlib1g-dev fonts-noto-cjk fontconfig xvfb xauth
          locales desktop-file-utils)

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --parallel
}

step=${1:-run}
tools/install_missing.sh "${packages[@]}"
build
case "$step" in
  run)    cd build/run && exec ./Mozaret ;;
  sample) cd build/run && exec ./sample ;;
  test)   QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel 2 ;;
  build)  ;;
  *) echo "usage: tools/setup.sh [run|test|sample|build]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, configures and builds the project,
# then runs the step asked for:  run | test | sample | build
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make ninja-build pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libxcb1-dev libgtest-dev
          libgmock-dev libbenchmark-dev libspng-dev libutf8proc-dev zlib1g-dev fonts-noto-cjk fontconfig xvfb xauth
          locales desktop-file-utils python3 strace)

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --parallel
}

# The tests of the core (codecs, catalogue, saving, packing, the fuzz corpus) once more, built
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan; any report fails them.
sanitized_test() {
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  local suites=(platform_tests catalogue_tests pack_tests fuzz_tests)
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build build-asan --parallel --target "${suites[@]}"
  local pattern
  pattern="^($(IFS='|'; echo "${suites[*]}"))\$"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure --parallel 2 -L "$pattern"
}

step=${1:-run}
tools/install_missing.sh "${packages[@]}"
build
case "$step" in
  run)    cd build/run && exec ./Mozaret ;;
  sample) cd build/run && exec ./sample ;;
  test)   QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel 2 ;;
  sanitize) sanitized_test ;;
  build)  ;;
  *) echo "usage: tools/setup.sh [run|test|sample|build|sanitize]" >&2; exit 2 ;;
esac

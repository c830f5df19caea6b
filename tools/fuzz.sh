#!/usr/bin/env bash
# Fuzzes one reader for a given time:  tools/fuzz.sh bmp|png|catalogue SECONDS
# Builds the fuzzer with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/.
# New interesting inputs go to build-fuzz/corpus-READER; an input that breaks the reader is
# written to fuzz/corpus/READER/found-* so that the ordinary test run replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
reader=${1:-}
seconds=${2:-60}
case "$reader" in
  bmp|png|catalogue) ;;
  *) echo "usage: tools/fuzz.sh bmp|png|catalogue [SECONDS]" >&2; exit 2 ;;
esac

tools/install_missing.sh g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
  libspng-dev libutf8proc-dev clang libclang-rt-14-dev
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --target "${reader}_fuzzer"
mkdir -p "build-fuzz/corpus-$reader"
exec "build-fuzz/run/${reader}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=3000 \
  -artifact_prefix="fuzz/corpus/$reader/found-" "build-fuzz/corpus-$reader" "fuzz/corpus/$reader"

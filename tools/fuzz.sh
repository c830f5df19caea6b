#!/usr/bin/env bash
# Fuzzes one reader for a given time:  tools/fuzz.sh bmp|png|catalogue SECONDS
# Builds the fuzzer with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/,
# with libspng built from Debian's source package where apt can fetch it (else the system's).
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
  libspng-dev libutf8proc-dev clang libclang-rt-14-dev zlib1g-dev dpkg-dev

# Debian's libspng source, fetched with apt's own state kept in build-fuzz: the machine's
# package lists and sources stay as they are. Prints the unpacked folder, or nothing.
spng_source() {
  local apt="$PWD/build-fuzz/apt"
  local found=(build-fuzz/apt/source/libspng-*/spng/spng.c)
  if [ ! -f "${found[0]}" ]; then
    mkdir -p "$apt/lists/partial" "$apt/source"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt/debian.sources" 2>/dev/null || return 0
    : > "$apt/sources.list"
    local options=(-qq -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt"
                   -o Dir::State::Lists="$apt/lists")
    { apt-get "${options[@]}" update && (cd "$apt/source" && apt-get "${options[@]}" source libspng); } >/dev/null 2>&1 || true
    found=(build-fuzz/apt/source/libspng-*/spng/spng.c)
  fi
  [ -f "${found[0]}" ] && dirname "$(dirname "$PWD/${found[0]}")"
  return 0
}

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
flags+=" -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION"
spng=$(spng_source)
echo "libspng: ${spng:-the system library, not instrumented}" >&2
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$flags" -DMOZARET_SPNG_SOURCE="$spng" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --target "${reader}_fuzzer"
mkdir -p "build-fuzz/corpus-$reader"
exec "build-fuzz/run/${reader}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=3000 \
  -artifact_prefix="fuzz/corpus/$reader/found-" "build-fuzz/corpus-$reader" "fuzz/corpus/$reader"

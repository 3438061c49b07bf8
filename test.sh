#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the
# sanitizer build, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-machine.sh

jobs=${KORVA_JOBS:-$(nproc)}
export KORVA_HOST=headless

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

echo "== normal build"
run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DKORVA_SANITIZE=ON

if command -v clang++ >/dev/null; then
  echo "== fuzz targets"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVA_FUZZ=ON
  cmake --build build/fuzz -j "$jobs" --target fuzz_all
  seconds=${KORVA_FUZZ_SECONDS:-20}
  failed=0 ran=0
  for target in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$(mktemp -d)
    ran=$((ran + 1))
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
         "$corpus" >"build/fuzz/$name.log" 2>&1; then
      echo "fuzz $name: clean for ${seconds}s"
    else
      echo "fuzz $name: FAILED"; tail -n 40 "build/fuzz/$name.log"; failed=$((failed + 1))
    fi
    rm -rf "$corpus"
  done
  echo "fuzz: $((ran - failed)) passed, $failed failed"
  [ "$failed" -eq 0 ]
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (with
# the SDL back end also on a private X server), the address and thread
# sanitizer builds, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-machine.sh

jobs=${KORVA_JOBS:-$(nproc)}
export KORVA_HOST=headless

# A private X server (Xvfb) on a display number it picks itself as free and
# tells on a descriptor once it accepts clients; stopped when this script ends.
start_x_server() {
  local told
  told=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$told" >/dev/null 2>&1 &
  x_server=$!
  trap 'kill "$x_server" 2>/dev/null || true' EXIT
  for _ in $(seq 200); do
    [ -s "$told" ] && break
    kill -0 "$x_server" 2>/dev/null || break
    sleep 0.05
  done
  x_display=$(head -n 1 "$told" 2>/dev/null || true)
  rm -f "$told"
  if [ -z "$x_display" ]; then
    echo "cannot start the X server (Xvfb)"
    exit 1
  fi
  x_display=":$x_display"
  echo "X server on $x_display"
}

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

start_x_server
echo "== normal build"
# The tests that need the X server must run here: without it they fail.
DISPLAY=$x_display KORVA_REQUIRE_X=1 run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizer runs go without a display (the X tests ran above; the X
# libraries' own allocations are not the program's).
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
(
  unset DISPLAY
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DKORVA_SANITIZE=ON
)

# The test programs that start threads (the host's timers, fades, samples
# and music, the DirectSound mixer, the DOS machine), each run whole in one process, and the
# game's screen in a program of its own on the SDL back end; any race
# ThreadSanitizer sees ends the run.
echo "== ThreadSanitizer build"
tsan_programs=(test_platform_host test_platform_host_sdl test_platform_win32 test_platform_directx test_winlib test_platform_dos test_platform_dos_sdl)
(
  unset DISPLAY
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_TSAN=ON
  cmake --build build/tsan -j "$jobs" --target "${tsan_programs[@]}" test_sdl_screen
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 600 \
      -R "^($(IFS='|'; echo "${tsan_programs[*]}"))\.shuffled\$|^ScreenOnSdl\."
)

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

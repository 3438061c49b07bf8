#!/usr/bin/env bash
# Installs what is missing, builds the programs with the sample data beside
# them, and starts one of them in a real window: the Windows game, korva_w,
# unless the first argument names another program of the system. Further
# arguments go to the program:  ./run.sh korva_w net-game
set -euo pipefail
cd "$(dirname "$0")"

programs=(korva_w korva demoshell setup unplacer pwlister)
program=korva_w
if [ $# -gt 0 ]; then
  program=$1
  shift
fi
if [[ ! " ${programs[*]} " =~ " $program " ]]; then
  echo "run.sh: '$program' is no program of this system; the programs are: ${programs[*]}" >&2
  exit 2
fi
if [ -z "${KORVA_HOST:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: there is no display to open a window on (DISPLAY is not set);" \
       "set KORVA_HOST=headless to run without one" >&2
  exit 1
fi

source tools/setup-machine.sh

build=build/release   # the test command's normal build too
jobs=${KORVA_JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
# The programs written so far and the sample set, not the tests.
targets=(sample_set)
for p in "${programs[@]}"; do
  [ -f "$p/CMakeLists.txt" ] && targets+=("$p")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

if [ ! -x "$build/bin/$program" ]; then
  built=()
  for p in "${programs[@]}"; do
    [ -x "$build/bin/$p" ] && built+=("$p")
  done
  echo "run.sh: '$program' is not built yet; the programs built so far: ${built[*]:-none}" >&2
  exit 1
fi
exec "$build/bin/$program" "$@"

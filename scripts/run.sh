#!/usr/bin/env bash
# Builds the programs and runs VRQ Remote against the built-in simulated camera:
# a vrq-camsim pseudo-terminal serves as COM 1 for as long as the program runs.
# In the communication dialog keep "COM 1" and the camera type matching
# VRQ_MODEL (default 4, the dialog's first type "VR-Q440PLK/SLK"), then OPEN.
# Without a display it says so and runs the vrqctl demo instead.
#   scripts/run.sh [SETTINGS-FILE]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="$here/build"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "Building vrqctl, vrq-camsim and vrq-remote in $build ..."
cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
# Make's own progress lines ("[ 42%] Building ...") show how far it got; the
# compiler's warnings and errors come through as they are.
built=0
cmake --build "$build" -j "$(nproc)" --target vrqctl vrq-camsim vrq-remote |
  grep --line-buffered -E '^\[ *[0-9]+%\]' || built=${PIPESTATUS[0]}
[ "$built" -eq 0 ] || { echo "The build failed." >&2; exit 1; }
echo "Built."
model="${VRQ_MODEL:-4}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: running the vrqctl demo (read-all from a simulated camera) instead."
  exec "$build/cli/vrqctl" --simulate --model "$model" read-all
fi

work="$(mktemp -d)"
camsim_pid=""
app_pid=""
cleanup() {
  for pid in $app_pid $camsim_pid; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

link="$work/com1"
mkfifo "$work/ready"
"$build/sim/vrq-camsim" --link "$link" --model "$model" >"$work/ready" &
camsim_pid=$!
# The simulator prints its pseudo-terminal's path once it serves.
if ! read -r -t 10 pty <"$work/ready"; then
  echo "The simulated camera did not start." >&2
  exit 1
fi
echo "Simulated camera (model $model) on COM 1: $pty"
# In the background, so that a signal to this script ends both programs.
VRQ_COM1="$link" "$build/app/vrq-remote" "$@" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"

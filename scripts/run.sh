#!/usr/bin/env bash
# Builds the programs and runs VRQ Remote against the built-in simulated camera.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target vrqctl vrq-camsim >/dev/null
exec "$build/cli/vrqctl" --simulate --model "${VRQ_MODEL:-0}" read-all

#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize the build uses
# AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its own.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"

build="$here/build"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-sanitize"
  options=(-DCMAKE_BUILD_TYPE=Debug -DVRQ_SANITIZE=ON)
fi

# A compiler cache, where one is installed, makes rebuilds in other work trees cheap.
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300

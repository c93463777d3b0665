#!/usr/bin/env bash
# Configures and builds Lumaro into build/ (or the folder given as BUILD_DIR).
# Extra CMake options may follow: scripts/build.sh -DLUMARO_BUILD_BENCH=ON
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"

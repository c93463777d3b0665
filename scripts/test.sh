#!/usr/bin/env bash
# Installs what is missing, builds Lumaro with warnings as errors (and the
# benchmarks, so that they keep compiling) and runs every test; then builds
# the tests again with the address and undefined-behaviour sanitizers
# (scripts/sanitize.sh address) and runs them all once more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
BUILD_DIR="$root/build-test" "$root/scripts/build.sh" -DLUMARO_WERROR=ON -DLUMARO_BUILD_TESTS=ON -DLUMARO_BUILD_BENCH=ON
cd "$root/build-test"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
"$root/scripts/sanitize.sh" address

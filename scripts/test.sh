#!/usr/bin/env bash
# Installs what is missing, builds Lumaro with warnings as errors (and the
# benchmarks, so that they keep compiling) and runs every test; then builds the
# tests again with AddressSanitizer + UndefinedBehaviorSanitizer and runs them
# (scripts/sanitize.sh address, into build-asan/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
BUILD_DIR="$root/build-test" "$root/scripts/build.sh" -DLUMARO_WERROR=ON -DLUMARO_BUILD_TESTS=ON -DLUMARO_BUILD_BENCH=ON
(cd "$root/build-test" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
normal=$SECONDS
"$root/scripts/sanitize.sh" address
echo "test.sh: normal build and tests $((normal / 60))m$((normal % 60))s," \
  "sanitizer build and tests $(((SECONDS - normal) / 60))m$(((SECONDS - normal) % 60))s"

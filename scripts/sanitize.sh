#!/usr/bin/env bash
# Builds the tests with clang and sanitizers in their own build folder and runs
# every test:
#   scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer, into build-asan/
#   scripts/sanitize.sh thread    ThreadSanitizer, into build-tsan/
# Any fault stops the test program that met it (no recovery). Extra CMake
# options may follow the kind: scripts/sanitize.sh address -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-address}
case "$kind" in
  address) sanitizers="address;undefined" folder=build-asan ;;
  thread) sanitizers=thread folder=build-tsan ;;
  *)
    echo "usage: scripts/sanitize.sh [address|thread] [CMake options...]" >&2
    exit 2
    ;;
esac
[ $# -gt 0 ] && shift
"$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/$folder}
CC=clang CXX=clang++ BUILD_DIR="$build" "$root/scripts/build.sh" \
  -DLUMARO_BUILD_TESTS=ON -DLUMARO_BUILD_BENCH=OFF "-DLUMARO_SANITIZE=$sanitizers" "$@"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Builds the tests with clang and sanitizers in their own build folder and runs
# every test:
#   scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer, into build-asan/
#   scripts/sanitize.sh thread    ThreadSanitizer, into build-tsan/
# The first fault ends the test program that met it (no recovery). Extra CMake
# options may follow the kind: scripts/sanitize.sh address -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
#
# Line tables only (enough for the stacks of the reports). The address build is
# not optimised: it runs as part of scripts/test.sh, and the suite runs about as
# fast without optimisation while the build takes about a quarter less time.
# The thread build is optimised a little, as its runtime needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-address}
case "$kind" in
  address) sanitizers="address;undefined" folder=build-asan level=-O0 ;;
  thread) sanitizers=thread folder=build-tsan level=-O1 ;;
  *)
    echo "usage: scripts/sanitize.sh [address|thread] [CMake options...]" >&2
    exit 2
    ;;
esac
[ $# -gt 0 ] && shift
"$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/$folder}
CC=clang CXX=clang++ BUILD_DIR="$build" "$root/scripts/build.sh" \
  -DLUMARO_WERROR=ON -DLUMARO_BUILD_TESTS=ON -DLUMARO_BUILD_BENCH=OFF "-DLUMARO_SANITIZE=$sanitizers" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$level -gline-tables-only -DNDEBUG" "$@"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs the one named (if any)
# for the given number of seconds:  scripts/fuzz.sh fuzz_storedisk_pinf 60
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
CC=clang CXX=clang++ BUILD_DIR="$root/build-fuzz" "$root/scripts/build.sh" \
  -DLUMARO_BUILD_FUZZ=ON -DLUMARO_BUILD_TESTS=OFF "-DLUMARO_SANITIZE=address;undefined" \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
ls "$root/build-fuzz/fuzz" | grep '^fuzz_' || true
if [ $# -ge 1 ]; then
  # New inputs go to build-fuzz/corpus/; the known hostile files of
  # fuzz/corpus/ (kept in the repository) are where the fuzzer starts.
  mkdir -p "$root/build-fuzz/corpus/$1"
  seeds=()
  [ -d "$root/fuzz/corpus/$1" ] && seeds=("$root/fuzz/corpus/$1")
  "$root/build-fuzz/fuzz/$1" -max_total_time="${2:-60}" "$root/build-fuzz/corpus/$1" "${seeds[@]}"
fi

#!/usr/bin/env bash
# The robustness checks that CI runs after the main test run: the fuzz targets, built with clang
# in their own build folder, for 60 s each, and valgrind's memcheck on a 2,000-iteration replay.
# Usage: tests/robustness/ci.sh [BUILD_ROOT]   (default: build/ at the top of the repository;
# the fuzz build goes to BUILD_ROOT/fuzz, the memcheck build to BUILD_ROOT/memcheck)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
builds="$(realpath -m "${1:-$root/build}")"
seconds="${FUZZ_SECONDS:-60}"
jobs="${CI_JOBS:-$(nproc)}"

# clang, its fuzzer runtime and valgrind.
"$root/scripts/install-deps.sh" fuzz

status=0
echo "== fuzzing, ${seconds}s per target"
FUZZ_BUILD_DIR="$builds/fuzz" FUZZ_JOBS="$jobs" "$root/tests/fuzz/run.sh" all "$seconds" || status=1

echo "== valgrind memcheck"
MEMCHECK_JOBS="$jobs" "$root/tests/memcheck.sh" "$builds/memcheck" || status=1

if [[ $status -eq 0 ]]; then
  echo "robustness: fuzzing and memcheck passed"
else
  echo "robustness: FAILED" >&2
fi
exit "$status"

#!/usr/bin/env bash
# The robustness checks that CI runs after the main test run: the fuzz targets, built with clang
# in their own build folder, each replaying its committed corpus and then fuzzing with a fixed
# seed for a fixed number of runs (the same work for the same commit, every time), and
# valgrind's memcheck on a 2,000-iteration replay.
# Usage: tests/robustness/ci.sh [BUILD_ROOT]   (default: build/ at the top of the repository;
# the fuzz build goes to BUILD_ROOT/fuzz, the memcheck build to BUILD_ROOT/memcheck)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
builds="$(realpath -m "${1:-$root/build}")"
jobs="${CI_JOBS:-$(nproc)}"

# clang, its fuzzer runtime and valgrind.
"$root/scripts/install-deps.sh" fuzz

status=0
echo "== fuzzing: committed corpora, then fixed runs"
FUZZ_BUILD_DIR="$builds/fuzz" FUZZ_JOBS="$jobs" "$root/tests/fuzz/run.sh" --fixed all || status=1

echo "== valgrind memcheck"
MEMCHECK_JOBS="$jobs" "$root/tests/memcheck.sh" "$builds/memcheck" || status=1

if [[ $status -eq 0 ]]; then
  echo "robustness: fuzzing and memcheck passed"
else
  echo "robustness: FAILED" >&2
fi
exit "$status"

#!/usr/bin/env bash
# Runs the replay driver under valgrind's memcheck for 2,000 iterations of the generated data
# (title, play with walking, a battery, new floors, the screens after it) and fails on any
# memory error or leak. Blocks that system libraries keep are suppressed in
# tests/valgrind.supp, each with its reason.
# Usage: tests/memcheck.sh [BUILD_DIR]   (default build/memcheck: a plain build without the
# sanitizers, which valgrind cannot run under; it is configured and built when needed)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/memcheck}"

if ! command -v valgrind >/dev/null; then
  echo "memcheck.sh: valgrind is not installed" >&2
  exit 1
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDARKMAZE_SANITIZE=OFF -DDARKMAZE_TESTS=OFF -DDARKMAZE_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target darkmaze-replay darkmaze-data -j"${MEMCHECK_JOBS:-2}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$build/data/." "$work/"
rm -f "$work/Log.txt"
cat >"$work/keys.txt" <<'KEYS'
1
3 Z
5
10 Up
40 Left
80 Down Space
120 Right
160 Up
200 Left
260 Esc
262 Down
320 Right
400 Up
480 G
482 Left
560 Down
640 Right
700 Esc
702 Up
800 Left
900 Down
1000 Right Space
1100 Up
1200 Left
1300 Down
1400 Right
1500 Up
1600 Z
1620 Space
1640 Z
1700 Up
1800 Right
1900 Down
KEYS

valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --track-origins=yes --num-callers=30 \
  --suppressions="$root/tests/valgrind.supp" --log-file="$work/memcheck.txt" \
  "$build/tools/replay/darkmaze-replay" --data "$work" --seed 5 --iterations 2000 \
  --keys "$work/keys.txt" --trace "$work/trace.jsonl" && status=0 || status=$?

grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$work/memcheck.txt" || true
if [[ $status -ne 0 ]]; then
  cat "$work/memcheck.txt" >&2
  echo "memcheck.sh: FAILED (exit $status)" >&2
  exit 1
fi
echo "memcheck.sh: no memory errors or leaks in 2000 iterations"

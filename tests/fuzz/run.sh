#!/usr/bin/env bash
# Builds the map file fuzz target with clang in its own build folder and runs it.
# Usage: tests/fuzz/run.sh [SECONDS]   (default 30; FUZZ_BUILD_DIR picks the build folder)
set -euo pipefail

seconds="${1:-30}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDARKMAZE_FUZZ=ON -DDARKMAZE_BENCH=OFF
cmake --build "$build" --target map_file_fuzz -j2

# The fixtures seed the corpus; what the fuzzer finds stays in the build folder.
corpus="$build/fuzz-corpus/map_file"
mkdir -p "$corpus"
"$build/tests/fuzz/map_file_fuzz" -max_total_time="$seconds" -max_len=4096 \
  -artifact_prefix="$build/" "$corpus" "$root/tests/data/maps"

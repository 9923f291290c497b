#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs them, each for as long
# as asked. The seed corpus is the generated data set (copied in at every run) and the small
# committed seeds; what a fuzzer finds stays in the build folder.
# Usage: tests/fuzz/run.sh [TARGET|all] [SECONDS]
#   TARGET: map_file_fuzz, picture_fuzz or sound_fuzz (default all); SECONDS each (default 30).
#   FUZZ_BUILD_DIR picks the build folder (default build-fuzz at the top of the repository).
set -euo pipefail

target="${1:-all}"
seconds="${2:-30}"
if [[ "$target" =~ ^[0-9]+$ ]]; then  # the older form: run.sh SECONDS
  seconds="$target"
  target=all
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath -m "${FUZZ_BUILD_DIR:-$root/build-fuzz}")"

all=(map_file_fuzz picture_fuzz sound_fuzz)
if [[ "$target" == all ]]; then
  targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $target "* ]]; then
  targets=("$target")
else
  echo "run.sh: unknown target '$target' (one of: ${all[*]}, all)" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDARKMAZE_FUZZ=ON -DDARKMAZE_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" darkmaze-data -j"${FUZZ_JOBS:-2}"

# Seeds of one target: the generated files it reads, and its committed seeds.
seed_corpus() {
  local name="$1" seeds="$2"
  shift 2
  rm -rf "$seeds"
  mkdir -p "$seeds"
  local file
  for file in "$@"; do
    [[ -f "$file" ]] && cp "$file" "$seeds/"
  done
  if [[ -d "$root/tests/fuzz/corpus/$name" ]]; then
    cp "$root/tests/fuzz/corpus/$name"/* "$seeds/" 2>/dev/null || true
  fi
}

# Leaks inside system libraries (each with its reason in the file) are not ours to mend.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

data="$build/data"
status=0
for name in "${targets[@]}"; do
  seeds="$build/fuzz-seeds/$name"
  case "$name" in
    map_file_fuzz)
      seed_corpus "$name" "$seeds" "$data"/パズル/map0.csv "$data"/パズル/map1.csv "$data"/パズル/map150.csv \
        "$root"/tests/data/maps/*.csv
      max_len=4096 ;;
    picture_fuzz)
      seed_corpus "$name" "$seeds" "$data"/Image/*
      max_len=65536 ;;
    sound_fuzz)
      seed_corpus "$name" "$seeds" "$data"/Music/*
      max_len=65536 ;;
  esac
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s"
  # The found corpus comes first: new inputs are written there, never among the seeds.
  if ! "$build/tests/fuzz/$name" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
      -timeout=20 -print_final_stats=1 -artifact_prefix="$build/$name-" "$corpus" "$seeds"; then
    echo "== $name FAILED: see $build/$name-* for the input" >&2
    status=1
  fi
done
exit "$status"

#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs them.
#
# Usage: tests/fuzz/run.sh [TARGET|all] [SECONDS]
#   Fuzzes each target for SECONDS (default 30), for as long as anyone cares to look. What a
#   target finds is left in the build folder; once it is mended, copy the input into
#   tests/fuzz/corpus/TARGET/, where every later run replays it.
# Usage: tests/fuzz/run.sh --fixed [TARGET|all]
#   What CI runs, the same work for the same commit every time: each target's committed corpus
#   replayed input by input, then fuzzing from a fresh corpus with a fixed seed (FUZZ_SEED,
#   default 1) for a fixed number of runs (the target's fixed_runs, times FUZZ_RUNS_SCALE
#   when set). The last line of each target gives its executions and coverage, to compare runs.
#
# A target is tests/fuzz/NAME.cpp (built as NAME by tests/fuzz/CMakeLists.txt); NAME.conf beside
# it may set max_len, fixed_runs and seeds (files, often from the generated data in "$data"), and
# the budgets one input is held to: rss_limit_mb, malloc_limit_mb and timeout (seconds). Those
# stand for the game's own budgets, so an input that takes far more memory or time than any good
# file does is a finding, not a pass.
# FUZZ_BUILD_DIR picks the build folder (default build-fuzz at the top of the repository).
set -euo pipefail

fixed=false
if [[ "${1:-}" == --fixed ]]; then
  fixed=true
  shift
fi
target="${1:-all}"
seconds="${2:-30}"
if [[ "$target" =~ ^[0-9]+$ ]]; then  # the older form: run.sh SECONDS
  seconds="$target"
  target=all
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath -m "${FUZZ_BUILD_DIR:-$root/build-fuzz}")"
seed="${FUZZ_SEED:-1}"

all=()
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
  all+=("$(basename "$source" .cpp)")
done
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

# Leaks inside system libraries (each with its reason in the file) are not ours to mend.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

data="$build/data"
status=0
for name in "${targets[@]}"; do
  max_len=4096
  fixed_runs=10000
  seeds=()
  rss_limit_mb=2048
  malloc_limit_mb=0
  timeout=60
  conf="$root/tests/fuzz/$name.conf"
  # shellcheck source=/dev/null
  [[ -f "$conf" ]] && source "$conf"
  committed="$root/tests/fuzz/corpus/$name"
  program="$build/tests/fuzz/$name"
  options=(-max_len="$max_len" -rss_limit_mb="$rss_limit_mb" -malloc_limit_mb="$malloc_limit_mb" -timeout="$timeout"
           -print_final_stats=1 -artifact_prefix="$build/$name-")

  # The starting corpus: the target's seeds and its committed corpus, copied anew every time.
  start="$build/fuzz-seeds/$name"
  rm -rf "$start"
  mkdir -p "$start"
  for file in "${seeds[@]}"; do
    [[ -f "$file" ]] && cp "$file" "$start/"
  done
  [[ -d "$committed" ]] && find "$committed" -maxdepth 1 -type f -exec cp {} "$start/" \;

  if $fixed; then
    runs=$(( fixed_runs * ${FUZZ_RUNS_SCALE:-1} ))
    mapfile -t regressions < <(find "$committed" -maxdepth 1 -type f 2>/dev/null | sort)
    echo "== $name: replaying ${#regressions[@]} committed inputs"
    if (( ${#regressions[@]} )) && ! "$program" "${options[@]}" "${regressions[@]}" >"$build/$name-replay.log" 2>&1; then
      tail -n 40 "$build/$name-replay.log" >&2
      echo "== $name FAILED on a committed input: see $build/$name-replay.log" >&2
      status=1
      continue
    fi
    corpus="$build/fuzz-fixed/$name"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    # The starting inputs go in as a list in byte order of their names, not as a folder: the
    # fuzzer takes a folder's files in the order the file system lists them, which differs from
    # one machine to the next, and that order steers which inputs it mutates first.
    seed_list="$build/$name-seeds.txt"
    if find "$start" -type f -name '*,*' | grep -q .; then
      echo "== $name: a starting input has a comma in its name, which the fuzzer's list cannot hold" >&2
      status=1
      continue
    fi
    find "$start" -type f | LC_ALL=C sort | paste -sd, - >"$seed_list"
    echo "== $name: $runs runs from seed $seed"
    # Compares traced for the mutations would bring addresses into them, which differ from run
    # to run; the corpus is read once and never reloaded on a timer.
    if ! "$program" "${options[@]}" -seed="$seed" -runs="$runs" -use_cmp=0 -use_memmem=0 -reload=0 \
        -seed_inputs=@"$seed_list" "$corpus" >"$build/$name-fixed.log" 2>&1; then
      tail -n 40 "$build/$name-fixed.log" >&2
      echo "== $name FAILED: see $build/$name-* for the input" >&2
      status=1
      continue
    fi
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name-fixed.log")
    coverage=$(grep -E '^#[0-9]+[[:space:]]+(DONE|INITED)' "$build/$name-fixed.log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
    echo "== $name: $executed executions, $coverage, $(find "$corpus" -type f | wc -l) new inputs"
  else
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    echo "== $name for ${seconds}s"
    # The found corpus comes first: new inputs are written there, never among the seeds.
    if ! "$program" "${options[@]}" -max_total_time="$seconds" "$corpus" "$start"; then
      echo "== $name FAILED: see $build/$name-* for the input; once mended, copy it into $committed/" >&2
      status=1
    fi
  fi
done
exit "$status"

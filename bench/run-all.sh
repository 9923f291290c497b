#!/bin/sh
# Builds the game in Release in a build folder of its own and runs every benchmark: start-up,
# play frame, floor set-up, memory footprint, and under Xvfb the pace and the real window beside a
# minimal SDL program. Each prints its figure beside
# its floor and their ratio, and the goal it is held to.
#   bench/run-all.sh [BUILD_DIR]   (default: build/bench in the source tree)
# The exit code is 1 when any goal was missed or a benchmark could not run.
set -u

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-$source_dir/build/bench}

echo "building Release in $build"
mkdir -p "$build"
if ! { cmake -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DDARKMAZE_TESTS=OFF &&
       cmake --build "$build" -j2 --target darkmaze darkmaze-data play_frame_bench startup_bench floor_setup_bench \
           footprint_bench window_bench; } >"$build/bench-build.log" 2>&1; then
    cat "$build/bench-build.log" >&2
    echo "run-all: the build failed" >&2
    exit 1
fi

status=0
run() {
    echo
    echo "== $1"
    shift
    "$@" || status=1
}

run "start-up, process start to the first title frame (headless)" "$build/bench/startup_bench" --check
run "play frame" "$build/bench/play_frame_bench" --check
run "floor set-up" "$build/bench/floor_setup_bench" --check
run "memory footprint" "$build/bench/footprint_bench" --check
if command -v Xvfb >/dev/null 2>&1; then
    run "pace of the real game under Xvfb" "$here/pace.sh" "$build/src/app/darkmaze" "$build/data"
else
    echo
    echo "== pace: skipped, no Xvfb"
    status=1
fi
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
    run "the real window beside a minimal SDL program, under Xvfb" "$build/bench/window_bench" --check
else
    echo
    echo "== window: skipped, no Xvfb or no xdotool"
    status=1
fi

echo
if [ "$status" -eq 0 ]; then echo "every goal met"; else echo "a goal was missed or a benchmark did not run"; fi
exit "$status"

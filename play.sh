#!/usr/bin/env bash
# Builds darkmaze (Release) and starts it in the build's data folder.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh play
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDARKMAZE_TESTS=OFF -DDARKMAZE_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

cd "$build/data"
exec ../src/app/darkmaze

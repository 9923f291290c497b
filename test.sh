#!/usr/bin/env bash
# Builds darkmaze with its tests and runs every test. With CI=true the build has the address
# and undefined-behaviour sanitizers and a folder of its own, and any warning fails it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test
if [[ "${CI:-}" == true ]]; then
  build=build/ci
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDARKMAZE_SANITIZE=ON)
  export UBSAN_OPTIONS="print_stacktrace=1"
else
  build=build/test
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S . -B "$build" "${options[@]}"
cmake --build "$build" -j"$(nproc)"

cd "$build"
ctest --output-on-failure -j"$(nproc)"

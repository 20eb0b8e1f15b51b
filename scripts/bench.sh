#!/usr/bin/env bash
# Builds in Release (build-release/) and prints the frame benchmark's tables: per level and per synthetic scene
# size, the game against raw Box2D and raw SDL, interleaved in one run. Not part of the tests.
#   bash scripts/bench.sh [--frames N] [--rows start,1,2,3,0,100,1000,10000] [--renderers software,opengl]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKESTREL_TESTS=OFF >/dev/null
cmake --build build-release -j"${BENCH_JOBS:-6}" --target frame_bench >/dev/null
exec ./build-release/bench/frame_bench "$@"

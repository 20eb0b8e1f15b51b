#!/usr/bin/env bash
# Fuzzes the scene loader and the driver's line parser for a given time each (default 60 s):
#   tests/fuzz/run.sh [SECONDS] [scene_loader|driver_line]
# Builds with clang, libFuzzer, ASan and UBSan in build-fuzz/; the corpus grows in build-fuzz/corpus/, seeded from
# tests/fuzz/corpus/. Findings (crash-*, leak-*, timeout-*) are written to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
targets="${2:-scene_loader driver_line}"
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found (apt-get install clang); nothing run"
  exit 0
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKESTREL_FUZZ=ON \
  -DKESTREL_TESTS=OFF -DKESTREL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j6 --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
mkdir -p build-fuzz/findings
for t in $targets; do
  mkdir -p "build-fuzz/corpus/$t"
  cp -n tests/fuzz/corpus/"$t"/* "build-fuzz/corpus/$t/" 2>/dev/null || true
  echo "fuzz: $t for $seconds s"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -max_len=65536 \
    -artifact_prefix=build-fuzz/findings/"$t"- "build-fuzz/corpus/$t"
done

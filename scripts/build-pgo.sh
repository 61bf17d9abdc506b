#!/usr/bin/env bash
# Builds the profile-guided Release programs in one folder (default build-pgo): an instrumented
# build first, trained on the search bench and on perft from two positions, then the final build
# from those profiles. Prints the folder's name last. JOBS=n sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-pgo}
jobs=${JOBS:-$(nproc)}

# A profile left from older sources would be refused or, worse, mislead the compiler.
find "$dir" -name '*.gcda' -delete 2>/dev/null || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF -DORRENDAL_PGO=generate >/dev/null
cmake --build "$dir" --target orrendal orrendal-bench -j"$jobs" >/dev/null
# The training: the search in every phase of the game, the full and the counting perft.
"$dir/orrendal-bench" search --depth 7 >/dev/null
"$dir/orrendal-bench" perft 5 >/dev/null
"$dir/orrendal-bench" perft 4 --full "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" >/dev/null
cmake -S . -B "$dir" -DORRENDAL_PGO=use >/dev/null
cmake --build "$dir" --target orrendal orrendal-bench -j"$jobs" >/dev/null
echo "$dir"

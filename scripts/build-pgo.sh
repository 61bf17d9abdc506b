#!/usr/bin/env bash
# Builds the profile-guided Release programs in one folder (default build-pgo): an instrumented
# build first, trained on the search bench and on perft (counted and full), then the final build
# from those profiles. Skips both stages when the sources are those of the last build. Prints the
# folder's name last on standard output; what it is doing goes to standard error. JOBS=n sets the
# build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-pgo}
jobs=${JOBS:-$(nproc)}

sources=$(find CMakeLists.txt src tools -type f -print0 | sort -z | xargs -0 sha1sum | sha1sum | cut -d' ' -f1)
if [ -x "$dir/orrendal" ] && [ -x "$dir/orrendal-bench" ] && [ "$(cat "$dir/pgo-sources" 2>/dev/null)" = "$sources" ]; then
  echo "$dir"
  exit 0
fi
rm -f "$dir/pgo-sources"

# A profile left from older sources would be refused or, worse, mislead the compiler.
find "$dir" -name '*.gcda' -delete 2>/dev/null || true
echo "building $dir (Release, profile-guided: an instrumented build, its training, the final build; a few minutes the first time)" >&2
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF -DORRENDAL_PGO=generate >/dev/null
cmake --build "$dir" --target orrendal orrendal-bench -j"$jobs" >&2
echo "training the build on the search bench and perft" >&2
# The training: the search in every phase of the game, the counted and the full perft.
"$dir/orrendal-bench" search --depth 7 >/dev/null
"$dir/orrendal-bench" perft 5 >/dev/null
"$dir/orrendal-bench" perft 4 --full "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" >/dev/null
echo "building $dir from the profiles" >&2
cmake -S . -B "$dir" -DORRENDAL_PGO=use >/dev/null
cmake --build "$dir" --target orrendal orrendal-bench -j"$jobs" >&2
echo "$sources" >"$dir/pgo-sources"
echo "$dir"

#!/usr/bin/env bash
# Builds the profile-guided Release programs in one folder (default build-pgo): an instrumented
# build first, trained on the search bench and on perft (counted and full), then the final build
# from those profiles. It compiles with clang where clang++ and llvm-profdata are installed
# (scripts/deps.sh fast), since clang's code searches faster here, and with the default compiler
# otherwise; PGO_CXX=name picks the compiler. Skips both stages when the sources and the compiler
# are those of the last build. The programs run on every machine of the architecture unless
# NATIVE=1 builds them for this machine's instruction set. Prints the folder's name last on
# standard output; what it is doing goes to standard error. JOBS=n sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-pgo}
jobs=${JOBS:-$(nproc)}

cxx=${PGO_CXX:-}
if [ -z "$cxx" ]; then
  if command -v clang++ >/dev/null && command -v llvm-profdata >/dev/null; then cxx=clang++; else cxx=c++; fi
fi
cxx_path=$(command -v "$cxx")
clang=0
"$cxx_path" --version 2>/dev/null | head -1 | grep -q clang && clang=1

native=OFF
[ "${NATIVE:-0}" = 1 ] && native=ON

sources=$( (find CMakeLists.txt src tools -type f -print0 | sort -z | xargs -0 sha1sum; echo "$cxx_path native=$native") | sha1sum | cut -d' ' -f1)
if [ -x "$dir/orrendal" ] && [ -x "$dir/orrendal-uci" ] && [ -x "$dir/orrendal-bench" ] && [ "$(cat "$dir/pgo-sources" 2>/dev/null)" = "$sources" ]; then
  echo "$dir"
  exit 0
fi
rm -f "$dir/pgo-sources"
# A folder configured for another compiler cannot be switched over.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx_path" "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi

# A profile left from older sources would be refused or, worse, mislead the compiler.
find "$dir" \( -name '*.gcda' -o -name '*.profraw' -o -name '*.profdata' \) -delete 2>/dev/null || true
echo "building $dir (Release, profile-guided with $cxx: an instrumented build, its training, the final build; a few minutes the first time)" >&2
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$cxx_path" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF \
  -DORRENDAL_NATIVE="$native" -DORRENDAL_PGO=generate >/dev/null
cmake --build "$dir" --target orrendal orrendal-uci orrendal-bench -j"$jobs" >&2
echo "training the build on the search bench and perft" >&2
# The training: the search in every phase of the game, the counted and the full perft. clang's
# programs write their raw profiles where LLVM_PROFILE_FILE says, one per process.
export LLVM_PROFILE_FILE="$PWD/$dir/pgo-%p.profraw"
"$dir/orrendal-bench" search --depth 7 >/dev/null
"$dir/orrendal-bench" perft 5 >/dev/null
"$dir/orrendal-bench" perft 4 --full "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" >/dev/null
unset LLVM_PROFILE_FILE
echo "building $dir from the profiles" >&2
if [ "$clang" = 1 ]; then
  llvm-profdata merge -o "$dir/orrendal.profdata" "$dir"/pgo-*.profraw
  rm -f "$dir"/pgo-*.profraw
  cmake -S . -B "$dir" -DORRENDAL_PGO=use -DORRENDAL_PGO_PROFILE="$PWD/$dir/orrendal.profdata" >/dev/null
else
  cmake -S . -B "$dir" -DORRENDAL_PGO=use >/dev/null
fi
cmake --build "$dir" --target orrendal orrendal-uci orrendal-bench -j"$jobs" >&2
echo "$sources" >"$dir/pgo-sources"
echo "$dir"

#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
# (targets: the tests/fuzz/fuzz_*.cpp names). The targets are built with clang in build-fuzz first,
# unless ORRENDAL_FUZZ_BUILT is set. New inputs go to build-fuzz/corpus/TARGET, the committed seeds
# in tests/fuzz/corpus/TARGET are only read; a failure leaves its input in build-fuzz/artifacts and
# the exit status non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]"
target=${1:?$usage}
seconds=${2:?$usage}
shift 2
[ -f "tests/fuzz/$target.cpp" ] || { echo "no fuzz target $target in tests/fuzz" >&2; exit 2; }
dir=build-fuzz
if [ -z "${ORRENDAL_FUZZ_BUILT:-}" ]; then
  scripts/deps.sh fuzz
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DORRENDAL_FUZZ=ON \
        -DORRENDAL_BUILD_TESTS=OFF -DORRENDAL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j"${JOBS:-6}" --target "$target"
fi
mkdir -p "$dir/corpus/$target" "$dir/artifacts"
exec "$dir/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" \
     "$@" "$dir/corpus/$target" "tests/fuzz/corpus/$target"

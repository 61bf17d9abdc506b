#!/usr/bin/env bash
# Builds Orrendal and runs the whole test suite: the Release build, the sanitizer builds, then
# every fuzz target for FUZZ_SECONDS (30) seconds, all at once. SANITIZERS="none" runs only the
# plain build (any list of none, address, thread and fuzz picks the stages); CI=true turns warnings
# into errors; JOBS=N builds and tests N at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=${SANITIZERS:-none address thread fuzz}
if [[ " $stages " == *" fuzz "* ]]; then scripts/deps.sh full fuzz; else scripts/deps.sh full; fi

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# JOBS (the processors by default) bounds the build and the tests on a shared machine.
jobs=${JOBS:-$(nproc)}

fuzz_stage() {
  # clang warns where GCC does not; -Werror stays with the GCC builds.
  local dir=build-test-fuzz
  echo "== build (fuzz) =="
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DORRENDAL_FUZZ=ON \
        -DORRENDAL_BUILD_TESTS=OFF -DORRENDAL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== fuzz (${FUZZ_SECONDS:-30} s each) =="
  mkdir -p "$dir/logs"
  local pids=() targets=() failed=0
  for source in tests/fuzz/fuzz_*.cpp; do
    local target
    target=$(basename "$source" .cpp)
    mkdir -p "$dir/corpus/$target" "$dir/artifacts"
    "$dir/$target" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$target-" "$dir/corpus/$target" "tests/fuzz/corpus/$target" \
      >"$dir/logs/$target.log" 2>&1 &
    pids+=($!)
    targets+=("$target")
  done
  for i in "${!pids[@]}"; do
    local runs
    if wait "${pids[$i]}"; then
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/${targets[$i]}.log")
      echo "${targets[$i]}: ${runs:-?} runs, nothing found"
    else
      echo "${targets[$i]}: FAILED"
      tail -n 40 "$dir/logs/${targets[$i]}.log"
      failed=1
    fi
  done
  return $failed
}

for san in $stages; do
  if [ "$san" = "fuzz" ]; then
    fuzz_stage
    continue
  fi
  dir=build-test-$san
  [ "$san" = "none" ] && dir=build-test
  echo "== build ($san) =="
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_SANITIZE="$san" \
        -DORRENDAL_WERROR="$werror" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests ($san) =="
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 1200)
done

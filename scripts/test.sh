#!/usr/bin/env bash
# Builds Orrendal and runs the whole test suite: the Release build, then the sanitizer builds.
# SANITIZERS="none" runs only the plain build; CI=true turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh full

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
jobs=$(nproc)

for san in ${SANITIZERS:-none address thread}; do
  dir=build-test-$san
  [ "$san" = "none" ] && dir=build-test
  echo "== build ($san) =="
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_SANITIZE="$san" \
        -DORRENDAL_WERROR="$werror" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests ($san) =="
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 1200)
done

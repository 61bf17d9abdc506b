#!/usr/bin/env bash
# Builds Orrendal (Release) and starts it; arguments go to the engine, e.g. scripts/run.sh -T
# The build has a folder of its own, so that it never changes the settings of a build made by hand,
# and reports on standard error, which keeps standard output for the engine (xboard reads it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh >&2
dir=build-run
echo "building $dir/orrendal (Release); the first build takes a minute or two" >&2
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target orrendal -j"$(nproc)" >&2
exec "$dir/orrendal" "$@"

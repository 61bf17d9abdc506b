#!/usr/bin/env bash
# Builds Orrendal (Release) and starts it; arguments go to the engine, e.g. scripts/run.sh -T
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF >/dev/null
cmake --build build --target orrendal -j"$(nproc)" >/dev/null
exec build/orrendal "$@"

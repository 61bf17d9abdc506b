#!/usr/bin/env bash
# Builds Orrendal (Release) and starts it; arguments go to the engine, e.g. scripts/run.sh -T
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh >&2
dir=$(scripts/build-pgo.sh build-pgo | tail -1)
exec "$dir/orrendal" "$@"

#!/usr/bin/env bash
# Builds Orrendal (Release, profile-guided) and starts it; arguments go to the engine, e.g.
# scripts/run.sh -T. The build shows its progress on standard error, so that standard output
# stays the engine's; it builds in a folder of its own and only when the sources changed.
# NATIVE=1 builds for this machine's instruction set (the search is no faster: see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fast >&2
dir=$(scripts/build-pgo.sh build-run | tail -1)
exec "$dir/orrendal" "$@"

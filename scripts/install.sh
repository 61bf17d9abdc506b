#!/usr/bin/env bash
# Installs the profile-guided Release programs (scripts/build-pgo.sh, in build-pgo), built for
# every machine of the architecture, with their manual pages, xboard's plugin files, the licence
# and the README; arguments go to `cmake --install`, e.g. --prefix "$HOME/.local".
# "scripts/install.sh deb" makes the Debian packages (orrendal and orrendal-bench) from the same
# build instead and prints their names.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fast >&2
dir=$(scripts/build-pgo.sh build-pgo | tail -1)
if [ "${1:-}" = "deb" ]; then
  (cd "$dir" && cpack -G DEB >&2)
  ls "$PWD/$dir"/orrendal_*.deb "$PWD/$dir"/orrendal-bench_*.deb
else
  cmake --install "$dir" "$@"
fi

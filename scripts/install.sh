#!/usr/bin/env bash
# Installs the profile-guided Release programs (scripts/build-pgo.sh, in build-pgo), with their
# manual pages and this README; arguments go to `cmake --install`, e.g. --prefix "$HOME/.local".
# "scripts/install.sh deb" makes the Debian package from the same build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fast >&2
dir=$(scripts/build-pgo.sh build-pgo | tail -1)
if [ "${1:-}" = "deb" ]; then
  (cd "$dir" && cpack -G DEB >&2)
  ls "$dir"/orrendal_*.deb
else
  cmake --install "$dir" "$@"
fi

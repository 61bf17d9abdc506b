#!/usr/bin/env bash
# Installs, with apt-get, whatever this machine lacks to build, test and play Orrendal.
# Pass "full" to add what the whole test suite uses: the xboard matches (xboard, Xvfb, fairymax,
# phalanx, polyglot, stockfish), the check of orrendal-match's PGN (pgn-extract), the terminal
# session (tmux), and the install and package checks
# (mandoc, man-db, dpkg-dev and file for the packages' dependencies, lintian, and qemu-user, whose
# emulated processor has only the amd64 baseline the packages are built for); "fuzz" to add clang
# with its libFuzzer and sanitizer runtimes for the fuzz targets; "fast" to add clang and llvm
# (llvm-profdata), with which scripts/build-pgo.sh makes the faster programs; "bench" to add
# stockfish, the yardstick of scripts/bench.sh.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libbenchmark-dev python3)
for extra in "$@"; do
  case "$extra" in
    full) packages+=(xvfb xboard fairymax phalanx polyglot stockfish pgn-extract tmux mandoc man-db dpkg-dev file lintian qemu-user) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    fast) packages+=(clang llvm) ;;
    bench) packages+=(stockfish) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

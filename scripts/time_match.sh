#!/usr/bin/env bash
# Losses on time at a short clock: orrendal-uci (strong style) against itself with orrendal-match,
# 40 games at 1 s + 0.01 s by default, each engine on a core of its own. Passes when no game was
# lost on time (nor by an illegal move, a crash or a timeout).
#   scripts/time_match.sh [GAMES] [CPUS] [CONCURRENCY]     40 games, cores 0-3, 2 at once; TC=1+0.01; games in measure/ (OUT=DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-40}
cpus=${2:-0-3}
concurrency=${3:-2}
tc=${TC:-1+0.01}
out=${OUT:-measure}
mkdir -p "$out"
build/orrendal-match --engine build/orrendal-uci --name first --option Style=strong \
    --engine build/orrendal-uci --name second --option Style=strong \
    --games "$games" --tc "$tc" --concurrency "$concurrency" --cpus "$cpus" --pgn "$out/time.pgn" | tee "$out/time-match.txt" | tail -7
awk '($1 == "first" || $1 == "second") && $2 ~ /\// {faults += $6 + $7 + $8 + $9}
     END {print "games lost on time, by an illegal move, a crash or a timeout: " faults + 0; exit faults > 0}' "$out/time-match.txt"

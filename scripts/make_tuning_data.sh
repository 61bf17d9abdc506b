#!/usr/bin/env bash
# Makes the tuner's data again from the engine's own games, in one command:
#   scripts/make_tuning_data.sh [--cpus LIST] [--minutes M | --games G] [--nodes N] [--seed S]
#                               [--style S] [--output FILE] [--tune [--epochs E]]
# plays the games on the cores of LIST (taskset's form, "14" or "0-7,14"; all by default), one
# game a core, and writes FILE (tuning/selfplay.txt); --tune then fits the weights to it and
# writes src/eval/EvalWeights.cpp. With --sample it makes the committed sample again instead,
# tests/data/tuning-sample.txt: 50 games of the classic style at 5000 nodes from seed 1, the same
# on any machine (while the classic search and the evaluation that judges quiet positions stay).
set -euo pipefail
cd "$(dirname "$0")/.."

cpus="0-$(($(nproc) - 1))"
limit=(--minutes 60)
nodes=5000
seed=1
style=strong
output=tuning/selfplay.txt
tune=0
epochs=()
sample=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus=$2; shift 2 ;;
    --minutes) limit=(--minutes "$2" --games 100000000); shift 2 ;;
    --games) limit=(--games "$2"); shift 2 ;;
    --nodes) nodes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --style) style=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    --tune) tune=1; shift ;;
    --epochs) epochs=(--epochs "$2"); shift 2 ;;
    --sample) sample=1; shift ;;
    *) echo "usage: $0 [--cpus LIST] [--minutes M | --games G] [--nodes N] [--seed S] [--style S] [--output FILE] [--tune [--epochs E]] | --sample" >&2
       exit 2 ;;
  esac
done
if [ "$sample" = 1 ]; then
  limit=(--games 50)
  style=classic
  nodes=5000
  seed=1
  output=tests/data/tuning-sample.txt
fi

# The number of cores in LIST: one game on each.
threads=0
IFS=, read -ra parts <<<"$cpus"
for part in "${parts[@]}"; do
  if [[ "$part" == *-* ]]; then
    threads=$((threads + ${part#*-} - ${part%-*} + 1))
  else
    threads=$((threads + 1))
  fi
done

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(( threads < 6 ? threads : 6 ))" --target orrendal-bench >/dev/null
mkdir -p "$(dirname "$output")"
taskset -c "$cpus" build/orrendal-bench selfplay --style "$style" --nodes "$nodes" --seed "$seed" \
  --threads "$threads" "${limit[@]}" --output "$output"
if [ "$tune" = 1 ]; then
  taskset -c "$cpus" build/orrendal-bench tune "$output" --threads "$threads" "${epochs[@]}"
fi

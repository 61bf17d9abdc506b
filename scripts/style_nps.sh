#!/usr/bin/env bash
# Nodes per second of the strong style against the classic one on one thread, over the bench
# positions (orrendal-bench bench), the two styles run one after the other RUNS times on one core:
# prints each run and the medians, and the strong style's share of the classic's speed. Each style
# searches to a depth that takes it a few seconds (the classic's 8 is its node signature).
#   scripts/style_nps.sh [CPU]        CPU 0 by default; RUNS=5 CLASSIC_DEPTH=9 STRONG_DEPTH=14
set -euo pipefail
cd "$(dirname "$0")/.."
cpu=${1:-0}
runs=${RUNS:-5}
bench=${BENCH:-build/orrendal-bench}
declare -A depth=([classic]=${CLASSIC_DEPTH:-9} [strong]=${STRONG_DEPTH:-14})
declare -A all=([classic]="" [strong]="")
for ((r = 1; r <= runs; r++)); do
  for style in strong classic; do
    out=$(taskset -c "$cpu" "$bench" bench --style "$style" --depth "${depth[$style]}")
    nodes=$(sed -n 's/^Nodes searched: //p' <<<"$out")
    nps=$(sed -n 's/^Nodes\/second: //p' <<<"$out")
    echo "run $r $style depth ${depth[$style]}: $nodes nodes, $nps nodes/s"
    all[$style]+="$nps "
  done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
s=$(median "${all[strong]}")
c=$(median "${all[classic]}")
awk -v s="$s" -v c="$c" 'BEGIN {printf "median nodes/s: strong %d, classic %d; strong/classic %.3f\n", s, c, s / c}'

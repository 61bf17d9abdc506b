#!/usr/bin/env bash
# Builds orrendal-bench (Release) and measures it against Debian's stockfish in the same run:
# perft 6 of the start position (time, orrendal / stockfish) and the fixed-depth search bench
# (nodes per second, orrendal / stockfish), with the search's node signature.
# "scripts/bench.sh micro [flags]" runs the Google Benchmark micro-benchmarks instead.
# RUNS=n repeats each measurement and keeps the best, which steadies the figures on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-1}
jobs=${JOBS:-$(nproc)}
dir=build-bench

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target orrendal-bench -j"$jobs" >/dev/null
bench="$dir/orrendal-bench"

if [ "${1:-}" = "micro" ]; then
  shift
  exec "$bench" micro "$@"
fi

stockfish=$(command -v stockfish || true)
[ -z "$stockfish" ] && [ -x /usr/games/stockfish ] && stockfish=/usr/games/stockfish
if [ -z "$stockfish" ]; then
  echo "installing stockfish"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq stockfish >/dev/null
  stockfish=/usr/games/stockfish
fi

now_ns() { date +%s%N; }
# Seconds between two nanosecond stamps.
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a > b) ? a : b }'; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "stockfish: $("$stockfish" quit 2>/dev/null | head -1)"
echo "runs per measurement: $runs (best kept)"
echo

# Perft 6: the whole process of each, and each one's own timing where it prints one.
o_wall="" o_own="" s_wall="" s_own="" s_start=""
for ((i = 0; i < runs; i++)); do
  # Stockfish's start-up (it loads its network) is part of its process time; measured apart.
  t0=$(now_ns)
  "$stockfish" quit >/dev/null 2>&1
  t1=$(now_ns)
  s_start=$(min "$(seconds "$t0" "$t1")" "$s_start")

  t0=$(now_ns)
  "$bench" perft 6 >"$tmp/o_perft"
  t1=$(now_ns)
  o_wall=$(min "$(seconds "$t0" "$t1")" "$o_wall")
  own=$(sed -n 's/^perft 6: [0-9]* nodes, \([0-9.]*\) s,.*/\1/p' "$tmp/o_perft")
  o_own=$(min "$own" "$o_own")

  t0=$(now_ns)
  echo "go perft 6" | "$stockfish" >"$tmp/s_perft" 2>&1
  t1=$(now_ns)
  s_wall=$(min "$(seconds "$t0" "$t1")" "$s_wall")
  # Stockfish 15 prints no time of its own for perft; later versions may.
  own=$(grep -ioE '(time|elapsed)[^0-9]*[0-9]+' "$tmp/s_perft" | grep -oE '[0-9]+$' | tail -1 || true)
  [ -n "$own" ] && s_own=$(min "$(awk -v ms="$own" 'BEGIN { printf "%.3f", ms / 1000 }')" "$s_own")
done
o_nodes=$(sed -n 's/^perft 6: \([0-9]*\) nodes.*/\1/p' "$tmp/o_perft")
s_nodes=$(sed -n 's/^Nodes searched: \([0-9]*\).*/\1/p' "$tmp/s_perft")

echo "perft 6 (start position)"
echo "  orrendal  : $o_nodes nodes, process $o_wall s, own timing $o_own s"
if [ -n "$s_own" ]; then
  echo "  stockfish : $s_nodes nodes, process $s_wall s, own timing $s_own s"
else
  echo "  stockfish : $s_nodes nodes, process $s_wall s (prints no timing of its own)"
fi
echo "  stockfish start-up alone (quit at once): $s_start s"
[ "$o_nodes" = "$s_nodes" ] || echo "  WARNING: the node counts differ"
s_net=$(awk -v a="$s_wall" -v b="$s_start" 'BEGIN { printf "%.3f", a - b }')
echo "  ratio orrendal/stockfish time: process $(ratio "$o_wall" "$s_wall"), without stockfish's start-up $(ratio "$o_wall" "$s_net")$([ -n "$s_own" ] && echo ", own timings $(ratio "$o_own" "$s_own")")"
echo

# Search: orrendal's fixed-depth bench against stockfish's, each in nodes per second.
o_nps="" s_nps="" signature=""
for ((i = 0; i < runs; i++)); do
  "$bench" search >"$tmp/o_search"
  line=$(tail -1 "$tmp/o_search")
  nodes=$(echo "$line" | sed -n 's/^bench: \([0-9]*\) nodes, .*/\1/p')
  nps=$(echo "$line" | sed -n 's/.* \([0-9]*\) nps$/\1/p')
  if [ -n "$signature" ] && [ "$nodes" != "$signature" ]; then
    echo "WARNING: node signature changed between runs: $signature, $nodes"
  fi
  signature=$nodes
  o_nps=$(max "$nps" "$o_nps")

  "$stockfish" bench 16 1 13 default depth >/dev/null 2>"$tmp/s_search"
  nps=$(sed -n 's/^Nodes\/second *: *\([0-9]*\).*/\1/p' "$tmp/s_search")
  s_nps=$(max "$nps" "$s_nps")
done
s_bench_nodes=$(sed -n 's/^Nodes searched *: *\([0-9]*\).*/\1/p' "$tmp/s_search")

echo "search bench"
echo "  orrendal  : orrendal-bench search (depth 8, $(($(wc -l <"$tmp/o_search") - 1)) positions): $o_nps nps"
echo "  stockfish : stockfish bench 16 1 13 default depth ($s_bench_nodes nodes): $s_nps nps"
echo "  ratio orrendal/stockfish nps: $(ratio "$o_nps" "$s_nps")"
echo "  node signature: $signature"

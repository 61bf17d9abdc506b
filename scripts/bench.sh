#!/usr/bin/env bash
# Measures orrendal-bench in one run against the build of an earlier commit (BASE, by default the
# previous one) and against Debian's stockfish: search nodes per second in pairs run side by side
# (the median of the ratios, with both node signatures), perft 6 counted in bulk against stockfish's
# `go perft 6`, and the full form that makes every leaf against the earlier build's perft 6.
# PAIRS=n sets the number of pairs (default 5). It measures the profile-guided build of
# scripts/build-pgo.sh, as scripts/run.sh runs it; PGO=0 measures the plain Release build instead.
# "scripts/bench.sh micro [flags]" runs the Google Benchmark micro-benchmarks instead.
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=${PAIRS:-5}
jobs=${JOBS:-$(nproc)}
base=${BASE:-HEAD~1}

if [ "${PGO:-1}" = "1" ]; then
  # The compiler that scripts/build-pgo.sh prefers, so that the figures are those of scripts/run.sh.
  scripts/deps.sh fast >&2
  dir=$(scripts/build-pgo.sh build-bench-pgo | tail -1)
else
  dir=build-bench
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF -DORRENDAL_PGO=off >/dev/null
  cmake --build "$dir" --target orrendal-bench -j"$jobs" >/dev/null
fi
bench="$dir/orrendal-bench"

if [ "${1:-}" = "micro" ]; then
  shift
  exec "$bench" micro "$@"
fi

# The earlier commit's plain Release build, kept per commit so that a second run reuses it.
base_hash=$(git rev-parse --short "$base")
base_root=build-bench-base/$base_hash
if [ ! -x "$base_root/build/orrendal-bench" ]; then
  rm -rf "$base_root"
  mkdir -p "$base_root/src"
  git archive "$base_hash" | tar -x -C "$base_root/src"
  cmake -S "$base_root/src" -B "$base_root/build" -DCMAKE_BUILD_TYPE=Release -DORRENDAL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$base_root/build" --target orrendal-bench -j"$jobs" >/dev/null
fi
old="$base_root/build/orrendal-bench"

scripts/deps.sh bench >&2
stockfish=$(command -v stockfish || echo /usr/games/stockfish)

now_ns() { date +%s%N; }
# Seconds between two nanosecond stamps.
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Wall time of one command in seconds, its output in $tmp/out.
timed() {
  local t0 t1
  t0=$(now_ns)
  "$@" >"$tmp/out" 2>&1
  t1=$(now_ns)
  seconds "$t0" "$t1"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "this build: $dir ($(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' with changes')); earlier: $base_hash"
echo "stockfish: $("$stockfish" quit 2>/dev/null | head -1)"
echo "pairs per measurement: $pairs (median ratio)"
echo

# Search: the two builds of a pair run at the same time, so that both meet the same load.
search_ratios=() sf_ratios=() new_sig="" old_sig=""
for ((i = 0; i < pairs; i++)); do
  "$bench" search >"$tmp/new_search" &
  "$old" search >"$tmp/old_search" &
  wait
  line=$(tail -1 "$tmp/new_search")
  new_sig=$(echo "$line" | sed -n 's/^bench: \([0-9]*\) nodes, .*/\1/p')
  new_nps=$(echo "$line" | sed -n 's/.* \([0-9]*\) nps$/\1/p')
  line=$(tail -1 "$tmp/old_search")
  old_sig=$(echo "$line" | sed -n 's/^bench: \([0-9]*\) nodes, .*/\1/p')
  old_nps=$(echo "$line" | sed -n 's/.* \([0-9]*\) nps$/\1/p')
  "$stockfish" bench 16 1 13 default depth >/dev/null 2>"$tmp/s_search"
  sf_nps=$(sed -n 's/^Nodes\/second *: *\([0-9]*\).*/\1/p' "$tmp/s_search")
  search_ratios+=("$(ratio "$new_nps" "$old_nps")")
  sf_ratios+=("$(ratio "$new_nps" "$sf_nps")")
  echo "  pair $((i + 1)): this $new_nps nps, earlier $old_nps nps, stockfish $sf_nps nps"
done
echo "search bench (orrendal-bench search, depth 8; stockfish bench 16 1 13 default depth)"
echo "  node signature: this $new_sig, earlier $old_sig$([ "$new_sig" = "$old_sig" ] || echo '  WARNING: they differ')"
echo "  nps ratio this/earlier: $(printf '%s\n' "${search_ratios[@]}" | median)"
echo "  nps ratio this/stockfish: $(printf '%s\n' "${sf_ratios[@]}" | median)"
echo

# Perft 6: whole processes; stockfish's start-up (it loads its network) is part of its time.
bulk_ratios=() full_ratios=() counts=""
for ((i = 0; i < pairs; i++)); do
  t_bulk=$(timed "$bench" perft 6)
  counts="$counts $(sed -n 's/^perft 6: \([0-9]*\) nodes.*/\1/p' "$tmp/out")"
  t_full=$(timed "$bench" perft 6 --full)
  counts="$counts $(sed -n 's/^perft 6: \([0-9]*\) nodes.*/\1/p' "$tmp/out")"
  t_old=$(timed "$old" perft 6)
  t_sf=$(echo "go perft 6" | timed "$stockfish")
  counts="$counts $(sed -n 's/^Nodes searched: \([0-9]*\).*/\1/p' "$tmp/out")"
  bulk_ratios+=("$(ratio "$t_bulk" "$t_sf")")
  full_ratios+=("$(ratio "$t_full" "$t_old")")
  echo "  pair $((i + 1)): bulk $t_bulk s, full $t_full s, earlier $t_old s, stockfish $t_sf s"
done
echo "perft 6 from the start"
echo "  leaf counts: $(echo $counts | tr ' ' '\n' | sort -u | tr '\n' ' ')"
echo "  time ratio bulk/stockfish: $(printf '%s\n' "${bulk_ratios[@]}" | median)"
echo "  time ratio full (every leaf made) / earlier perft (its last ply counted from the legal list): $(printf '%s\n' "${full_ratios[@]}" | median)"

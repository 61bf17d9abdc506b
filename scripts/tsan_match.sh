#!/usr/bin/env bash
# The ThreadSanitizer build of orrendal-uci (build-tsan, made here if missing) in games at Threads 4
# in the strong style against the plain build (build), with orrendal-match. A TSan report ends the
# engine with status 66 (halt_on_error), which the match counts as a crash; the reports go to
# measure/tsan-logs/tsan.PID (OUT=DIR for another folder). Passes with no crash and no report.
#   scripts/tsan_match.sh [GAMES] [TSAN_CPUS] [PLAIN_CPU]     20 games, cores 0-3 and 4 by default
#   TC=5+0.05 THREADS=4
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-20}
tsan_cpus=${2:-0-3}
plain_cpu=${3:-4}
tc=${TC:-5+0.05}
threads=${THREADS:-4}
if [ ! -x build-tsan/orrendal-uci ]; then
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORRENDAL_SANITIZE=thread -DORRENDAL_BUILD_TESTS=OFF >/dev/null
  cmake --build build-tsan --target orrendal-uci -j"${JOBS:-6}" >/dev/null
fi
out=${OUT:-measure}
mkdir -p "$out"
logs=$(cd "$out" && pwd)/tsan-logs
rm -rf "$logs" && mkdir -p "$logs"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 log_path=$logs/tsan"
build/orrendal-match --engine "taskset -c $tsan_cpus $PWD/build-tsan/orrendal-uci" --name tsan \
    --option Threads="$threads" --option Style=strong \
    --engine "taskset -c $plain_cpu $PWD/build/orrendal-uci" --name plain \
    --games "$games" --tc "$tc" --concurrency 1 --pgn "$out/tsan.pgn" | tee "$out/tsan-match.txt" | tail -8
reports=$(cat "$logs"/tsan.* 2>/dev/null | grep -c "WARNING: ThreadSanitizer" || true)
crashes=$(awk '$1 == "tsan" && $2 ~ /\// {print $8}' "$out/tsan-match.txt")
echo "ThreadSanitizer reports: $reports (logs in $logs), crashes of the TSan build: ${crashes:-?}"
[ "$reports" = 0 ] && [ "${crashes:-1}" = 0 ]

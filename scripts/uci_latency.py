#!/usr/bin/env python3
"""Measures orrendal-uci's answers while it searches, and its bench speed against orrendal-bench.

    scripts/uci_latency.py --uci build/orrendal-uci --bench build/orrendal-bench [--tries 200] \
        [--reference /usr/games/stockfish]

stop -> bestmove: a go infinite from the start position, stopped after a random 20-100 ms;
isready -> readyok: asked during one long go infinite. Both are round trips through the pipes,
timed here, so they include this script's own reading and every wait for a processor on a busy
machine: --reference runs the same two measurements on another UCI engine in the same run. Then `orrendal-uci bench` and
`orrendal-bench search` run in turn (RUNS times each) and their nodes per second are compared.
A benchmark, not a test: it prints figures and fails only when an answer does not come.
"""
import argparse
import random
import re
import statistics
import subprocess
import sys
import time


class Engine:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0)

    def send(self, line):
        self.proc.stdin.write(line.encode() + b"\n")

    def until(self, prefix):
        while True:
            line = self.proc.stdout.readline()
            if not line:
                sys.exit("the engine ended while waiting for " + prefix)
            if line.startswith(prefix.encode()):
                return line

    def close(self):
        self.send("quit")
        self.proc.wait(30)


def figures(name, millis):
    print("%-22s median %.2f ms, max %.2f ms over %d tries" % (
        name, statistics.median(millis), max(millis), len(millis)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--uci", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--tries", type=int, default=200)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--reference", help="another UCI engine measured the same way")
    args = parser.parse_args()
    for engine in [args.uci] + ([args.reference] if args.reference else []):
        print(engine)
        answers(engine, args.tries)
    speed(args.uci, args.bench, args.runs)


def answers(path, tries):
    e = Engine(path)
    e.send("uci")
    e.until("uciok")
    stops = []
    for _ in range(tries):
        e.send("position startpos")
        e.send("go infinite")
        time.sleep(random.uniform(0.02, 0.1))
        start = time.perf_counter()
        e.send("stop")
        e.until("bestmove")
        stops.append((time.perf_counter() - start) * 1000)
    readies = []
    e.send("go infinite")
    e.until("info depth 5")
    for _ in range(tries):
        start = time.perf_counter()
        e.send("isready")
        e.until("readyok")
        readies.append((time.perf_counter() - start) * 1000)
        time.sleep(random.uniform(0.005, 0.02))
    e.send("stop")
    e.until("bestmove")
    e.close()
    figures("stop -> bestmove", stops)
    figures("isready -> readyok", readies)


def speed(uci, bench, runs):
    uci_nps, bench_nps = [], []
    for _ in range(runs):
        out = subprocess.run([uci, "bench"], stdout=subprocess.PIPE, check=True).stdout.decode()
        uci_nps.append(int(re.search(r"Nodes/second: (\d+)", out).group(1)))
        nodes = re.search(r"Nodes searched: (\d+)", out).group(1)
        out = subprocess.run([bench, "search"], stdout=subprocess.PIPE, check=True).stdout.decode()
        m = re.search(r"bench: (\d+) nodes, \S+ s, (\d+) nps", out)
        bench_nps.append(int(m.group(2)))
        if m.group(1) != nodes:
            sys.exit("node totals differ: orrendal-uci %s, orrendal-bench %s" % (nodes, m.group(1)))
    print("bench nodes %s; nodes/s orrendal-uci bench %s, orrendal-bench search %s (best %.3f)" % (
        nodes, uci_nps, bench_nps, max(uci_nps) / max(bench_nps)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Measures how fast Orrendal answers under its xboard front end, through its real pipes.

    scripts/latency.py [--orrendal build/orrendal] [--tries 200]

Three figures, each as median and maximum in milliseconds:
  ping   the round trip of "ping N" to "pong N";
  move   the round trip of "time", "otim" and a move, sent together as xboard sends them, to the
         engine's "move ..." at depth 1;
  limit  how late a move comes after the hard limit of its search: the engine is given a
         clock that plans a maximum of 100 ms on the last move of a period, from middlegame
         positions where a search takes longer than that; the figure is the answer's time less
         the planned maximum. The safety margin of the time allocation has to cover it.
"""
import argparse
import os
import select
import statistics
import subprocess
import sys
import time

POSITIONS = [
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/2P2N1P/PPB2PP1/RNBQR1K1 w - - 1 12",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 11",
]
LIMIT_MILLIS = 100


class Engine:
    def __init__(self, exe):
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0)
        self.buffer = b""

    def send(self, text):
        self.proc.stdin.write(text.encode())

    def expect(self, prefix, timeout=30):
        """Reads lines until one begins with prefix; returns that line and the moment it came."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                if line.decode().startswith(prefix):
                    return line.decode(), time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                sys.exit("no line beginning with %r in time" % prefix)
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                sys.exit("the engine ended before %r" % prefix)
            self.buffer += chunk

    def sync(self, n):
        self.send("ping %d\n" % n)
        self.expect("pong %d" % n)

    def quit(self):
        self.send("quit\n")
        self.proc.wait(timeout=10)


def summary(name, millis):
    return "%-6s median %7.2f ms   max %7.2f ms   (%d tries)" % (
        name, statistics.median(millis), max(millis), len(millis))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--orrendal", default=os.path.join(root, "build", "orrendal"))
    parser.add_argument("--tries", type=int, default=200)
    parser.add_argument("--limit-tries", type=int, default=40)
    args = parser.parse_args()

    engine = Engine(args.orrendal)
    engine.send("xboard\nprotover 2\n")
    engine.expect("feature done=1")
    engine.send("easy\nnopost\n")
    engine.sync(0)

    pings = []
    for n in range(1, args.tries + 1):
        start = time.monotonic()
        engine.send("ping %d\n" % n)
        _, at = engine.expect("pong %d" % n)
        pings.append((at - start) * 1000)

    moves = []
    for n in range(args.tries):
        engine.send("new\nsd 1\n")
        engine.sync(n)
        start = time.monotonic()
        engine.send("time 30000\notim 30000\nusermove e2e4\n")
        _, at = engine.expect("move ")
        moves.append((at - start) * 1000)

    # level 1: every move is the last of its period, so the plan is the clock less the margin.
    overruns = []
    engine.send("sd 64\n")
    for n in range(args.limit_tries):
        fen = POSITIONS[n % len(POSITIONS)]
        engine.send("new\nforce\nsetboard %s\nlevel 1 1 0\n" % fen)
        engine.sync(n)
        centis = (LIMIT_MILLIS + 50) // 10
        start = time.monotonic()
        engine.send("time %d\notim 30000\ngo\n" % centis)
        _, at = engine.expect("move ")
        overruns.append((at - start) * 1000 - LIMIT_MILLIS)
    engine.quit()

    print(summary("ping", pings))
    print(summary("move", moves))
    print(summary("limit", overruns))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes tests/data/openings-match.epd: many distinct, balanced openings of 8 to 12 plies.

The short list of named openings (scripts/make_openings.py) runs out after a few dozen game pairs;
a match of thousands of games needs hundreds of starting positions. Each line here is grown from
the start position by Debian's stockfish: at every ply a move is drawn at random among its best
few moves at a low depth (those within a small margin of the best), so the lines look like play
rather than noise. The final position is scored at a higher depth and kept when it is within
50 centipawns of equal, no mate in sight, and its placement, side and rights are not already in
the file. The random generator is seeded, and every worker draws its lines from its own seed, so
the same command writes the same file.
    scripts/make_match_openings.py [--count 1000] [--jobs 4] [--seed 1] [--stockfish PATH]
                                   [--out tests/data/openings-match.epd]
"""
import argparse
import multiprocessing
import os
import random
import re
import subprocess
import sys

LIMIT_CP = 50
PICK_DEPTH = 8
PICK_LINES = 5
PICK_MARGIN_CP = 40
CHECK_DEPTH = 14
MIN_PLIES, MAX_PLIES = 8, 12


class Stockfish:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     universal_newlines=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 16")

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def wait(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish quit")
            lines.append(line.rstrip("\n"))
            if line.startswith(prefix):
                return lines

    def fen(self, moves):
        self.send("position startpos moves " + " ".join(moves))
        self.send("d")
        for line in self.wait("Checkers"):
            if line.startswith("Fen: "):
                return line[5:].strip()
        raise RuntimeError("no FEN")

    def search(self, moves, depth, lines):
        """{multipv index: (score for the side to move, first move)} at the given depth."""
        self.send("setoption name MultiPV value %d" % lines)
        self.send("position startpos moves " + " ".join(moves))
        self.send("go depth %d" % depth)
        found = {}
        for line in self.wait("bestmove"):
            m = re.search(r"\bdepth (\d+) .*\bmultipv (\d+) score (cp|mate) (-?\d+).* pv (\S+)", line)
            if m and int(m.group(1)) == depth:
                value = int(m.group(4))
                score = value if m.group(3) == "cp" else (100000 if value > 0 else -100000)
                found[int(m.group(2))] = (score, m.group(5))
        return found

    def quit(self):
        self.send("quit")
        self.proc.wait()


def grow(engine, rng):
    """One line of moves, or None when the engine finds no balanced continuation."""
    plies = rng.randint(MIN_PLIES, MAX_PLIES)
    moves = []
    for _ in range(plies):
        found = engine.search(moves, PICK_DEPTH, PICK_LINES)
        if not found:
            return None
        best = max(score for score, _ in found.values())
        choices = sorted(move for score, move in found.values() if score >= best - PICK_MARGIN_CP)
        moves.append(rng.choice(choices))
    return moves


def worker(job):
    path, seed, wanted = job
    rng = random.Random(seed)
    engine = Stockfish(path)
    kept = []
    tries = 0
    while len(kept) < wanted and tries < wanted * 4:
        tries += 1
        moves = grow(engine, rng)
        if moves is None:
            continue
        fen = engine.fen(moves)
        found = engine.search(moves, CHECK_DEPTH, 1)
        score = found.get(1, (None,))[0]
        if score is not None and abs(score) <= LIMIT_CP:
            kept.append((fen, score, " ".join(moves)))
    engine.quit()
    return kept


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default=os.path.join(root, "tests", "data", "openings-match.epd"))
    args = parser.parse_args()
    # Each worker asks for a share with some to spare: duplicates are dropped below.
    share = (args.count * 5 // 4) // args.jobs + 1
    jobs = [(args.stockfish, args.seed * 1000 + i, share) for i in range(args.jobs)]
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(worker, jobs)
    seen = set()
    lines = []
    for kept in results:
        for fen, score, moves in kept:
            # Placement, side, castling and en passant: the clocks do not make a position new.
            key = " ".join(fen.split()[:4])
            if key in seen:
                continue
            seen.add(key)
            lines.append(fen)
    lines = lines[:args.count]
    with open(args.out, "w") as f:
        f.write("".join(fen + "\n" for fen in lines))
    print("%d openings written to %s" % (len(lines), args.out))
    return 0 if len(lines) == args.count else 1


if __name__ == "__main__":
    sys.exit(main())

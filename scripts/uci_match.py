#!/usr/bin/env python3
"""Plays orrendal-uci against another UCI engine at a fixed time per move and times every move.

    scripts/uci_match.py --engine build/orrendal-uci --opponent /usr/games/stockfish \\
        --opponent-option "Skill Level=0" --games 10 --movetime 100 [--min-ms 85 --max-ms 105]

Each move is asked for with "position fen F moves ..." and "go movetime T", and timed from the
moment the go is written to the moment its bestmove is read, as a match runner's clock sees it.
A third engine, the referee (--referee, Debian's stockfish by default), knows the rules: before
every move it lists the legal moves ("go perft 1"), so that an illegal move, mate, stalemate, a
threefold repetition and the fifty-move rule end the game; a game still going at --max-plies is
a draw. Games 2k and 2k+1 start from line k of --openings (tests/data/openings.epd), with
orrendal-uci white in the first and black in the second. --engine-cpu and --opponent-cpu pin
each engine to cores of its own (taskset -c; orrendal-uci's search and its deadline watcher are
two threads, so two cores keep the watcher from waiting for the search).

It prints one line per game and the distribution of orrendal-uci's move times (percentiles and
a histogram in 5 ms bins), of all moves and apart of those whose search ended by itself before
the movetime (Stop On Mate at a mate found, whose last info line scores it, or a small tree
searched to the greatest depth); the exit status is 1 when a move was illegal, an engine failed, or a move ended by the
movetime took less than --min-ms or more than --max-ms. A measurement for people, not a CI
test: on a loaded machine the times spread.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The deepest iteration of orrendal-uci's search.
MAX_DEPTH = 64


class Engine:
    def __init__(self, command, cpu=None, options=()):
        args = (["taskset", "-c", str(cpu)] if cpu is not None else []) + command
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.name = os.path.basename(command[0])
        self.send("uci")
        for line in self.until("uciok"):
            if line.startswith("id name "):
                self.name = line[8:]
        for option in options:
            name, _, value = option.partition("=")
            self.send("setoption name %s value %s" % (name, value))
        self.ready()

    def send(self, line):
        self.proc.stdin.write(line.encode() + b"\n")

    def line(self):
        raw = self.proc.stdout.readline()
        if not raw:
            raise RuntimeError("%s ended" % self.name)
        return raw.decode("latin-1").rstrip("\r\n")

    def until(self, prefix):
        """The lines up to and including the first that starts with prefix."""
        lines = []
        while True:
            lines.append(self.line())
            if lines[-1].startswith(prefix):
                return lines

    def ready(self):
        self.send("isready")
        self.until("readyok")

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(30)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()


class Referee(Engine):
    def legal_moves(self, fen, moves):
        self.send("position fen %s moves %s" % (fen, " ".join(moves)) if moves else "position fen " + fen)
        self.send("go perft 1")
        return [line.split(":")[0] for line in self.until("Nodes searched") if line.endswith(": 1")]

    def board(self):
        """The FEN of the last position and whether its side to move is in check."""
        self.send("d")
        lines = self.until("Checkers:")
        fen = next(line[5:] for line in lines if line.startswith("Fen: "))
        return fen, lines[-1].strip() != "Checkers:"


def play(engine, opponent, referee, fen, engine_white, movetime, max_plies, times):
    """Plays one game; returns its result ("1-0", "0-1", "1/2-1/2") and how it ended."""
    for e in (engine, opponent):
        e.send("ucinewgame")
        e.ready()
    moves = []
    seen = {}
    white_to_move = fen.split()[1] == "w"
    while True:
        legal = referee.legal_moves(fen, moves)
        position, checked = referee.board()
        fields = position.split()
        key = " ".join(fields[:4])
        seen[key] = seen.get(key, 0) + 1
        if not legal:
            if not checked:
                return "1/2-1/2", "stalemate"
            return ("0-1" if white_to_move else "1-0"), "mate"
        if seen[key] >= 3:
            return "1/2-1/2", "threefold repetition"
        if int(fields[4]) >= 100:
            return "1/2-1/2", "fifty moves"
        if len(moves) >= max_plies:
            return "1/2-1/2", "adjudicated at %d plies" % max_plies
        mover = engine if white_to_move == engine_white else opponent
        mover.send("position fen %s moves %s" % (fen, " ".join(moves)) if moves else "position fen " + fen)
        mover.ready()
        started = time.monotonic()
        mover.send("go movetime %d" % movetime)
        lines = mover.until("bestmove")
        elapsed = (time.monotonic() - started) * 1000
        answer = lines[-1]
        if mover is engine:
            # A search may end before the movetime by itself: Stop On Mate ends it at the mate it
            # finds, and a small tree is searched to the greatest depth.
            infos = [line.split() for line in lines if line.startswith("info depth ") and " score " in line]
            last = infos[-1] if infos else ["info", "depth", "0", "score", "cp", "0"]
            score = last.index("score")
            own_end = (last[score + 1] == "mate" and not last[score + 2].startswith("-")) or int(last[2]) >= MAX_DEPTH
            times.append((elapsed, own_end))
        move = answer.split()[1] if len(answer.split()) > 1 else "(none)"
        if move not in legal:
            return ("0-1" if white_to_move else "1-0"), "%s played the illegal move %s" % (mover.name, move)
        moves.append(move)
        white_to_move = not white_to_move


def percentile(sorted_values, share):
    return sorted_values[min(len(sorted_values) - 1, int(share * len(sorted_values)))]


def distribution(title, values, movetime):
    ordered = sorted(values)
    if not ordered:
        print("%s: none" % title)
        return
    print("%s: %d moves at movetime %d: min %.1f, 1%% %.1f, median %.1f, 99%% %.1f, max %.1f ms, mean %.1f ms" % (
        title, len(ordered), movetime, ordered[0], percentile(ordered, 0.01), statistics.median(ordered),
        percentile(ordered, 0.99), ordered[-1], statistics.mean(ordered)))
    bins = {}
    for t in ordered:
        low = int(t // 5) * 5
        bins[low] = bins.get(low, 0) + 1
    for low in sorted(bins):
        print("  %3d-%3d ms: %5d" % (low, low + 5, bins[low]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--engine", required=True, help="orrendal-uci")
    parser.add_argument("--engine-option", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--opponent", default="/usr/games/stockfish")
    parser.add_argument("--opponent-option", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--referee", default="/usr/games/stockfish")
    parser.add_argument("--games", type=int, default=10)
    parser.add_argument("--movetime", type=int, default=100)
    parser.add_argument("--min-ms", type=float, default=85)
    parser.add_argument("--max-ms", type=float, default=105)
    parser.add_argument("--max-plies", type=int, default=200)
    parser.add_argument("--openings", default=os.path.join(HERE, os.pardir, "tests", "data", "openings.epd"))
    parser.add_argument("--start", type=int, default=0, help="the first opening, counted from 0")
    parser.add_argument("--engine-cpu", help="cores for orrendal-uci, as taskset -c takes them")
    parser.add_argument("--opponent-cpu", help="cores for the opponent")
    args = parser.parse_args()

    with open(args.openings) as f:
        openings = [" ".join(line.split()[:4]) + " 0 1" for line in f if line.strip()]
    engine = Engine([os.path.abspath(args.engine)], args.engine_cpu, args.engine_option)
    opponent = Engine([args.opponent], args.opponent_cpu, args.opponent_option)
    referee = Referee([args.referee])
    times, failed, score = [], False, 0.0
    try:
        for game in range(args.games):
            fen = openings[(args.start + game // 2) % len(openings)]
            engine_white = game % 2 == 0
            before = len(times)
            result, how = play(engine, opponent, referee, fen, engine_white, args.movetime, args.max_plies, times)
            points = {"1-0": 1.0, "0-1": 0.0}.get(result, 0.5)
            score += points if engine_white else 1 - points
            failed = failed or "illegal" in how
            own = [t for t, _ in times[before:]]
            white, black = (engine.name, opponent.name) if engine_white else (opponent.name, engine.name)
            print("game %d: %s - %s %s (%s), %d moves of %s in %.1f-%.1f ms" % (
                game + 1, white, black, result, how, len(own), engine.name, min(own, default=0),
                max(own, default=0)), flush=True)
    finally:
        for e in (engine, opponent, referee):
            e.close()

    print("%s scored %.1f of %d" % (engine.name, score, args.games))
    distribution("all", [t for t, _ in times], args.movetime)
    searched = [t for t, mate in times if not mate]
    distribution("ended by the movetime", searched, args.movetime)
    distribution("ended by the search itself (a mate found, the greatest depth)", [t for t, mate in times if mate],
                 args.movetime)
    outside = [t for t in searched if t < args.min_ms or t > args.max_ms]
    print("%d moves ended by the movetime outside %g-%g ms" % (len(outside), args.min_ms, args.max_ms))
    return 1 if failed or outside else 0


if __name__ == "__main__":
    sys.exit(main())

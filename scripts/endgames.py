#!/usr/bin/env python3
"""Plays the starts of tests/data/endgames.epd (KQK, KRK, KBNK; scripts/make_endgames.py writes
them) with orrendal-match: orrendal-uci against Debian's stockfish on one thread. orrendal-match
plays every start twice with the colours swapped, so orrendal-uci has the pieces in one game of each
pair and defends in the other (stockfish's mates there are the yardstick). Every game where
orrendal-uci has the pieces must end in its mate within the fifty-move rule.

    scripts/endgames.py --cpus 0-3 --concurrency 2          # 10 s + 0.1 s, PGN in measure/endgames.pgn
    scripts/endgames.py --tc 30+0.3 --option Threads=1 --pgn eg.pgn

Prints a line per start (result, the moves the mate took, how the game ended), the PGN of any game
orrendal-uci did not win with the pieces, and a summary; exit status 1 unless it won them all.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def games(text):
    out = []
    for chunk in re.split(r"\n(?=\[Event )", text.strip()):
        tags = dict(re.findall(r'^\[(\w+) "((?:[^"\\]|\\.)*)"\]$', chunk, re.M))
        body = chunk.split("\n\n", 1)[1] if "\n\n" in chunk else ""
        reason = re.findall(r"\{([^}]*)\}", body)
        out.append({"tags": tags, "pgn": chunk, "reason": " ".join(reason[-1].split()) if reason else ""})
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--match", default=os.path.join(ROOT, "build", "orrendal-match"))
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "orrendal-uci"))
    parser.add_argument("--option", action="append", default=[], help="orrendal-uci's NAME=VALUE")
    parser.add_argument("--defender", default="/usr/games/stockfish")
    parser.add_argument("--openings", default=os.path.join(ROOT, "tests", "data", "endgames.epd"))
    parser.add_argument("--tc", default="10+0.1")
    parser.add_argument("--concurrency", type=int, default=1)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--pgn", default=os.path.join("measure", "endgames.pgn"))
    args = parser.parse_args()

    os.makedirs(os.path.dirname(args.pgn) or ".", exist_ok=True)
    ids = {}
    for line in open(args.openings):
        if line.strip():
            m = re.search(r'id "([^"]*)"', line)
            ids[" ".join(line.split()[:4])] = m.group(1) if m else line.split()[0]
    command = [args.match, "--engine", args.engine, "--name", "orrendal"]
    for o in args.option:
        command += ["--option", o]
    command += ["--engine", args.defender, "--name", "stockfish", "--option", "Threads=1",
                "--games", str(2 * len(ids)), "--tc", args.tc, "--openings", args.openings,
                "--concurrency", str(args.concurrency), "--pgn", args.pgn]
    if args.cpus:
        command += ["--cpus", args.cpus]
    print(" ".join(command), flush=True)
    status = subprocess.run(command, stdout=subprocess.DEVNULL).returncode
    if status != 0:
        print("orrendal-match ended with status %d" % status)

    won = {}
    reference = {}
    failed = []
    for g in games(open(args.pgn).read()):
        t = g["tags"]
        key = " ".join(t.get("FEN", "").split()[:4])
        strong_white = key.split()[1] == "w"
        attacker = t["White"] if strong_white else t["Black"]
        win = t["Result"] == ("1-0" if strong_white else "0-1")
        plies = int(t.get("PlyCount", "0"))
        moves = (plies + 1) // 2
        if attacker == "orrendal":
            won[ids.get(key, key)] = (win, moves, g["reason"])
            if not win:
                failed.append(g["pgn"])
        else:
            reference[ids.get(key, key)] = (win, moves)
    wins = 0
    for name in sorted(won, key=lambda n: (n.split(".")[0] != "KQK", n.split(".")[0] != "KRK", n)):
        win, moves, reason = won[name]
        wins += win
        sf = reference.get(name)
        print("%-8s %s in %2d moves (%s)%s" % (name, "mate" if win else "NOT WON", moves, reason,
              "; stockfish with the pieces: %s in %d" % ("mate" if sf[0] else "not won", sf[1]) if sf else ""))
    for kind in ("KQK", "KRK", "KBNK"):
        mine = [m for n, (w, m, _) in won.items() if n.startswith(kind + ".") and w]
        theirs = [m for n, (w, m) in reference.items() if n.startswith(kind + ".") and w]
        if mine or theirs:
            print("%-5s orrendal-uci won %d of %d, moves to mate %s (mean %.1f); stockfish won %d, mean %.1f" % (
                kind, len(mine), sum(n.startswith(kind + ".") for n in won), sorted(mine),
                sum(mine) / max(len(mine), 1), len(theirs), sum(theirs) / max(len(theirs), 1)))
    for pgn in failed:
        print("\n" + pgn + "\n")
    print("orrendal-uci won %d of %d starts" % (wins, len(won)))
    return 0 if wins == len(ids) and len(won) == len(ids) else 1


if __name__ == "__main__":
    sys.exit(main())

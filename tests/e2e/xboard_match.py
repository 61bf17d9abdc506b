#!/usr/bin/env python3
"""Plays a match of Orrendal against fairymax under the real xboard on a virtual display.

Used by the end-to-end test (two short games) and on its own as a benchmark:
    tests/e2e/xboard_match.py --orrendal build/orrendal --games 10 --tc 2 --mps 40 --ponder off
It prints one line per game and a summary; the exit status is 1 when a game ended without a
legal result, when Orrendal answered a command with an error or an illegal-move line, or when
a sanitizer reported anything.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

XBOARD = "/usr/games/xboard"
FAIRYMAX = "/usr/games/fairymax"
LEGAL_RESULTS = ("1-0", "0-1", "1/2-1/2")
# Terminations that mean the game did not end by the rules (or by the clock) of chess.
BAD_REASON = re.compile(r"illegal|false|exit|crash|disconnect|abort|unexpected|error", re.I)
# What Orrendal must never say to xboard in a match.
BAD_REPLY = re.compile(r"^\d+ <first : (Error|Illegal move|tellusererror)")
SANITIZER = re.compile(r"Sanitizer|runtime error:")


def available():
    return (os.access(XBOARD, os.X_OK) and os.access(FAIRYMAX, os.X_OK)
            and shutil.which("xvfb-run") is not None)


def parse_games(pgn):
    games = []
    for block in re.split(r"\n(?=\[Event )", pgn.strip()):
        if not block.strip():
            continue
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', block, re.M))
        ending = re.search(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", block)
        games.append({
            "white": tags.get("White", "?"),
            "black": tags.get("Black", "?"),
            "result": tags.get("Result", "*"),
            "reason": ending.group(1) if ending else "",
            "plies": len(re.findall(r"(?<![\w.])(?:[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](?:=[QRBN])?|O-O(?:-O)?)[+#]?",
                                    re.sub(r"\{[^}]*\}", "", block.split("\n\n", 1)[-1]))),
        })
    return games


def play(orrendal, games=2, tc="1", mps=40, inc=0, ponder=True, engine_args=(), workdir=None,
         timeout=None):
    """Runs the match; returns a dict with the games, the protocol problems and xboard's output."""
    own = workdir is None
    workdir = workdir or tempfile.mkdtemp(prefix="orrendal-match-")
    debug = os.path.join(workdir, "debug.txt")
    pgn = os.path.join(workdir, "games.pgn")
    first = " ".join([os.path.abspath(orrendal)] + list(engine_args))
    command = [
        "xvfb-run", "-a", XBOARD, "-noGUI", "-popupExitMessage", "false",
        "-saveSettingsOnExit", "false", "-soundProgram", "",
        "-fcp", first, "-fd", workdir, "-scp", FAIRYMAX, "-sd", workdir,
        "-mg", str(games), "-mps", str(mps), "-tc", str(tc),
        "-ponderNextMove", "true" if ponder else "false", "-autoCallFlag", "true",
        "-debug", "-nameOfDebugFile", debug, "-saveGameFile", pgn,
    ]
    # Any increment, even 0, puts xboard into incremental mode, which ignores the moves per period.
    if inc > 0:
        command += ["-inc", str(inc)]
    try:
        proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, cwd=workdir)
        console = proc.stdout.decode("latin-1")
        with open(pgn, encoding="latin-1") as f:
            played = parse_games(f.read())
        with open(debug, encoding="latin-1") as f:
            log = f.read().splitlines()
    finally:
        if own:
            shutil.rmtree(workdir, ignore_errors=True)
    problems = [line for line in log if BAD_REPLY.match(line)]
    # A sanitizer report reaches either xboard's console or, through the engine's pipe, its log.
    problems += [line for line in console.splitlines() + log if SANITIZER.search(line)]
    for game in played:
        game["legal"] = game["result"] in LEGAL_RESULTS and not BAD_REASON.search(game["reason"])
    return {"games": played, "problems": problems, "console": console,
            "status": proc.returncode}


def score(games, name="Orrendal"):
    won = drawn = lost = 0
    for g in games:
        if g["result"] == "1/2-1/2":
            drawn += 1
        elif (g["result"] == "1-0") == g["white"].startswith(name):
            won += 1
        else:
            lost += 1
    return won, drawn, lost


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--orrendal", required=True)
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--tc", default="1", help="minutes, or m:ss, per period")
    parser.add_argument("--mps", type=int, default=40, help="moves per period, 0 for the game")
    parser.add_argument("--inc", type=int, default=0, help="seconds added per move")
    parser.add_argument("--ponder", choices=("on", "off"), default="on")
    parser.add_argument("--engine-args", default="", help="options for Orrendal, e.g. '-t 256k'")
    parser.add_argument("--keep", help="directory to keep the debug log and the games in")
    args = parser.parse_args()
    if not available():
        print("xboard, fairymax or xvfb-run is missing (scripts/deps.sh full installs them)")
        return 2
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    match = play(args.orrendal, args.games, args.tc, args.mps, args.inc, args.ponder == "on",
                 args.engine_args.split(), args.keep)
    for n, g in enumerate(match["games"], 1):
        print("game %d: %s - %s %s {%s} %d plies%s" % (n, g["white"], g["black"], g["result"],
              g["reason"], g["plies"], "" if g["legal"] else "  <- not a legal ending"))
    won, drawn, lost = score(match["games"])
    print("Orrendal: +%d =%d -%d in %d games (tc %s, mps %d, inc %d, ponder %s)" % (
        won, drawn, lost, len(match["games"]), args.tc, args.mps, args.inc, args.ponder))
    for line in match["problems"]:
        print("problem: " + line)
    ok = (len(match["games"]) == args.games and all(g["legal"] for g in match["games"])
          and not match["problems"])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

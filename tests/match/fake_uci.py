#!/usr/bin/env python3
"""A UCI engine that knows no chess, for testing orrendal-match: it plays the moves it is given.

    fake_uci.py [--name NAME] [--game "m1 m2 ..."] [--score CP] [--fault KIND] [--ready N]

At a go it answers with the move of --game that follows the moves of the position command (the
same list serves both sides of a game), reporting --score when given. --fault makes every go go
wrong: "flag" never answers, "illegal" answers a1a1, "crash" exits. --ready N answers only the
first N isready of the process and then falls silent.
"""
import argparse
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", default="Fake")
    parser.add_argument("--game", default="")
    parser.add_argument("--score", type=int)
    parser.add_argument("--fault", choices=["flag", "illegal", "crash"])
    parser.add_argument("--ready", type=int)
    args = parser.parse_args()
    game = args.game.split()
    played = 0
    readies = 0

    def say(text):
        sys.stdout.write(text + "\n")
        sys.stdout.flush()

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "uci":
            say("id name " + args.name)
            say("id author nobody")
            say("uciok")
        elif words[0] == "isready":
            readies += 1
            if args.ready is None or readies <= args.ready:
                say("readyok")
        elif words[0] == "position":
            played = len(words) - words.index("moves") - 1 if "moves" in words else 0
        elif words[0] == "go":
            if args.fault == "crash":
                sys.exit(3)
            if args.fault == "flag":
                continue
            if args.score is not None:
                say("info depth 3 score cp %d pv x" % args.score)
            if args.fault == "illegal":
                say("bestmove a1a1")
            else:
                say("bestmove " + (game[played] if played < len(game) else "0000"))
        elif words[0] == "quit":
            return


if __name__ == "__main__":
    main()

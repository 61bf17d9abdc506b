#!/usr/bin/env python3
"""Writes tests/data/endgames.epd: random legal starts of KQK, KRK and KBNK (10 each by default),
seeded so that the same command gives the same file. In every start the side with the pieces is to
move, the kings do not touch, the lone king is not in check and stands next to none of the pieces
(so it can capture nothing); the side with the pieces alternates between white and black.

    scripts/make_endgames.py [--count 10] [--seed 31] [--output tests/data/endgames.epd]
"""
import argparse
import random

KING_STEPS = [(-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)]
KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
ROOK_RAYS = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_RAYS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def attacks(piece, square, occupied):
    """The squares a piece (upper-case letter) on square (file, rank) attacks, given the occupied ones."""
    f, r = square
    out = set()
    if piece in "KN":
        for df, dr in KING_STEPS if piece == "K" else KNIGHT_STEPS:
            if 0 <= f + df < 8 and 0 <= r + dr < 8:
                out.add((f + df, r + dr))
        return out
    rays = (ROOK_RAYS if piece == "R" else []) + (BISHOP_RAYS if piece == "B" else [])
    if piece == "Q":
        rays = ROOK_RAYS + BISHOP_RAYS
    for df, dr in rays:
        x, y = f + df, r + dr
        while 0 <= x < 8 and 0 <= y < 8:
            out.add((x, y))
            if (x, y) in occupied:
                break
            x, y = x + df, y + dr
    return out


def fen(pieces, strong_white):
    """pieces: {square: letter} with the strong side's letters upper-case and the lone king 'k'."""
    rows = []
    for r in range(7, -1, -1):
        row, empty = "", 0
        for f in range(8):
            p = pieces.get((f, r))
            if p is None:
                empty += 1
                continue
            if empty:
                row += str(empty)
                empty = 0
            row += p if strong_white else p.swapcase()
        rows.append(row + (str(empty) if empty else ""))
    return "/".join(rows) + (" w" if strong_white else " b") + " - - 0 1"


def start(rng, material):
    while True:
        squares = rng.sample([(f, r) for f in range(8) for r in range(8)], len(material) + 2)
        strong = dict(zip(squares[1:], ["K"] + list(material)))
        lone = squares[0]
        occupied = set(squares)
        if lone in attacks("K", squares[1], occupied):
            continue  # the kings touch
        if any(lone in attacks(p, s, occupied) for s, p in strong.items()):
            continue  # the lone king in check
        if any(s in attacks("K", lone, occupied) for s in strong):
            continue  # a piece the lone king could take
        pieces = dict(strong)
        pieces[lone] = "k"
        return pieces


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=10, help="starts of each ending")
    parser.add_argument("--seed", type=int, default=31)
    parser.add_argument("--output", default="tests/data/endgames.epd")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = []
    for name, material in (("KQK", "Q"), ("KRK", "R"), ("KBNK", "BN")):
        for i in range(args.count):
            strong_white = i % 2 == 0
            lines.append('%s id "%s.%02d";' % (" ".join(fen(start(rng, material), strong_white).split()[:4]),
                                              name, i + 1))
    with open(args.output, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

"""orrendal-uci sessions through the real binary: fixed replies compared whole, searches by their rules."""
import os
import re
import resource
import subprocess
import time
import unittest

import e2elib
from test_hostile_input import with_threads
from xboard_session import Session

HANDSHAKE = [
    "id name Orrendal 0.2.39",
    "id author the Orrendal developers",
    "option name Hash type spin default 24 min 1 max 16384",
    "option name Clear Hash type button",
    "option name Threads type spin default 1 min 1 max 1024",
    "option name Ponder type check default false",
    "option name MultiPV type spin default 1 min 1 max 256",
    "option name Move Overhead type spin default 50 min 0 max 5000",
    "option name Null Move Pruning type check default true",
    "option name Futility Pruning type check default true",
    "option name Stop On Mate type check default true",
    "option name UCI_AnalyseMode type check default false",
    "option name Style type combo default strong var classic var strong",
    "uciok",
]

AFTER_E4_E5_NF3 = """\
    a   b   c   d   e   f   g   h
  +---+---+---+---+---+---+---+---+
8 |*r*|*n*|*b*|*q*|*k*|*b*|*n*|*r*| 8    (black to move)
  +---+---+---+---+---+---+---+---+
7 |*p*|*p*|*p*|*p*|   |*p*|*p*|*p*| 7
  +---+---+---+---+---+---+---+---+
6 |   |   |   |   |   |   |   |   | 6
  +---+---+---+---+---+---+---+---+
5 |   |   |   |   |*p*|   |   |   | 5
  +---+---+---+---+---+---+---+---+
4 |   |   |   |   | P |   |   |   | 4
  +---+---+---+---+---+---+---+---+
3 |   |   |   |   |   | N |   |   | 3
  +---+---+---+---+---+---+---+---+
2 | P | P | P | P |   | P | P | P | 2
  +---+---+---+---+---+---+---+---+
1 | R | N | B | Q | K | B |   | R | 1
  +---+---+---+---+---+---+---+---+
    a   b   c   d   e   f   g   h""".split("\n")

# Every finished iteration and every new best root move of a fixed-depth search from 1. e4, with
# the two figures that depend on the clock written as N and T.
DEPTH_4_AFTER_E4 = """\
info depth 1 seldepth 1 multipv 1 score cp -10 nodes 2 nps N time T hashfull 0 pv a7a6
info depth 1 seldepth 1 multipv 1 score cp -9 nodes 4 nps N time T hashfull 0 pv a7a5
info depth 1 seldepth 2 multipv 1 score cp -8 nodes 9 nps N time T hashfull 0 pv c7c6
info depth 1 seldepth 2 multipv 1 score cp -7 nodes 11 nps N time T hashfull 0 pv c7c5
info depth 1 seldepth 2 multipv 1 score cp -5 nodes 13 nps N time T hashfull 0 pv d7d6
info depth 1 seldepth 2 multipv 1 score cp -1 nodes 15 nps N time T hashfull 0 pv d7d5
info depth 1 seldepth 2 multipv 1 score cp 0 nodes 18 nps N time T hashfull 0 pv e7e5
info depth 1 seldepth 2 multipv 1 score cp 0 nodes 28 nps N time T hashfull 0 pv e7e5
info depth 2 seldepth 3 multipv 1 score cp -10 nodes 65 nps N time T hashfull 0 pv e7e5 d2d4
info depth 2 seldepth 3 multipv 1 score cp -9 nodes 173 nps N time T hashfull 0 pv d7d5 b1c3
info depth 2 seldepth 3 multipv 1 score cp -9 nodes 202 nps N time T hashfull 0 pv d7d5 b1c3
info depth 3 seldepth 5 multipv 1 score cp -1 nodes 364 nps N time T hashfull 0 pv d7d5 b1c3 g8f6
info depth 3 seldepth 5 multipv 1 score cp 0 nodes 576 nps N time T hashfull 0 pv e7e5 d2d4 d7d5
info depth 3 seldepth 5 multipv 1 score cp 0 nodes 600 nps N time T hashfull 0 pv e7e5 d2d4 d7d5
info depth 4 seldepth 7 multipv 1 score cp -8 nodes 890 nps N time T hashfull 0 pv e7e5 d2d4 d7d5 b1c3
info depth 4 seldepth 7 multipv 1 score cp -8 nodes 1622 nps N time T hashfull 0 pv e7e5 d2d4 d7d5 b1c3
bestmove e7e5 ponder d2d4""".split("\n")

INFO = re.compile(r"info depth (\d+) seldepth \d+ multipv 1 score (cp -?\d+|mate -?\d+)(?: lowerbound| upperbound)? nodes (\d+) nps (\d+) time (\d+) "
                  r"hashfull (\d+)( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?")
BESTMOVE = r"bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)( ponder [a-h][1-8][a-h][1-8][qrbn]?)?"

BACK_RANK_MATE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"
MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10"


class Diagram:
    """The reply to d: the board's diagram, then the FEN given here."""
    def __init__(self, fen):
        self.fen = fen


def run(lines, args=(), timeout=120):
    data = "".join(line + "\n" for line in lines).encode()
    status, out, err = e2elib.run(list(args), stdin=data, timeout=timeout, binary=e2elib.ARGS.uci)
    return status, out.decode("latin-1").split("\n")[:-1], err


def normalised(line):
    return re.sub(r"nps \d+ time \d+", "nps N time T", line)


# The sessions whose replies are pinned byte for byte (or move for move) are those of the classic
# style, the search of orrendal; the default style searches otherwise.
CLASSIC = "setoption name Style value classic"


class Uci(Session):
    def __init__(self, style=None):
        super().__init__(binary=e2elib.ARGS.uci)
        if style:
            self.send("setoption name Style value " + style)

    def lines_until(self, pattern):
        """The lines up to and including the first one matching the pattern."""
        self.expect(pattern)
        return self.skipped() + [self.lines[self.cursor - 1].rstrip("\n")]

    def finish(self, test):
        test.assertEqual(self.quit(), 0)
        test.assertEqual(self.err, b"")


class FixedReplies(unittest.TestCase):
    def test_handshake_options_and_every_bad_input_reply(self):
        script = [
            ("uci", HANDSHAKE),
            ("isready", ["readyok"]),
            ("debug on", []), ("debug off", []),
            ("debug maybe", ["info string invalid debug mode: maybe"]),
            ("register later", []),
            ("setoption name Hash value 1", []),
            # A table size it cannot use is refused and leaves the table as it is (see the debug test).
            ("setoption name hash value 0", ["info string invalid value for hash: 0"]),
            ("setoption name Hash value 16385", ["info string invalid value for Hash: 16385"]),
            ("setoption name Hash value -1", ["info string invalid value for Hash: -1"]),
            ("setoption name Hash value 4G", ["info string invalid value for Hash: 4G"]),
            ("setoption name Hash value 99999999999999999999", ["info string invalid value for Hash: 99999999999999999999"]),
            ("setoption name Hash", ["info string missing value for Hash"]),
            ("setoption name Move Overhead value 100", []),
            ("setoption name MOVE OVERHEAD value x", ["info string invalid value for MOVE OVERHEAD: x"]),
            ("setoption name Ponder value maybe", ["info string invalid value for Ponder: maybe"]),
            ("setoption name Ponder value TRUE", []),
            ("setoption name Null Move Pruning", ["info string missing value for Null Move Pruning"]),
            ("setoption name futility pruning value false", []),
            ("setoption name Stop On Mate value true", []),
            ("setoption name Threads value 0", ["info string invalid value for Threads: 0"]),
            ("setoption name Threads value 1025", ["info string invalid value for Threads: 1025"]),
            ("setoption name Threads", ["info string missing value for Threads"]),
            ("setoption name Threads value 3", []),
            ("setoption name threads value 1", []),
            ("setoption name MultiPV value 0", ["info string invalid value for MultiPV: 0"]),
            ("setoption name MultiPV value 257", ["info string invalid value for MultiPV: 257"]),
            ("setoption name multipv value 256", []),
            ("setoption name MultiPV value 1", []),
            ("setoption name UCI_AnalyseMode value 1", ["info string invalid value for UCI_AnalyseMode: 1"]),
            ("setoption name UCI_AnalyseMode value true", []),
            ("setoption name Style value fastest", ["info string invalid value for Style: fastest"]),
            ("setoption name Style", ["info string missing value for Style"]),
            ("setoption name style value Classic", []),
            ("setoption name Style value classic", []),
            ("setoption name Foo value 1", ["info string unknown option: Foo"]),
            ("setoption value 3", ["info string invalid setoption: setoption value 3"]),
            ("setoption", ["info string invalid setoption: setoption"]),
            ("setoption name Clear Hash", []),
            ("ucinewgame", []),
            # An illegal move keeps the moves before it, and only them.
            ("position startpos moves e2e4 e7e5 g1f3 e8e6 b8c6", ["info string illegal move: e8e6"]),
            ("d", AFTER_E4_E5_NF3 + ["Fen: rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"]),
            # A position that cannot be read or loaded leaves none, never the one before it: go
            # answers 0000 for it at once.
            ("position fen 4k3/8/8/8/8/8/8/8 w - - 0 1", ["info string invalid position: white king missing"]),
            ("d", ["info string no position"]),
            ("go depth 3", ["info string no position", "bestmove 0000"]),
            ("go perft 1", ["info string no position"]),
            ("position startpos", []),
            ("position fen 4k3/8/8/8/8/8/8/K3R3 w - - 0 1",
             ["info string invalid position: opponent's king is checked"]),
            ("go wtime 1000 btime 1000", ["info string no position", "bestmove 0000"]),
            ("position startpos", []),
            ("position fen", ["info string invalid position: insufficient information"]),
            ("go", ["info string no position", "bestmove 0000"]),
            ("position startpos", []),
            ("position foo", ["info string invalid position command: position foo"]),
            ("go depth 1", ["info string no position", "bestmove 0000"]),
            ("position", ["info string invalid position command: position"]),
            ("position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1", ["info string invalid position: invalid side to move 'x'"]),
            # A castling right without its king or rook and an en-passant square that no pawn can
            # take on are dropped: the rest of the position stands.
            ("position startpos moves e2e4", []),
            ("position fen r3k3/8/8/8/8/8/8/4K2R w KQq - 0 1",
             ["info string castling rights dropped, their king or rook is missing: Q"]),
            ("d", Diagram("r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1")),
            ("position fen rn2k3/8/8/8/8/8/8/1R2K2R w KQkq e6 5 9",
             ["info string castling rights dropped, their king or rook is missing: Qk",
              "info string en-passant square dropped, no pawn can take on it: e6"]),
            ("d", Diagram("rn2k3/8/8/8/8/8/8/1R2K2R w Kq - 5 9")),
            ("position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", []),
            ("d", Diagram("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2")),
            ("position fen 4k3/8/8/8/8/8/8/4K3 w - x9",
             ["info string en-passant square dropped, no pawn can take on it: x9"]),
            ("d", Diagram("4k3/8/8/8/8/8/8/4K3 w - - 0 1")),
            ("position fen 4k3/8/8/8/8/8/8/4K3 w X - 0 1", ["info string invalid position: invalid castling right 'X'"]),
            ("d", ["info string no position"]),
            # Words after startpos or after the FEN that are not moves are reported and left out.
            ("position startpos e2e4", ["info string ignored after startpos: e2e4"]),
            ("d", Diagram("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")),
            ("position startpos e2e4 moves d2d4", ["info string ignored after startpos: e2e4"]),
            ("d", Diagram("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1")),
            ("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 e1g1 x", ["info string ignored after the FEN: e1g1 x"]),
            ("d", Diagram("4k3/8/8/8/8/8/8/4K2R w K - 0 1")),
            ("position fen 4k3/8/8/8/8/8/8/4K2R w K - zz 3 moves e1g1", ["info string ignored after the FEN: zz 3"]),
            ("d", Diagram("4k3/8/8/8/8/8/8/5RK1 b - - 1 1")),
            ("position fen 4k3/8/8/8/8/8/8/4K2R w - - 0 1 moves e1g1",
             ["info string illegal move: e1g1"]),
            ("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8d7 zz",
             ["info string illegal move: zz"]),
            ("d", Diagram("8/3k4/8/8/8/8/8/5RK1 w - - 2 2")),
            ("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8d7", []),
            ("go perft x", ["info string invalid perft depth: x"]),
            ("go perft 0", ["info string invalid perft depth: 0"]),
            ("go perft 1", ["f1a1: 1", "f1b1: 1", "f1c1: 1", "f1d1: 1", "f1e1: 1", "f1f2: 1", "f1f3: 1",
                            "f1f4: 1", "f1f5: 1", "f1f6: 1", "f1f7: 1", "f1f8: 1", "g1h1: 1", "g1f2: 1",
                            "g1g2: 1", "g1h2: 1", "", "Nodes searched: 16"]),
            ("go perft 3", ["f1a1: 136", "f1b1: 136", "f1c1: 85", "f1d1: 102", "f1e1: 85", "f1f2: 144",
                            "f1f3: 152", "f1f4: 152", "f1f5: 152", "f1f6: 95", "f1f7: 114", "f1f8: 95",
                            "g1h1: 128", "g1f2: 112", "g1g2: 168", "g1h2: 152", "", "Nodes searched: 2008"]),
            ("bench 0", ["info string invalid bench depth: 0"]),
            ("bench 3 x", ["info string invalid bench threads: x"]),
            ("bench 3 0", ["info string invalid bench threads: 0"]),
            ("bench 3 1025", ["info string invalid bench threads: 1025"]),
            ("bench 3 4 5", ["info string unknown command: bench 3 4 5"]),
            ("hello  world", ["info string unknown command: hello world"]),
            ("", []),
            ("isready", ["readyok"]),
        ]
        status, out, err = run([line for line, _ in script] + ["quit"])
        expected = []
        for line, replies in script:
            if isinstance(replies, Diagram):
                # The diagram as printed (one is tested in full above), with the FEN under it.
                replies = out[len(expected):len(expected) + 19] + ["Fen: " + replies.fen]
                black = replies[-1].split()[2] == "b"
                self.assertTrue(replies[2 if black else 16].endswith("(black to move)" if black else "(white to move)"),
                                replies)
            expected += replies
        self.assertEqual(out, expected)
        self.assertEqual(err, b"")
        self.assertEqual(status, 0)

    def test_an_offending_input_is_quoted_with_80_characters_at_most(self):
        script = [
            ("x" * 1000000, ["info string unknown command: " + "x" * 80 + "..."]),
            ("setoption name Hash value " + "9" * 1000, ["info string invalid value for Hash: " + "9" * 80 + "..."]),
            ("setoption name " + "Q" * 100, ["info string unknown option: " + "Q" * 80 + "..."]),
            ("position fen 4k3/8/8/8/8/8/8/4K3 " + "w" * 100,
             ["info string invalid position: invalid side to move '" + "w" * 58 + "..."]),
            ("position startpos " + "a" * 90 + " moves " + "b" * 90,
             ["info string ignored after startpos: " + "a" * 80 + "...", "info string illegal move: " + "b" * 80 + "..."]),
            ("debug " + "o" * 81, ["info string invalid debug mode: " + "o" * 80 + "..."]),
        ]
        status, out, err = run([line for line, _ in script] + ["quit"])
        self.assertEqual(out, [reply for _, replies in script for reply in replies])
        self.assertEqual((status, err), (0, b""))

    def test_fixed_depth_search_and_the_end_of_input(self):
        status, out, err = run(["position startpos moves e2e4", "go depth 4", "isready"])
        # The end of input is a quit: the search is stopped and still answered.
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        self.assertEqual(out.count("readyok"), 1)
        self.assertEqual(sum(1 for line in out if line.startswith("bestmove")), 1)
        # A last command without its line feed still counts.
        status, out, err = e2elib.run([], stdin=b"isready", timeout=60, binary=e2elib.ARGS.uci)
        self.assertEqual((status, out, err), (0, b"readyok\n", b""))
        s = Uci("classic")
        s.send("position startpos moves e2e4", "go depth 4")
        self.assertEqual([normalised(line) for line in s.lines_until(BESTMOVE)], DEPTH_4_AFTER_E4)
        # The same search again from the table it filled gives the same move.
        s.send("go depth 4")
        self.assertEqual(s.lines_until(BESTMOVE)[-1], "bestmove e7e5 ponder d2d4")
        s.finish(self)

    def test_thousands_of_moves_and_carriage_returns(self):
        shuffle = " ".join(["g1f3 g8f6 f3g1 f6g8"] * 1000)
        lines = ["position startpos moves " + shuffle + " e2e4", "d", "go depth 3"]
        s = Uci()
        s.send_raw("\r\n".join(lines).encode() + b"\r\n")
        s.expect("Fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2001")
        self.assertRegex(s.lines_until(BESTMOVE)[-2], r"info depth 3 .*")
        s.send_raw(b"isready\r")
        s.expect("readyok")
        s.finish(self)

    def test_a_position_without_moves_answers_0000(self):
        for fen, score in (("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "cp 30"),
                           ("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "mate 0")):
            s = Uci("classic")
            s.send("position fen " + fen, "go depth 5")
            lines = s.lines_until(BESTMOVE)
            self.assertEqual([normalised(line) for line in lines],
                             ["info depth 0 seldepth 0 multipv 1 score %s nodes 1 nps N time T hashfull 0" % score, "bestmove 0000"])
            s.finish(self)


# A fresh search of the back-rank mate that ends at the mate, as a search under a limit does.
BACK_RANK_SEARCH = """\
info depth 1 seldepth 1 multipv 1 score cp 513 nodes 2 nps N time T hashfull 0 pv f2f3
info depth 1 seldepth 1 multipv 1 score cp 514 nodes 4 nps N time T hashfull 0 pv f2f4
info depth 1 seldepth 1 multipv 1 score cp 514 nodes 22 nps N time T hashfull 0 pv f2f4
info depth 2 seldepth 2 multipv 1 score cp 510 nodes 32 nps N time T hashfull 0 pv f2f4 f7f5
info depth 2 seldepth 2 multipv 1 score mate 1 nodes 66 nps N time T hashfull 0 pv d1d8
info depth 2 seldepth 2 multipv 1 score mate 1 nodes 66 nps N time T hashfull 0 pv d1d8
bestmove d1d8""".split("\n")


class EveryGoIsAnswered(unittest.TestCase):
    def test_a_word_it_cannot_use_drops_only_itself(self):
        s = Uci("classic")
        cases = [
            ("go depth 0", ["info string invalid value for go depth: 0"], BACK_RANK_SEARCH),
            ("go nodes 0 mate 0", ["info string invalid value for go nodes: 0",
                                   "info string invalid value for go mate: 0"], BACK_RANK_SEARCH),
            ("go depth x", ["info string invalid value for go depth: x"], BACK_RANK_SEARCH),
            ("go movetime 1.5", ["info string invalid value for go movetime: 1.5"], BACK_RANK_SEARCH),
            ("go nodes 99999999999999999999", ["info string invalid value for go nodes: 99999999999999999999"],
             BACK_RANK_SEARCH),
            ("go movestogo -1 depth", ["info string invalid value for go movestogo: -1",
                                       "info string missing value for go depth"], BACK_RANK_SEARCH),
            ("go depth 3 foo 7", ["info string ignored in go: foo 7"], BACK_RANK_SEARCH),
            ("go foo depth 3 " + "z" * 200, ["info string ignored in go: foo " + "z" * 76 + "..."], BACK_RANK_SEARCH),
            # The value that is missing leaves the next word to be read for itself.
            ("go wtime searchmoves e2e5 d1d8 a1a2 g2g3", [
                "info string missing value for go wtime",
                "info string illegal moves left out of searchmoves: e2e5 a1a2",
                "info depth 1 seldepth 1 multipv 1 score cp 511 nodes 2 nps N time T hashfull 0 pv g2g3",
                "info depth 1 seldepth 1 multipv 1 score cp 511 nodes 3 nps N time T hashfull 0 pv g2g3",
                "info depth 2 seldepth 2 multipv 1 score cp 507 nodes 13 nps N time T hashfull 0 pv g2g3 f7f5",
                "info depth 2 seldepth 2 multipv 1 score mate 1 nodes 15 nps N time T hashfull 0 pv d1d8"], ["bestmove d1d8"]),
            # Nothing legal left to search: the answer comes at once.
            ("go searchmoves e2e5 zz depth 5", ["info string illegal moves left out of searchmoves: e2e5 zz"],
             ["bestmove 0000"]),
        ]
        for command, notes, search in cases:
            s.send("ucinewgame", "position fen " + BACK_RANK_MATE, command)
            self.assertEqual([normalised(line) for line in s.lines_until(BESTMOVE)], notes + search, command)
        s.send("isready")
        s.expect("readyok")
        self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), len(cases))
        s.finish(self)

    def test_go_infinite_and_go_ponder_wait_even_with_nothing_to_search(self):
        s = Uci()
        for go, end in (("go infinite searchmoves zz", "stop"), ("go ponder searchmoves e2e5", "ponderhit"),
                        ("go ponder infinite searchmoves zz", "stop")):
            s.send("position fen " + BACK_RANK_MATE, go)
            s.expect("info string illegal moves left out of searchmoves: .*")
            if "infinite" in go:
                s.send("ponderhit")
            s.send("isready")
            s.expect("readyok")
            self.assertFalse(any(line.startswith("bestmove") for line in s.lines[s.cursor - 1:]), go)
            s.send(end)
            self.assertEqual(s.lines_until(BESTMOVE), ["bestmove 0000"])
        s.send("position fen 4k3/8/8/8/8/8/8/8 w - - 0 1", "go infinite")
        s.expect("info string no position")
        s.send("isready")
        s.expect("readyok")
        s.send("stop", "stop", "isready")
        self.assertEqual(s.lines_until("readyok"), ["bestmove 0000", "readyok"])
        s.finish(self)

    def test_times_of_any_size_neither_overflow_nor_end_the_search_early(self):
        s = Uci()
        huge = "9223372036854775807"
        # Beyond a day is a day: the search goes on until stop, which it answers.
        for go in ("go movetime 10000000000000", "go movetime " + huge,
                   "go wtime %s btime %s winc %s binc %s movestogo %s" % ((huge,) * 5),
                   "go wtime 86400001 btime 1 movestogo 1 movetime 99999999999",
                   "go ponder wtime %s btime %s winc %s binc %s movetime %s" % ((huge,) * 5)):
            mark = s.cursor
            s.send("position startpos", go)
            s.expect(r"info depth 5 .*")
            s.send("isready")
            s.expect("readyok")
            self.assertFalse(any(line.startswith("bestmove") for line in s.lines[mark:s.cursor]), go)
            s.send("stop")
            s.expect(BESTMOVE)
        # The clock of the side to move at its most negative, or spent: the move comes at once.
        low = "-9223372036854775808"
        for go in ("go wtime %s btime %s winc %s binc %s" % ((low,) * 4),
                   "go wtime 0 btime %s winc 0 movestogo %s" % (huge, huge),
                   "go wtime %s winc %s movetime %s" % (low, huge, huge)):
            s.send("position startpos", go)
            s.expect(BESTMOVE, timeout=30)
        self.assertEqual(s.quit(), 0)
        self.assertEqual(s.err, b"")

    def test_a_clock_for_either_side_plans_the_move(self):
        s = Uci()
        # The side to move's missing clock is empty: the best move found at once.
        for position, go in (("position startpos", "go btime 100"),
                             ("position startpos moves e2e4", "go wtime 100 winc 0"),
                             ("position startpos", "go binc 1000")):
            s.send(position, go)
            s.expect(BESTMOVE, timeout=30)
        s.finish(self)

    def test_movetime_is_used_whole(self):
        s = Uci()
        # Only the engine's own few milliseconds of reaction are kept back, not Move Overhead:
        # an answer can never come before that, however loaded the machine.
        for movetime, overhead in ((300, 50), (60, 50), (100, 5000)):
            s.send("setoption name Move Overhead value %d" % overhead, "position startpos", "isready")
            s.expect("readyok")
            started = time.monotonic()
            s.send("go movetime %d" % movetime)
            s.expect(BESTMOVE)
            self.assertGreaterEqual(time.monotonic() - started, (movetime - 10) / 1000, movetime)
        s.finish(self)


# A rook mates in one on the back rank; the first move generated is f2f3.
ROOK_MATE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"
COMPLETED_DEPTH = re.compile(r"info depth (\d+) seldepth \d+ multipv 1 score .* pv (\S+).*")


class SearchedAnswers(unittest.TestCase):
    """Every bestmove comes from at least one finished iteration, however the go ends: the first
    iteration takes microseconds."""

    def answer_of(self, lines):
        s = Uci()
        s.send(*lines)
        found = s.lines_until(r"bestmove .*")
        s.finish(self)
        return found

    def assert_searched(self, found, depth=1):
        last = COMPLETED_DEPTH.fullmatch(found[-2])
        self.assertIsNotNone(last, found)
        self.assertGreaterEqual(int(last.group(1)), depth, found)
        self.assertEqual(found[-1].split()[:2], ["bestmove", last.group(2)], found)

    def test_a_millisecond_is_time_enough_for_a_mate_in_one(self):
        for style in ("classic", "strong"):
            for t in (1, 2, 5):
                found = self.answer_of(["setoption name Style value " + style, "position fen " + ROOK_MATE,
                                        "go movetime %d" % t])
                self.assert_searched(found)
                self.assertEqual(found[-1], "bestmove a1a8", (style, t))

    def test_no_time_at_all_still_gets_the_first_iteration(self):
        for style in ("classic", "strong"):
            for go in ("go movetime 0", "go movetime -5", "go nodes 1", "go depth 1 nodes 1"):
                found = self.answer_of(["setoption name Style value " + style, "position fen " + ROOK_MATE, go])
                self.assertFalse([l for l in found if l.startswith("info string")], (style, go, found))
                self.assert_searched(found)

    def test_a_stop_at_once_still_gets_the_first_iteration(self):
        for style in ("classic", "strong"):
            for go in ("go infinite", "go ponder", "go movetime 100000", "go wtime 100000 btime 100000"):
                found = self.answer_of(["setoption name Style value " + style, "position startpos", go, "stop"])
                self.assert_searched(found)

    def test_the_end_of_input_during_a_go_still_gets_the_first_iteration(self):
        for style in ("classic", "strong"):
            status, out, err = run(["setoption name Style value " + style, "position startpos", "go infinite"])
            self.assertEqual((status, err), (0, b""))
            self.assert_searched(out)


class Searches(unittest.TestCase):
    def test_go_infinite_answers_only_after_stop(self):
        s = Uci()
        # Analysis looks on past the first mate, deeper, for a shorter one, and the answer waits
        # for stop.
        s.send("position fen " + BACK_RANK_MATE, "go infinite")
        s.expect(r"info depth 2 seldepth \d+ multipv 1 score mate 1 .* pv d1d8")
        s.expect(r"info depth 6 seldepth \d+ multipv 1 score mate 1 .* pv d1d8")
        time.sleep(0.5)
        s.send("isready")
        s.expect("readyok")
        s.send("go depth 1", "ucinewgame", "setoption name Hash value 2", "setoption name Clear Hash value x")
        s.expect("info string already searching")
        s.expect("info string the table cannot be cleared while searching")
        s.expect("info string the table cannot be resized while searching")
        s.expect("info string the table cannot be cleared while searching")
        self.assertFalse(any(line.startswith("bestmove") for line in s.lines))
        s.send("stop")
        s.expect("bestmove d1d8")
        s.send("stop", "isready")
        s.expect("readyok")
        self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), 1)
        # A long search, stopped: one answer with a legal move.
        s.send("position startpos", "go infinite")
        s.expect(r"info depth 6 .*")
        s.send("isready")
        s.expect("readyok")
        s.send("stop")
        s.expect(r"bestmove (e2e4|d2d4|g1f3|b1c3|e2e3|d2d3|c2c4|c2c3)( ponder \S+)?")
        s.send("isready")
        s.expect("readyok")
        self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), 2)
        s.finish(self)

    def test_go_ponder_answers_after_ponderhit_or_stop(self):
        s = Uci()
        # Pondering looks on past the first mate; after ponderhit the move is played on the clock,
        # and the mate found is good enough at once.
        s.send("position fen " + BACK_RANK_MATE, "go ponder wtime 100000 btime 100000")
        s.expect(r"info depth 2 seldepth \d+ multipv 1 score mate 1 .*")
        s.expect(r"info depth 6 seldepth \d+ multipv 1 score mate 1 .*")
        s.send("isready")
        s.expect("readyok")
        self.assertFalse(any(line.startswith("bestmove") for line in s.lines))
        s.send("ponderhit")
        started = time.monotonic()
        s.expect("bestmove d1d8")
        self.assertLess(time.monotonic() - started, 20)
        # Pondering until ponderhit, then thinking on the clock given: the answer comes well
        # within the second left.
        s.send("position startpos moves e2e4", "go ponder wtime 60000 btime 1000 winc 0 binc 0")
        s.expect(r"info depth 5 .*")
        self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), 1)
        s.send("ponderhit")
        started = time.monotonic()
        s.expect(BESTMOVE)
        self.assertLess(time.monotonic() - started, 20)
        # Stop ends pondering with its answer, once.
        s.send("position startpos", "go ponder")
        s.expect(r"info depth 4 .*")
        s.send("stop")
        s.expect(BESTMOVE)
        s.send("ponderhit", "stop", "isready")
        s.expect("readyok")
        self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), 3)
        s.finish(self)

    def test_go_nodes_movetime_and_clock_limits_end_the_search(self):
        s = Uci()
        # A node limit below the first iteration still answers with a legal move.
        s.send("position startpos", "go nodes 1")
        self.assertRegex(s.lines_until(BESTMOVE)[-1], r"bestmove [a-h][1-8][a-h][1-8]$")
        s.send("ucinewgame", "go nodes 20000")
        lines = s.lines_until(BESTMOVE)
        for line in lines[:-1]:
            self.assertLess(int(INFO.fullmatch(line).group(3)), 20000)
        first = [normalised(line) for line in lines]
        s.send("ucinewgame", "go nodes 20000")
        self.assertEqual([normalised(line) for line in s.lines_until(BESTMOVE)], first)
        for command in ("go movetime 200", "go wtime 2000 btime 1 movestogo 5", "go btime 1 winc 100 wtime -20"):
            s.send("position startpos", command)
            started = time.monotonic()
            s.expect(BESTMOVE)
            self.assertLess(time.monotonic() - started, 30)
        s.finish(self)

    def test_go_mate_and_searchmoves(self):
        s = Uci()
        s.send("position fen " + MATE_IN_TWO, "go mate 2")
        lines = s.lines_until(BESTMOVE)
        self.assertRegex(lines[-2], r"info depth \d+ seldepth \d+ multipv 1 score mate 2 .* pv d5f6 g7f6 c4f7")
        self.assertEqual(lines[-1], "bestmove d5f6 ponder g7f6")
        # Without a mate within reach, go mate still ends.
        s.send("position startpos", "go mate 1")
        s.expect(BESTMOVE)
        # The search that goes on past a mate still shows the line that found it before it stops.
        s.send("setoption name Stop On Mate value false",
               "position fen r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 2 3", "go mate 1")
        lines = s.lines_until(BESTMOVE)
        self.assertRegex(lines[-2], r"info depth \d+ seldepth \d+ multipv 1 score mate 1 .* pv f3f7$")
        self.assertEqual(lines[-1], "bestmove f3f7")
        s.send("setoption name Stop On Mate value true")
        s.send("position startpos", "go depth 4 searchmoves a2a3 h2h4")
        lines = s.lines_until(BESTMOVE)
        for line in lines[:-1]:
            self.assertRegex(line, INFO.pattern + "$")
            self.assertRegex(line, r".* pv (a2a3|h2h4)( .*)?$")
        self.assertRegex(lines[-1], r"bestmove (a2a3|h2h4) ponder \S+")
        s.send("position fen " + BACK_RANK_MATE, "go depth 3 searchmoves g1f1")
        self.assertRegex(s.lines_until(BESTMOVE)[-1], "bestmove g1f1( ponder .*)?")
        s.finish(self)

    def test_debug_prints_the_statistics_with_the_table_size(self):
        s = Uci()
        # The table gets the largest power of two of 24-byte slots that fits into the megabytes.
        # A size it refuses leaves the table as it was.
        refused = ["setoption name Hash value %s" % v for v in ("0", "-1", "16385", "99999999999", "x", "")]
        for hash_mb, table in ((None, r"1024k \(24MB\)"), (1, r"32k \(768kB\)"), (100, r"4096k \(96MB\)"),
                               (None, r"4096k \(96MB\)")):
            if hash_mb:
                s.send("setoption name Hash value %d" % hash_mb)
            s.send(*refused)
            for _ in refused:
                s.expect(r"info string (invalid|missing) value for Hash.*")
            s.send("debug on", "go depth 2")
            lines = s.lines_until(BESTMOVE)
            self.assertRegex(lines[-3], r"info string (Seeker|Strong) tm\..*")
            self.assertRegex(lines[-2], r"info string Table " + table + r" fill\.\d+% scHits\.\d+% mvHits\.\d+%")
        s.send("debug off", "go depth 2")
        self.assertRegex(s.lines_until(BESTMOVE)[-2], r"info depth 2 .*")
        s.finish(self)


# Any info line that reports a line of play, with its fields.
LINE = re.compile(r"info depth (?P<depth>\d+) seldepth (?P<seldepth>\d+) multipv (?P<multipv>\d+) "
                  r"score (?P<score>cp -?\d+|mate -?\d+)(?: lowerbound| upperbound)? nodes (?P<nodes>\d+) nps \d+ time (?P<time>\d+) "
                  r"hashfull (?P<hashfull>\d+) pv (?P<pv>[a-h][1-8][a-h][1-8][qrbn]?( [a-h][1-8][a-h][1-8][qrbn]?)*)")
CURRMOVE = re.compile(r"info depth \d+ currmove ([a-h][1-8][a-h][1-8][qrbn]?) currmovenumber (\d+)")


def score_value(text):
    """A score as a number that orders scores as the engine does: mates beyond every centipawn."""
    kind, n = text.split()
    n = int(n)
    if kind == "cp":
        return n
    return 100000 - n if n > 0 else -100000 - n


class Referee:
    """Legal moves as perft counts them, in a session of its own: the oracle for every move played
    or shown."""
    def __init__(self):
        self.session = Uci()
        self.known = {}

    def legal(self, position, moves=()):
        key = (position, tuple(moves))
        if key not in self.known:
            played = list(moves)
            if " moves " in position:
                position, before = position.split(" moves ")
                played = before.split() + played
            self.session.send("position %s%s" % (position, " moves " + " ".join(played) if played else ""),
                              "go perft 1")
            lines = self.session.lines_until(r"Nodes searched: \d+")
            if not all(re.fullmatch(r"[a-h][1-8][a-h][1-8][qrbn]?: 1", l) for l in lines[:-2]):
                raise AssertionError("not a position with moves: %r" % lines)
            self.known[key] = {line.split(":")[0] for line in lines[:-2]}
        return self.known[key]

    def playable(self, position, line):
        """Whether every move of the line is legal where it is played."""
        for i, move in enumerate(line):
            if move not in self.legal(position, line[:i]):
                return False
        return True

    def close(self, test):
        self.session.finish(test)


def answer(lines):
    """The move of the bestmove line that ends the lines."""
    m = re.fullmatch(BESTMOVE, lines[-1])
    assert m, lines[-1]
    return m.group(1)


class Threads(unittest.TestCase):
    def test_every_kind_of_go_on_several_threads_is_answered_once_with_a_legal_move(self):
        s = Uci()
        referee = Referee()
        gos = 0
        position = "startpos moves e2e4 e7e5 g1f3"
        for threads in ("4", "2", "7", "3"):
            s.send("setoption name Threads value " + threads, "position " + position)
            for go in ("go depth 7", "go movetime 300", "go nodes 300000", "go wtime 3000 btime 3000 winc 100 binc 100"):
                s.send(go)
                lines = s.lines_until(BESTMOVE)
                gos += 1
                self.assertIn(answer(lines), referee.legal(position), go)
                for line in lines[:-1]:
                    m = LINE.fullmatch(line)
                    if not m:
                        self.assertRegex(line, CURRMOVE.pattern)
                        continue
                    self.assertTrue(referee.playable(position, m.group("pv").split()), line)
                    # The limit counts the nodes of every thread, and so do the reports.
                    if go.startswith("go nodes"):
                        self.assertLess(int(m.group("nodes")), 300000 + 20000, line)
                if go == "go depth 7":
                    self.assertEqual(LINE.fullmatch(lines[-2]).group("depth"), "7")
            # Analysis until stop, and pondering until ponderhit.
            s.send("go infinite")
            s.expect(r"info depth 6 .*")
            s.send("isready")
            s.expect("readyok")
            s.send("stop")
            self.assertIn(answer(s.lines_until(BESTMOVE)), referee.legal(position))
            s.send("position %s d7d6" % position, "go ponder wtime 2000 btime 2000")
            s.expect(r"info depth 5 .*")
            s.send("ponderhit")
            self.assertIn(answer(s.lines_until(BESTMOVE)), referee.legal(position, ["d7d6"]))
            gos += 2
        # A mate and a restriction of the root moves hold for every thread.
        s.send("setoption name Threads value 4", "position fen " + MATE_IN_TWO, "go mate 2")
        self.assertEqual(s.lines_until(BESTMOVE)[-1], "bestmove d5f6 ponder g7f6")
        s.send("position startpos", "go depth 7 searchmoves a2a3 h2h4")
        self.assertIn(answer(s.lines_until(BESTMOVE)), {"a2a3", "h2h4"})
        gos += 2
        s.send("isready")
        s.expect("readyok")
        self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), gos)
        # Not while a search runs; and quit ends the search on every thread with its answer.
        s.send("position " + position, "go infinite", "setoption name Threads value 2")
        s.expect("info string the threads cannot be changed while searching")
        s.expect(r"info depth 5 .*")
        s.finish(self)
        self.assertIn(answer([line.rstrip("\n") for line in s.lines if line.startswith("bestmove")]),
                      referee.legal(position))
        self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), gos + 1)
        referee.close(self)

    def test_bench_on_threads(self):
        status, out, err = e2elib.run(["bench", "4", "3"], binary=e2elib.ARGS.uci, timeout=600)
        lines = out.decode().split("\n")
        self.assertRegex(lines[1], r"Nodes searched: \d+")
        self.assertEqual((status, err, len(lines)), (0, b"", 4))
        status, one, _ = e2elib.run(["bench", "4", "1"], binary=e2elib.ARGS.uci, timeout=600)
        status, plain, _ = e2elib.run(["bench", "4"], binary=e2elib.ARGS.uci, timeout=600)
        self.assertEqual(one.split(b"\n")[1], plain.split(b"\n")[1])
        status, out, _ = run(["bench 4 2"])
        self.assertRegex(out[1], r"Nodes searched: \d+")


class MultiPv(unittest.TestCase):
    def check_iterations(self, lines, count, referee, position):
        """The info lines of a search for count lines: every iteration shows them together, numbered
        1 to count, best first, each a different move with a legal line. Returns them by depth."""
        by_depth = {}
        for line in lines[:-1]:
            m = LINE.fullmatch(line)
            self.assertTrue(m or CURRMOVE.fullmatch(line), line)
            if m:
                by_depth.setdefault(int(m.group("depth")), []).append(m)
        self.assertEqual(sorted(by_depth), list(range(1, len(by_depth) + 1)))
        for depth, found in by_depth.items():
            self.assertEqual([int(m.group("multipv")) for m in found], list(range(1, count + 1)), depth)
            scores = [score_value(m.group("score")) for m in found]
            self.assertEqual(scores, sorted(scores, reverse=True), depth)
            self.assertEqual(len({m.group("pv").split()[0] for m in found}), count)
            for m in found:
                self.assertTrue(referee.playable(position, m.group("pv").split()), m.group(0))
        # bestmove plays the first line of the deepest iteration.
        self.assertEqual(answer(lines), by_depth[max(by_depth)][0].group("pv").split()[0])
        return by_depth

    def test_three_lines_an_iteration_best_first(self):
        s = Uci()
        referee = Referee()
        position = "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
        s.send("setoption name MultiPV value 3", "position " + position, "go depth 7")
        self.assertEqual(len(self.check_iterations(s.lines_until(BESTMOVE), 3, referee, position)), 7)
        # On several threads the same.
        s.send("setoption name Threads value 3", "ucinewgame", "go depth 7")
        self.assertEqual(len(self.check_iterations(s.lines_until(BESTMOVE), 3, referee, position)), 7)
        # Four mates in one: from the iteration that sees mates on, the four lines are those mates.
        mates = "fen 7k/6pp/8/8/8/8/8/RRRQ2K1 w - - 0 1"
        s.send("setoption name Threads value 1", "setoption name Stop On Mate value false",
               "setoption name MultiPV value 4", "position " + mates, "go depth 5")
        by_depth = self.check_iterations(s.lines_until(BESTMOVE), 4, referee, mates)
        for depth in range(2, 6):
            self.assertEqual({m.group("pv") for m in by_depth[depth]}, {"a1a8", "b1b8", "c1c8", "d1d8"})
            self.assertEqual({m.group("score") for m in by_depth[depth]}, {"mate 1"})
        s.finish(self)
        referee.close(self)

    def test_one_line_keeps_the_form_of_a_search_without_the_option(self):
        s = Uci("classic")
        s.send("setoption name MultiPV value 3", "position startpos", "go depth 3")
        s.expect(BESTMOVE)
        s.send("setoption name MultiPV value 1", "ucinewgame", "position startpos moves e2e4", "go depth 4")
        self.assertEqual([normalised(line) for line in s.lines_until(BESTMOVE)], DEPTH_4_AFTER_E4)
        s.finish(self)

    def test_more_lines_than_moves_shows_every_move(self):
        s = Uci()
        referee = Referee()
        for position in ("fen 7k/8/8/8/8/8/8/K7 w - - 0 1", "fen 4k3/8/8/8/8/8/3q4/R3K3 w Q - 0 1",
                         "startpos"):
            legal = referee.legal(position)
            s.send("setoption name MultiPV value 256", "position " + position, "go depth 4")
            by_depth = self.check_iterations(s.lines_until(BESTMOVE), len(legal), referee, position)
            for found in by_depth.values():
                self.assertEqual({m.group("pv").split()[0] for m in found}, legal)
        s.finish(self)
        referee.close(self)

    def test_a_stopped_analysis_plays_the_first_line_shown(self):
        s = Uci()
        referee = Referee()
        for threads in ("1", "4"):
            position = "startpos moves d2d4 g8f6 c2c4"
            s.send("setoption name Threads value " + threads, "setoption name MultiPV value 4",
                   "position " + position, "go infinite")
            s.expect(r"info depth 7 seldepth \d+ multipv 4 .*")
            time.sleep(0.3)
            s.send("stop")
            lines = s.lines_until(BESTMOVE)
            s.send("isready")
            s.expect("readyok")
            firsts = [LINE.fullmatch(l.rstrip("\n")) for l in s.lines if " multipv 1 " in l]
            self.assertEqual(answer(lines), firsts[-1].group("pv").split()[0])
            self.assertIn(answer(lines), referee.legal(position))
            self.assertEqual(sum(1 for line in s.lines if line.startswith("bestmove")), int(threads == "4") + 1)
        s.finish(self)
        referee.close(self)

    def test_hashfull_grows_in_a_search_and_starts_from_0(self):
        s = Uci()
        s.send("setoption name Hash value 1", "position startpos", "go depth 12")
        full = [int(LINE.fullmatch(l).group("hashfull")) for l in s.lines_until(BESTMOVE)[:-1] if LINE.fullmatch(l)]
        self.assertEqual(full[0], 0)
        self.assertEqual(full, sorted(full))
        self.assertGreater(full[-1], 100)
        s.send("ucinewgame", "go depth 1")
        full = [int(LINE.fullmatch(l).group("hashfull")) for l in s.lines_until(BESTMOVE)[:-1]]
        self.assertEqual(set(full), {0})
        s.finish(self)

    def test_the_root_move_is_shown_after_a_second(self):
        s = Uci()
        referee = Referee()
        s.send("position startpos", "go depth 5")
        self.assertFalse(any(CURRMOVE.fullmatch(l) for l in s.lines_until(BESTMOVE)))
        s.send("setoption name MultiPV value 2", "go infinite")
        s.expect(CURRMOVE.pattern, timeout=120)
        shown = s.cursor - 1
        s.expect(LINE.pattern)
        time.sleep(0.3)
        s.send("stop")
        s.expect(BESTMOVE)
        # Nothing shown before the search had run a second: every line after it reports more.
        later = [LINE.fullmatch(l.rstrip("\n")) for l in s.lines[shown:]]
        self.assertGreaterEqual(min(int(m.group("time")) for m in later if m), 900)
        root = referee.legal("startpos")
        for line in s.lines:
            m = CURRMOVE.fullmatch(line.rstrip("\n"))
            if m:
                self.assertIn(m.group(1), root)
                self.assertTrue(1 <= int(m.group(2)) <= len(root))
        s.finish(self)
        referee.close(self)


def sanitized():
    """A sanitizer's runtime makes threads of its own, and counts of tasks would be off."""
    with open(e2elib.ARGS.uci, "rb") as f:
        image = f.read()
    return b"__tsan_init" in image or b"__asan_init" in image


class RefusedThreads(unittest.TestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("a limit on threads holds only for a user of its own, which needs root")
        if sanitized():
            self.skipTest("a sanitizer build counts threads of its own")

    def test_every_go_is_answered_when_the_system_refuses_every_thread(self):
        # One task, the one that reads the commands: every thread is refused, and each go gets its
        # first iteration on that thread.
        lines = ["position startpos", "go movetime 100000", "go depth 5", "go infinite", "isready", "stop",
                 "go ponder", "ponderhit", "go infinite", "quit"]
        status, out, err = with_threads(1, lines, rb"$^", binary=e2elib.ARGS.uci)
        here = "info string no thread for the search: its first iteration runs on the thread that reads the commands"
        first = "info depth 1 seldepth 1 multipv 1 score cp 41 nodes 25 nps N time T hashfull 0 pv e2e3"
        self.assertEqual([normalised(line) for line in out.decode().split("\n")], [
            "info string no thread for the deadline: the search keeps its own clock", here, first, "bestmove e2e3",
            here, first, "bestmove e2e3",
            here, first, "readyok", "bestmove e2e3",
            "info string no thread for the deadline: the search ends at ponderhit", here, first, "bestmove e2e3",
            here, first, "bestmove e2e3", ""])
        self.assertEqual((status, err), (0, b""))

    def test_a_pool_under_a_task_limit_still_searches(self):
        # Four tasks: the reader and three helpers of the eight threads asked for. The search's own
        # thread comes first: a helper gives its thread up for it, on every go.
        lines = ["setoption name Threads value 8", "position startpos", "go depth 6"]
        for go in ("go depth 6", "go wtime 2000 btime 2000"):
            status, out, err = with_threads(4, lines[:2] + [go], rb"bestmove", binary=e2elib.ARGS.uci)
            self.assertEqual((status, err), (0, b""), out)
            text = out.decode().split("\n")
            self.assertEqual(text[0], "info string threads: 4 of 8 started, the system refused the others")
            # A go on the clock has asked for its deadline's watcher first, which keeps the
            # deadline in the searcher when refused.
            notes = text[1:3] if text[1].startswith("info string no thread for the deadline") else text[1:2]
            self.assertRegex(notes[-1], r"^info string no thread for the search: \d helpers? let go for it, "
                                        r"\d of 4 threads search$")
            answer = next(i for i, l in enumerate(text) if l.startswith("bestmove"))
            self.assertRegex(text[answer - 1], r"^info depth (6|\d\d?) ", go)
            self.assertFalse([l for l in text if "skipped" in l], text)


def thread_sanitized():
    """ThreadSanitizer's runtime cannot always lay out its memory under a terabyte stack limit
    (it stops with "unexpected memory mapping" now and then), so that build is left out."""
    with open(e2elib.ARGS.uci, "rb") as f:
        return b"__tsan_init" in f.read()


class HugeStackLimit(unittest.TestCase):
    def test_threads_take_a_stack_of_their_own_size(self):
        if thread_sanitized():
            self.skipTest("ThreadSanitizer's memory layout does not bear a terabyte stack limit")
        # Threads that took the stack limit's size would be refused: a terabyte cannot be had.
        def huge_stacks():
            resource.setrlimit(resource.RLIMIT_STACK, (1 << 40, 1 << 40))
        proc = subprocess.Popen([e2elib.ARGS.uci], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=huge_stacks)
        proc.stdin.write(b"setoption name Threads value 2\nposition startpos\ngo depth 5\n")
        proc.stdin.flush()
        out = []
        while not out or not out[-1].startswith("bestmove"):
            line = proc.stdout.readline().decode()
            self.assertNotEqual(line, "", out)
            out.append(line.rstrip("\n"))
        proc.stdin.write(b"quit\n")
        proc.stdin.close()
        self.assertEqual(proc.wait(timeout=60), 0)
        self.assertEqual(proc.stderr.read(), b"")
        proc.stdout.close()
        proc.stderr.close()
        self.assertFalse([l for l in out if "no thread" in l or "threads:" in l], out)
        self.assertRegex(out[-2], r"^info depth 5 ")


class Programs(unittest.TestCase):
    def test_bench_matches_the_search_benchmark(self):
        # orrendal-uci's bench searches with its default style.
        status, out, _ = e2elib.run(["search", "--depth", "5", "--style", "strong"], binary=e2elib.ARGS.bench,
                                    timeout=600)
        self.assertEqual(status, 0)
        nodes = re.search(rb"bench: (\d+) nodes", out).group(1).decode()
        status, out, err = e2elib.run(["bench", "5"], binary=e2elib.ARGS.uci, timeout=600)
        lines = out.decode().split("\n")
        self.assertRegex(lines[0], r"Total time \(ms\): \d+")
        self.assertEqual(lines[1], "Nodes searched: " + nodes)
        self.assertRegex(lines[2], r"Nodes/second: \d+")
        self.assertEqual(lines[3:], [""])
        self.assertEqual((status, err), (0, b""))
        status, out, _ = run(["bench 5"])
        self.assertEqual(out[1], "Nodes searched: " + nodes)

    def test_help_and_bad_arguments(self):
        status, out, err = e2elib.run(["-h"], binary=e2elib.ARGS.uci)
        self.assertEqual((status, err), (0, b""))
        for word in (b"Hash", b"Threads", b"MultiPV", b"Move Overhead", b"Null Move Pruning", b"UCI_AnalyseMode",
                     b"Style", b"go perft", b"bench [D [T]]"):
            self.assertIn(word, out)
        for args in (["-x"], ["bench", "x"], ["bench", "0"], ["bench", "3", "0"], ["bench", "3", "1025"],
                     ["bench", "3", "4", "5"]):
            status, bad, err = e2elib.run(args, binary=e2elib.ARGS.uci)
            self.assertEqual(bad, b"orrendal-uci: invalid arguments\n\n" + out)
            self.assertEqual((status, err), (1, b""))


if __name__ == "__main__":
    e2elib.main()

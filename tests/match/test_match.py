#!/usr/bin/env python3
"""orrendal-match driven with a fake UCI engine (fake_uci.py) that plays the moves it is given,
flags, plays an illegal move, crashes or falls silent: every way a game ends must show in the
live line, the PGN and the table. A short match of orrendal-uci against itself checks the rest
with a real engine, and pgn-extract reads every PGN written.
    test_match.py --match build/orrendal-match --uci build/orrendal-uci [--pgn-extract PATH]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None
HERE = os.path.dirname(os.path.abspath(__file__))
FAKE = "%s %s" % (sys.executable, os.path.join(HERE, "fake_uci.py"))
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
FOOL = "f2f3 e7e5 g2g4 d8h4"
SHUFFLE = "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"
ROW = re.compile(r"^(.+?)\s+(\S+)/(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)$")


def fake(name, *extra):
    return "%s --name %s %s" % (FAKE, name, " ".join(extra))


class Match:
    """One run of orrendal-match: its output, the rows of its table, its PGN text."""

    def __init__(self, case, workdir, opening, engines, options):
        openings = os.path.join(workdir, case + ".epd")
        with open(openings, "w") as f:
            f.write(opening + "\n")
        self.pgn_file = os.path.join(workdir, case + ".pgn")
        args = [ARGS.match]
        for command in engines:
            args += ["--engine", command]
        args += ["--openings", openings, "--pgn", self.pgn_file, "--timeout", "500"] + options
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                              universal_newlines=True)
        self.status, self.out, self.err = proc.returncode, proc.stdout, proc.stderr
        self.reasons = re.findall(r"^game \d+ of \d+: .*? (?:1-0|0-1|1/2-1/2) \((.*)\), \d+ plies;", self.out, re.M)
        self.rows = {}
        for line in self.out.splitlines():
            m = ROW.match(line)
            if m:
                self.rows[m.group(1)] = [float(m.group(2))] + [int(g) for g in m.groups()[3:]]
        self.pgn = None
        if os.path.exists(self.pgn_file):
            with open(self.pgn_file) as f:
                self.pgn = f.read()


class FakeEngineMatches(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="orrendal-match-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def play(self, case, opening, a, b, options=(), games=2):
        return Match(case, self.workdir, opening, [a, b], ["--games", str(games), "--tc", "0.4+0"] + list(options))

    def check_pgn(self, match, games):
        if not ARGS.pgn_extract:
            return
        proc = subprocess.run([ARGS.pgn_extract, "-o", os.devnull, match.pgn_file], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, universal_newlines=True)
        self.assertIn("%d games matched out of %d." % (games, games), proc.stderr)
        self.assertNotIn("Failed", proc.stderr)
        self.assertNotIn("Line number", proc.stderr)

    def test_each_way_a_game_ends(self):
        # case, opening, first engine, second engine, options, the two games' reasons and results,
        # the first engine's row: points, won, drawn, lost, time, illegal, crash, timeout.
        cases = [
            ("mate", START, fake("A", "--game", repr(FOOL)), fake("B", "--game", repr(FOOL)), [],
             ["Black mates", "Black mates"], ["0-1", "0-1"], [1, 1, 0, 1, 0, 0, 0, 0]),
            ("threefold", START, fake("A", "--game", repr(SHUFFLE)), fake("B", "--game", repr(SHUFFLE)), [],
             ["Draw by threefold repetition"] * 2, ["1/2-1/2"] * 2, [1, 0, 2, 0, 0, 0, 0, 0]),
            ("stalemate", "k7/8/8/2Q5/8/8/8/K7 w - - 0 1", fake("A", "--game", "c5b6"), fake("B", "--game", "c5b6"),
             [], ["Draw by stalemate"] * 2, ["1/2-1/2"] * 2, [1, 0, 2, 0, 0, 0, 0, 0]),
            ("fifty", "k7/8/8/8/8/8/8/KR6 w - - 99 60", fake("A", "--game", "b1b2"), fake("B", "--game", "b1b2"), [],
             ["Draw by the fifty-move rule"] * 2, ["1/2-1/2"] * 2, [1, 0, 2, 0, 0, 0, 0, 0]),
            ("material", "k7/8/8/8/8/8/1r6/K7 w - - 0 1", fake("A", "--game", "a1b2"), fake("B", "--game", "a1b2"),
             [], ["Draw by insufficient mating material"] * 2, ["1/2-1/2"] * 2, [1, 0, 2, 0, 0, 0, 0, 0]),
            ("draw", START, fake("A", "--score", "3", "--game", repr(SHUFFLE)),
             fake("B", "--score", "-5", "--game", repr(SHUFFLE)), ["--draw", "movecount=1", "score=10"],
             ["Draw by adjudication"] * 2, ["1/2-1/2"] * 2, [1, 0, 2, 0, 0, 0, 0, 0]),
            ("resign", START, fake("A", "--score", "-900", "--game", repr(SHUFFLE)),
             fake("B", "--score", "900", "--game", repr(SHUFFLE)), ["--resign", "movecount=2", "score=500"],
             ["White loses by adjudication", "Black loses by adjudication"], ["0-1", "1-0"],
             [0, 0, 0, 2, 0, 0, 0, 0]),
            ("flag", START, fake("A", "--fault", "flag"), fake("B", "--game", repr(SHUFFLE)), [],
             ["White loses on time", "Black loses on time"], ["0-1", "1-0"], [0, 0, 0, 2, 2, 0, 0, 0]),
            ("illegal", START, fake("A", "--fault", "illegal"), fake("B", "--game", repr(SHUFFLE)), [],
             ["White plays an illegal move: a1a1", "Black plays an illegal move: a1a1"], ["0-1", "1-0"],
             [0, 0, 0, 2, 0, 2, 0, 0]),
            ("crash", START, fake("A", "--fault", "crash"), fake("B", "--game", repr(SHUFFLE)), [],
             ["White's engine crashed", "Black's engine crashed"], ["0-1", "1-0"], [0, 0, 0, 2, 0, 0, 2, 0]),
            # The slot's engine answers two isready (the handshake, the first ucinewgame) and then no more.
            ("silent", START, fake("A", "--ready", "2", "--game", repr(FOOL)), fake("B", "--game", repr(FOOL)), [],
             ["Black mates", "Black's engine does not answer before the game"], ["0-1", "1-0"],
             [0, 0, 0, 2, 0, 0, 0, 1]),
        ]
        for case, opening, a, b, options, reasons, results, row in cases:
            with self.subTest(case=case):
                match = self.play(case, opening, a, b, options)
                self.assertEqual(match.status, 0, match.out + match.err)
                self.assertEqual(match.reasons, reasons)
                self.assertEqual(match.rows["A"], row)
                # Won and lost mirror each other; the faults are the first engine's alone.
                self.assertEqual(match.rows["B"][1:4], [row[3], row[2], row[1]])
                self.assertEqual(match.rows["B"][4:], [0, 0, 0, 0])
                self.assertEqual(re.findall(r'^\[Result "(.*)"\]$', match.pgn, re.M), results)
                for reason, result in zip(reasons, results):
                    self.assertIn("{%s} %s" % (reason, result), " ".join(match.pgn.split()))
                if opening != START:
                    self.assertIn('[FEN "%s"]' % opening, match.pgn)
                self.check_pgn(match, 2)

    def test_each_move_has_its_score_and_time(self):
        match = self.play("comments", START, fake("A", "--score", "-12", "--game", repr(FOOL)),
                          fake("B", "--game", repr(FOOL)), games=1)
        moves = re.findall(r"(\S+) \{([^}]*)\}", " ".join(match.pgn.split("\n\n")[1].split()))
        self.assertEqual([m for m, _ in moves[:4]], ["f3", "e5", "g4", "Qh4#"])
        self.assertRegex(moves[0][1], r"^-0\.12/3 \d+\.\d{3}s$")
        self.assertRegex(moves[1][1], r"^\d+\.\d{3}s$")
        self.assertIn("{Black mates} 0-1", match.pgn)

    def test_sprt_stops_the_match_when_it_decides(self):
        match = self.play("sprt", START, fake("A", "--score", "900", "--game", repr(SHUFFLE)),
                          fake("B", "--score", "-900", "--game", repr(SHUFFLE)),
                          ["--resign", "movecount=1", "score=500", "--sprt", "elo0=0", "elo1=200", "alpha=0.1",
                           "beta=0.1"], games=200)
        self.assertEqual(match.status, 0, match.err)
        self.assertRegex(match.out, r"SPRT elo0 0\.0 elo1 200\.0 alpha 0\.100 beta 0\.100: LLR \d+\.\d+ "
                                    r"\(bounds -2\.20, 2\.20\): H1 accepted")
        played = len(match.reasons)
        self.assertLess(played, 200)
        self.assertEqual(match.rows["A"][:4], [played, played, 0, 0])
        self.assertIn("pairs %d by A's points (0, 1/2, 1, 3/2, 2): 0 0 0 0 %d" % (played // 2, played // 2), match.out)

    def test_an_engine_that_will_not_start_stops_the_match(self):
        match = Match("missing", self.workdir, START, [fake("A"), "/nonexistent/engine"],
                      ["--games", "2", "--tc", "1+0"])
        self.assertEqual(match.status, 1)
        self.assertEqual(match.out, "engine 2 (/nonexistent/engine) exits or cannot be run\n")

    def test_orrendal_uci_against_itself(self):
        match = Match("uci", self.workdir, START, [ARGS.uci, ARGS.uci],
                      ["--games", "2", "--nodes", "3000", "--concurrency", "2", "--cpus", "0",
                       "--draw", "movenumber=30", "movecount=4", "score=15", "--resign", "movecount=3", "score=600"])
        self.assertEqual(match.status, 0, match.out + match.err)
        self.assertEqual(len(match.reasons), 2)
        for name, row in match.rows.items():
            self.assertEqual(row[4:], [0, 0, 0, 0], name)
        self.assertIn("#1", " ".join(match.rows))
        self.check_pgn(match, 2)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--match", required=True)
    parser.add_argument("--uci", required=True)
    parser.add_argument("--pgn-extract", default=shutil.which("pgn-extract") or
                        ("/usr/games/pgn-extract" if os.path.exists("/usr/games/pgn-extract") else None))
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)

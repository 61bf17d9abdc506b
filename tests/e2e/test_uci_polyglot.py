"""orrendal-uci under real UCI clients: polyglot inside xboard against fairymax, and polyglot's EPD test."""
import os
import re
import subprocess
import tempfile
import unittest

import e2elib
import xboard_match

# Mates and tactics that every iteration depth finds quickly, so the suite runs in a few seconds
# on any build.
SUITE = """\
6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id "back rank";
r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm Qxf7#; id "scholar";
r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - bm Nf6+; id "mate in two";
r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm Qxf7#; id "scholar again";
4k3/8/8/8/8/8/4q3/R3K3 w Q - bm Kxe2; id "take the queen";
"""


@unittest.skipUnless(xboard_match.available() and os.access(xboard_match.POLYGLOT, os.X_OK),
                     "xboard, fairymax, polyglot or xvfb-run missing")
class Polyglot(unittest.TestCase):
    def test_two_games_under_xboard_through_polyglot(self):
        match = xboard_match.play(games=2, tc="0:10", inc=0.1, ponder=True, concurrency=2,
                                  polyglot=e2elib.ARGS.uci, timeout=600)
        games = match["games"]
        report = "\n".join(xboard_match.game_line(g) for g in games)
        self.assertEqual(len(games), 2, match["console"])
        self.assertEqual(sorted(g["white"][:8] for g in games), ["Fairy-Ma", "Orrendal"], report)
        for g in games:
            self.assertTrue(g["legal"], report)
            self.assertGreater(g["plies"], 10, report)
            self.assertFalse(g["first_lost_on_time"], report)
        self.assertEqual(match["problems"], [], report)
        self.assertEqual(match["status"], 0)

    def test_epd_suite_through_polyglot(self):
        with tempfile.TemporaryDirectory() as work:
            suite = os.path.join(work, "suite.epd")
            with open(suite, "w") as f:
                f.write(SUITE)
            proc = subprocess.run([xboard_match.POLYGLOT, "-noini", "-ec", os.path.abspath(e2elib.ARGS.uci),
                                   "epd-test", "-epd", suite, "-max-time", "5", "-min-depth", "2"],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300, cwd=work)
        out = proc.stdout.decode("latin-1")
        self.assertIn("EngineName=Orrendal 0.2.39", out)
        self.assertEqual(len(re.findall(r"^ *\d+: .* OK ", out, re.M)), 5, out)
        self.assertRegex(out, r"score=5/5 ")
        self.assertEqual(proc.returncode, 0)


if __name__ == "__main__":
    e2elib.main()

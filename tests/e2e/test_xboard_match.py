"""Two games against fairymax under the real xboard: legal endings and a clean protocol log."""
import unittest

import e2elib
import xboard_match


@unittest.skipUnless(xboard_match.available(), "xboard, fairymax or xvfb-run missing")
class XBoardMatch(unittest.TestCase):
    def test_two_games_at_thirty_seconds_for_forty_moves(self):
        match = xboard_match.play(e2elib.ARGS.orrendal, games=2, tc="0:30", mps=40, ponder=True,
                                  engine_args=["-t", "256k"], timeout=800)
        games = match["games"]
        report = "\n".join("%(white)s - %(black)s %(result)s {%(reason)s}" % g for g in games)
        self.assertEqual(len(games), 2, match["console"])
        self.assertEqual({g["white"][:8] for g in games}, {"Orrendal", "Fairy-Ma"}, report)
        for g in games:
            self.assertTrue(g["legal"], report)
            self.assertGreater(g["plies"], 10, report)
        self.assertEqual(match["problems"], [], report)
        self.assertIn("final score", match["console"])
        self.assertEqual(match["status"], 0)


if __name__ == "__main__":
    e2elib.main()

"""Games against fairymax under the real xboard: legal endings and a clean protocol log."""
import unittest

import e2elib
import xboard_match


@unittest.skipUnless(xboard_match.available(), "xboard, fairymax or xvfb-run missing")
class XBoardMatch(unittest.TestCase):
    def check(self, match, games):
        report = "\n".join("%(white)s - %(black)s %(result)s {%(reason)s}" % g for g in games)
        self.assertEqual(len(games), 2, match["console"])
        self.assertEqual({g["white"][:8] for g in games}, {"Orrendal", "Fairy-Ma"}, report)
        for g in games:
            self.assertTrue(g["legal"], report)
            self.assertGreater(g["plies"], 10, report)
        self.assertEqual(match["problems"], [], report)
        self.assertIn("final score", match["console"])
        self.assertEqual(match["status"], 0)
        return report

    def test_two_games_at_thirty_seconds_for_forty_moves(self):
        match = xboard_match.play(e2elib.ARGS.orrendal, games=2, tc="0:30", mps=40, ponder=True,
                                  engine_args=["-t", "256k"], timeout=800, concurrency=2)
        self.check(match, match["games"])

    def test_an_opening_with_black_to_move_played_with_either_colour(self):
        # Line 52 of the openings, after 5.O-O in the Ruy Lopez: Orrendal replies first as black,
        # then as white waits for fairymax's first move in a set-up position.
        opening = xboard_match.read_openings(xboard_match.OPENINGS)[51]
        self.assertIn(" b ", opening)
        match = xboard_match.play(e2elib.ARGS.orrendal, games=2, tc="0:20", mps=0,
                                  ponder=True, timeout=800, openings=xboard_match.OPENINGS,
                                  start=51, concurrency=2)
        games = sorted(match["games"], key=lambda g: g["number"])
        report = self.check(match, games)
        self.assertEqual([g["white"][:8] for g in games], ["Orrendal", "Fairy-Ma"], report)
        for g in games:
            self.assertEqual(g["setup"].split()[:4], opening.split()[:4], report)
        summary = match["summary"]
        self.assertEqual(summary["wins"] + summary["draws"] + summary["losses"], 2)
        self.assertEqual(summary["no_legal_result"] + summary["crashes"], 0, summary)


if __name__ == "__main__":
    e2elib.main()

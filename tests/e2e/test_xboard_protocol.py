"""xboard sessions through the real binary: replies compared whole, games played to their end."""
import re
import time
import unittest

import e2elib
from xboard_session import Session, run_script

FEATURES = [
    "feature done=0",
    "feature ping=1",
    'feature myname="Orrendal 0.2.39"',
    'feature variants="normal"',
    "feature pause=0",
    "feature sigint=0",
    "feature sigterm=0",
    "feature setboard=1",
    "feature playother=1",
    "feature analyze=0",
    "feature name=1",
    "feature san=0",
    "feature done=1",
]

# depth, score, centiseconds, nodes, the mate text for mate scores, then the line itself.
THINKING = r"(\d+) (-?\d+) (\d+) (\d+) (\[-?M\d+\] )?(.*)"


class FixedReplies(unittest.TestCase):
    def test_whole_session_without_thinking(self):
        script = [
            ("xboard", []),
            ("protover 2", FEATURES),
            ("accepted setboard", []),
            ("ping 007", ["pong 7"]),
            ("ping", ["Error (invalid number): ping"]),
            ("hello", ["Error: hello"]),
            ("hint", ["hint: xxx"]),
            ("undo", ["Error (could not undo move): undo"]),
            ("remove", ["Error (could not undo two moves): remove"]),
            ("?", ["Error (engine not thinking): ?"]),
            ("setboard 4k3/8/8/8/8/8/8/8 w - - 0 1",
             ["tellusererror Illegal Position (white king missing)"]),
            ("level 40", ["Error (invalid format): level 40"]),
            ("sd x", ["Error (invalid depth): sd x"]),
            ("st", ["Error (invalid time): st"]),
            ("time abc", ["Error (invalid number): time abc"]),
            ("name", ["Error (invalid name): name"]),
            ("edit", ["Error (not implemented): edit"]),
            ("bk", ["does not have opening book yet"]),
            ("analyze", ["Error (not implemented yet): analyze"]),
            ("random", []), ("otim 100", []), ("result 1-0 {White mates}", []), ("draw", []),
            ("post", []), ("nopost", []), ("easy", []), ("hard", []), ("computer", []),
            ("name Tal", []),
            ("force", []),
            ("usermove e2e4", []),
            ("e2e4", ["Illegal move (cannot determine moving piece): e2e4"]),
            ("e7e5", []),
            ("remove", []),
            ("undo", ["Error (could not undo move): undo"]),
            ("new", []),
        ]
        status, out, err = run_script([line for line, _ in script] + ["quit"])
        expected = "".join(reply + "\n" for _, replies in script for reply in replies)
        self.assertEqual(out, expected)
        self.assertEqual(err, b"")
        self.assertEqual(status, 0)

    def test_carriage_returns_and_empty_lines(self):
        status, out, err = e2elib.run([], stdin=b"ping 1\r\nping 2\r\n\r\n\nping 3\rquit\r\n")
        self.assertEqual(out, b"pong 1\npong 2\npong 3\n")
        self.assertEqual(status, 0)


class Games(unittest.TestCase):
    def test_engine_finds_the_mate_and_announces_the_result(self):
        s = Session()
        try:
            s.send("xboard", "protover 2", "new", "force", "f2f3", "e7e5", "g2g4", "st 5", "go")
            s.expect("move d8h4")
            thinking = [line for line in s.skipped() if re.fullmatch(THINKING, line)]
            self.assertTrue(thinking, s.output())
            last = re.fullmatch(THINKING, thinking[-1])
            self.assertEqual(last.group(2), "31998")
            self.assertEqual(last.group(5), "[M1] ")
            self.assertEqual(last.group(6), "2... Qh4#")
            s.expect(re.escape("0-1 {Checkmate}"))
            s.send("go", "e2e4")
            s.expect(re.escape("Error (game is over): go"))
            s.expect(re.escape("Illegal move (game over): e2e4"))
            self.assertEqual(s.quit(), 0)
            self.assertEqual(s.err, b"")
        finally:
            s.kill()

    def test_user_mates_and_stalemates(self):
        status, out, err = run_script([
            "setboard k7/8/1K6/8/8/8/8/7R w - - 0 1", "usermove h1h8", "h8h7",
            "setboard k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5c7",
            "quit"])
        self.assertEqual(out, "1-0 {Checkmate}\nIllegal move (game over): h8h7\n"
                              "1/2-1/2 {Stalemate}\n")
        self.assertEqual(status, 0)

    def test_engine_replies_to_the_opponent_and_moves_now_on_request(self):
        s = Session()
        try:
            s.send("xboard", "protover 2", "new", "random", "level 40 5 0", "post", "hard",
                   "time 30", "otim 30000", "usermove e2e4")
            # Three tenths of a second on its clock: the floor of 200 ms per move.
            s.expect(r"move [a-h][1-8][a-h][1-8]")
            s.send("usermove d2d4")
            s.expect(r"move [a-h][1-8][a-h][1-8]")
            # While it ponders the hint is the reply it predicts.
            s.send("hint")
            s.expect(r"hint: \S+")
            # A long think, cut short by "?".
            s.send("force", "new", "time 1000000", "usermove g1f3", "?")
            s.expect(r"move [a-h][1-8][a-h][1-8]", timeout=20)
            self.assertEqual(s.quit(), 0)
            self.assertNotIn("Error", s.output())
            self.assertNotIn("Illegal", s.output())
        finally:
            s.kill()

    def test_playing_white_after_go_and_thinking_lines_off(self):
        s = Session()
        try:
            s.send("xboard", "protover 2", "new", "nopost", "easy", "st 1", "go")
            s.expect(r"move [a-h][1-8][a-h][1-8]")
            self.assertEqual(s.skipped()[-1], "feature done=1")
            self.assertEqual(s.quit(), 0)
        finally:
            s.kill()


class ShortLimits(unittest.TestCase):
    # A middlegame, far from the depth limit: the search goes on until half its target (400 ms a
    # second asked for) is used, and is cut off inside the seconds asked for.
    FEN = "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/2P2N1P/PPB2PP1/RNBQR1K1 w - - 1 12"

    def test_st_answers_within_its_seconds(self):
        for seconds in (1, 2):
            s = Session()
            try:
                s.send("xboard", "protover 2", "new", "force", "easy", "nopost",
                       "setboard " + self.FEN, "st %d" % seconds, "ping 1")
                s.expect("pong 1")
                start = time.monotonic()
                s.send("go")
                s.expect(r"move [a-h][1-8][a-h][1-8]")
                took = time.monotonic() - start
                self.assertLess(took, seconds, "st %d" % seconds)
                self.assertGreater(took, 0.15 * seconds, "st %d" % seconds)
                self.assertEqual(s.quit(), 0)
            finally:
                s.kill()


class InputEnds(unittest.TestCase):
    def test_closed_input_ends_the_program_as_quit_and_drops_the_unterminated_line(self):
        s = Session()
        try:
            s.send_raw(b"ping 1\nping 2")
            s.close_input()
            self.assertEqual(s.wait(), 0)
            self.assertEqual(s.output(), "pong 1\n")
        finally:
            s.kill()


if __name__ == "__main__":
    e2elib.main()

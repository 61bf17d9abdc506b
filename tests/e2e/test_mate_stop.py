"""Stop On Mate in both programs: a mate ends the search only once an iteration is as deep as the
mate is long, so that the move played is that iteration's and the mate is played through.

A mate that the table brings from an earlier search can be met at depth 1; taken as the end of the
search, its move was the one-ply search's, and the mate never came nearer (won games drawn by
repetition). The fixture: the search before Black's queening leaves mates in the table, and the
search after it meets "mate in 3" in its first iteration.
"""
import os
import re
import time
import unittest

import e2elib
from test_uci import Uci
from xboard_session import Session

BEFORE = "8/8/8/1pb1p3/8/8/K3p3/5k2 b - - 1 58"
# After 58... e1=Q 59. Kb2: mate in 3.
AFTER_MOVES = ["e2e1q", "a2b2"]
SESSION = os.path.join(e2elib.DATA, "false-mate-session.txt")
INFO_MATE = re.compile(r"^info depth (\d+) .* score mate (-?\d+) .* pv (.*)$")


def mate_plies(moves):
    return 2 * moves - 1


class Fixture(unittest.TestCase):
    def test_orrendal_uci(self):
        for style in ("classic", "strong"):
            with self.subTest(style=style):
                self.uci_fixture(style)

    def uci_fixture(self, style):
        s = Uci()
        s.send("uci", "setoption name Style value " + style, "position fen " + BEFORE, "go depth 8")
        s.expect(r"bestmove e2e1q.*")
        s.send("position fen " + BEFORE + " moves " + " ".join(AFTER_MOVES), "go depth 30")
        lines = s.lines_until(r"bestmove .*")
        infos = [l for l in lines if l.startswith("info depth")]
        last = INFO_MATE.match(infos[-1])
        self.assertIsNotNone(last, infos[-1])
        depth, moves, pv = int(last.group(1)), int(last.group(2)), last.group(3).split()
        # The shortest mate is in 3; the strong style (with its tuned weights and the quiet checks
        # of quiescence) may meet a longer one first, in 4 or 5, and stop on it, which is as sound:
        # what matters is that the iteration is as deep as the mate is long and the move played is
        # that line's.
        self.assertIn(moves, (3,) if style == "classic" else (3, 4, 5), infos)
        self.assertGreaterEqual(depth, mate_plies(moves), infos)
        self.assertEqual(len(pv), mate_plies(moves))
        self.assertEqual(lines[-1].split()[1], pv[0])
        s.finish(self)

    def test_orrendal(self):
        s = Session(["-p"])
        s.send("xboard", "protover 2", "post", "new", "force", "setboard " + BEFORE, "sd 8", "go")
        s.expect(r"move e2e1Q")
        s.send("sd 30", "usermove a2b2")
        s.expect(r"move .*")
        thinking = [l for l in s.skipped() if re.match(r"^\d+ -?\d+ \d+ \d+ ", l)]
        depth, score = (int(x) for x in thinking[-1].split()[:2])
        # 31994: the mate in three moves, five plies away.
        self.assertEqual(score, 31994, thinking)
        self.assertGreaterEqual(depth, 5, thinking)
        self.assertIn("[M3]", thinking[-1])
        s.send("quit")
        self.assertEqual(s.proc.wait(timeout=60), 0)


def replay(test, threads, style):
    """Replays the session of two games, each go after the bestmove of the one before, in the
    style; returns the searches that ended on a mate before an iteration was as deep as the mate
    is long."""
    s = Uci()
    s.send("setoption name Style value " + style)
    early = []
    searches = 0
    with open(SESSION) as f:
        lines = f.read().splitlines()
    for line in lines:
        if line.startswith("setoption name Threads"):
            line = "setoption name Threads value %d" % threads
        if line == "quit":
            break
        s.send(line)
        if line == "isready":
            s.expect(r"readyok")
        if not line.startswith("go"):
            continue
        searches += 1
        started = time.monotonic()
        found = [l for l in s.lines_until(r"bestmove .*") if l.startswith("info depth") and " score " in l]
        millis = (time.monotonic() - started) * 1000
        last = INFO_MATE.match(found[-1]) if found else None
        if last is None or int(last.group(2)) <= 0:
            continue
        depth, moves = int(last.group(1)), int(last.group(2))
        # The clock may end a search whose last iteration found, through its extensions, a mate
        # longer than its depth (the next iteration cut short at the deadline); it cannot before
        # the search has had its share of the time. The smallest share a clock of this session
        # gives is more than a 200th of the time on it.
        clock = min(int(t) for t in re.findall(r"[wb]time (\d+)", line))
        if depth < mate_plies(moves) and millis < clock // 200:
            early.append((searches, found[-1]))
    s.finish(test)
    test.assertEqual(searches, 110)
    return early


class WholeSession(unittest.TestCase):
    # The classic style is orrendal's own searcher, where the session was recorded.
    def test_one_thread(self):
        self.assertEqual(replay(self, 1, "classic"), [])

    def test_four_threads(self):
        self.assertEqual(replay(self, 4, "classic"), [])

    def test_the_strong_style(self):
        self.assertEqual(replay(self, 1, "strong"), [])


if __name__ == "__main__":
    e2elib.main()

"""orrendal-uci under real UCI clients: polyglot inside xboard against fairymax and in analysis mode,
and polyglot's EPD test."""
import os
import random
import re
import shlex
import signal
import subprocess
import tempfile
import time
import unittest

import e2elib
import xboard_match

# Mates and tactics that every iteration depth finds quickly, so the suite runs in a few seconds
# on any build; the README's example runs it too.
SUITE = os.path.join(e2elib.DATA, "tactics.epd")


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

    # xboard's Analysis mode through polyglot: xboard sends analyze, polyglot passes on go
    # infinite, MultiPV 3 from its command line and Threads from xboard's cores; xboard's debug file
    # shows three lines for every depth, best first, and nothing from the engine's side that xboard
    # would take for an error.
    def test_analysis_of_three_lines_on_two_threads_under_xboard(self):
        with tempfile.TemporaryDirectory() as work:
            engine = os.path.join(work, "engine.sh")
            log = os.path.join(work, "polyglot.log")
            with open(engine, "w") as f:
                f.write("#!/bin/sh\nexec %s -noini -log true -lf %s -ec %s -uci MultiPV=3\n" % (
                    xboard_match.POLYGLOT, shlex.quote(log), shlex.quote(os.path.abspath(e2elib.ARGS.uci))))
            os.chmod(engine, 0o755)
            debug = os.path.join(work, "debug.txt")
            proc = subprocess.Popen(
                ["xvfb-run", "-a", "-n", str(random.randint(100, 30000)), xboard_match.XBOARD, "-noGUI",
                 "-popupExitMessage", "false", "-saveSettingsOnExit", "false", "-fcp", engine, "-fd", work,
                 "-initialMode", "Analysis", "-smpCores", "2", "-debug", "-nameOfDebugFile", debug],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=work, start_new_session=True)
            try:
                # Analysis goes on until the GUI ends it: until the engine has finished six
                # iterations and begun another, which xboard has then been told of.
                deadline = time.monotonic() + 120
                while time.monotonic() < deadline and not self.depth_reached(log, 7):
                    time.sleep(0.5)
            finally:
                # xboard leaves on a termination signal as on its Quit, writing out its debug file.
                os.killpg(proc.pid, signal.SIGTERM)
                console = proc.communicate(timeout=60)[0].decode("latin-1")
            with open(debug, encoding="latin-1") as f:
                sent = f.read().splitlines()
            with open(log, encoding="latin-1") as f:
                engine_log = f.read()
        self.assertIn("Adapter->Engine: setoption name MultiPV value 3", engine_log)
        self.assertIn("Adapter->Engine: setoption name Threads value 2", engine_log)
        self.assertIn("Adapter->Engine: go infinite", engine_log)
        self.assertTrue(any(re.fullmatch(r"\d+ >first : analyze", line) for line in sent), console)
        thinking = {}
        for line in sent:
            m = re.fullmatch(r"\d+ <first : (\d+) ([+-]?\d+) \d+ \d+ (\S+)( .*)?", line)
            if m:
                thinking.setdefault(int(m.group(1)), []).append((int(m.group(2)), m.group(3)))
        self.assertGreaterEqual(len(thinking), 6, "\n".join(sent[-40:]))
        for depth in range(1, 7):
            lines = thinking[depth]
            self.assertEqual(len(lines), 3, (depth, lines))
            self.assertEqual([score for score, _ in lines], sorted((score for score, _ in lines), reverse=True))
            self.assertEqual(len({move for _, move in lines}), 3, lines)
        errors = [line for line in sent if re.match(r"\d+ <first : (Error|Illegal move|tellusererror)", line)]
        self.assertEqual(errors, [])

    @staticmethod
    def depth_reached(log, depth):
        try:
            with open(log, encoding="latin-1") as f:
                return ("info depth %d " % depth) in f.read()
        except OSError:
            return False

    def test_epd_suite_through_polyglot(self):
        with tempfile.TemporaryDirectory() as work:
            proc = subprocess.run([xboard_match.POLYGLOT, "-noini", "-ec", os.path.abspath(e2elib.ARGS.uci),
                                   "epd-test", "-epd", SUITE, "-max-time", "5", "-min-depth", "2"],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300, cwd=work)
        out = proc.stdout.decode("latin-1")
        self.assertIn("EngineName=Orrendal 0.2.39", out)
        self.assertEqual(len(re.findall(r"^ *\d+: .* OK ", out, re.M)), 5, out)
        self.assertRegex(out, r"score=5/5 ")
        self.assertEqual(proc.returncode, 0)


if __name__ == "__main__":
    e2elib.main()

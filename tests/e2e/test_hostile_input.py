"""Unusual input and surroundings through the real binaries: no crash, no stray output."""
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import e2elib

# En passant would answer the pawn's check but uncover the bishop's line to the king.
EP_OUT_OF_CHECK = "8/1b6/8/3pP3/4K3/8/8/k7 w - d6 0 1"
# The white king is attacked by a queen and two rooks; then the colours mirrored.
THREE_CHECKERS = ["rnqKrb2/knQr4/8/8/8/8/8/8 w - - 0 1", "RNQkRB2/KNqR4/8/8/8/8/8/8 b - - 0 1"]
MOVE_LINE = re.compile(r"^move ([a-h][1-8][a-h][1-8][QRBN]?)$", re.M)


def xboard(lines, until, timeout=120):
    """Runs an xboard session; once the output matches `until`, ends it with a ping and quit."""
    proc = subprocess.Popen([e2elib.ARGS.orrendal], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    chunks = []
    reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: proc.stdout.read1(65536), b"")))
    reader.start()
    proc.stdin.write("".join(line + "\n" for line in lines).encode())
    proc.stdin.flush()
    deadline = time.time() + timeout
    while not re.search(until, b"".join(chunks).decode()) and time.time() < deadline:
        time.sleep(0.05)
    proc.stdin.write(b"ping 99\nquit\n")
    proc.stdin.close()
    proc.wait(timeout=timeout)
    reader.join(timeout=10)
    return proc.returncode, b"".join(chunks).decode(), proc.stderr.read()


class Search(unittest.TestCase):
    def test_positions_whose_evasions_the_make_operation_refuses(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "suite.epd")
            with open(path, "w") as f:
                f.write("\n".join([EP_OUT_OF_CHECK] + THREE_CHECKERS) + "\n")
            status, out, err = e2elib.run(["search", "--depth", "3", path], binary=e2elib.ARGS.bench)
        self.assertEqual((status, err), (0, b""), out)
        lines = out.decode().splitlines()
        self.assertRegex(lines[0], r"^ +1 Kd[34] ")
        self.assertRegex(lines[1], r"^ +2 none +M0 depth +0 ")
        self.assertRegex(lines[2], r"^ +3 none +M0 depth +0 ")

    def test_xboard_engine_answers_after_such_positions(self):
        status, out, err = xboard(["xboard", "protover 2", "force", "setboard " + EP_OUT_OF_CHECK, "st 1", "go"],
                                  MOVE_LINE)
        self.assertEqual((status, err), (0, b""))
        self.assertIn(MOVE_LINE.search(out).group(1), ("e4d3", "e4d4", "e4e3", "e4f3", "e4f4", "e4f5"))
        self.assertTrue(out.endswith("pong 99\n"), out[-300:])
        for fen in THREE_CHECKERS:
            # Mated: one report of the empty search, and no move.
            status, out, err = xboard(["xboard", "protover 2", "force", "setboard " + fen, "st 1", "go"],
                                      r"\n0 -31999 \d+ 1 \[M0\] \n")
            self.assertEqual((status, err), (0, b""))
            self.assertRegex(out, r"\n0 -31999 \d+ 1 \[M0\] \n")
            self.assertNotIn("move ", out)
            self.assertTrue(out.endswith("pong 99\n"), out[-300:])

    def test_a_move_number_too_large_to_count_on_starts_the_game_at_move_one(self):
        status, out, err = xboard(["xboard", "protover 2", "force",
                                   "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1073741823",
                                   "sd 4", "go"], MOVE_LINE)
        self.assertEqual((status, err), (0, b""))
        self.assertNotIn("invalid pv move", out)
        self.assertRegex(out, r"\n4 -?\d+ \d+ \d+ 1\. ")
        self.assertIsNotNone(MOVE_LINE.search(out))


class Native(unittest.TestCase):
    def test_nothing_follows_bye(self):
        # A search the user started is still running when quit arrives.
        for _ in range(3):
            status, out, err = e2elib.run(["-T", "-a", "-p"], stdin=b"search\nquit\n")
            self.assertEqual((status, err), (0, b""))
            self.assertTrue(out.endswith(b"\nbye\n"), out[-300:])

    def test_castling_in_check_gets_one_answer_in_both_spellings(self):
        lines = ["engine none", "fen 4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1g1", "O-O", "quit"]
        status, out, err = e2elib.run(["-T", "-a"], stdin="".join(l + "\n" for l in lines).encode())
        self.assertEqual((status, err), (0, b""))
        answers = re.findall(r"'(.*)' refused: (.*)\n", out.decode())
        self.assertEqual(answers, [(spelling, "move O-O$ is illegal") for spelling in ("e1g1", "O-O")])


class ClosedDescriptors(unittest.TestCase):
    def test_the_log_gets_each_line_once_with_the_console_closed(self):
        folder = tempfile.mkdtemp(prefix="orrendal-fds-")
        try:
            for closing in (">&-", ">&- 2>&-", "2>&-"):
                log = os.path.join(folder, "run.log")
                proc = subprocess.run(["sh", "-c", 'exec "$0" -p -l "$1" ' + closing, e2elib.ARGS.orrendal, log],
                                      input=b"ping 1\nquit\n", stdout=subprocess.PIPE, timeout=60)
                self.assertEqual(proc.returncode, 0, closing)
                with open(log) as f:
                    lines = f.read().split("\n")
                os.remove(log)
                self.assertEqual(lines[0], "=" * 79, closing)
                self.assertEqual(lines[3:], ["pong 1", ""], closing)
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    e2elib.main()

"""The end of standard input: both front ends finish what they were asked, then end as quit does.

The oracle for a piped script without quit is the same script in a live session that waits for
what it asked and then sends quit: the two print the same bytes. With pondering on, the engine
is seen busy on its own before the input closes, and it must be gone within a second after.
"""
import os
import re
import subprocess
import time
import unittest

import e2elib
from test_native import Session

TIMEOUT = 120
# The figure the front ends must keep: gone within a second of the end of input.
PONDER_END_SECONDS = 1.0


class Live(Session):
    """The program on two pipes, as the native sessions drive it, also watched from outside."""

    def cpu_seconds(self):
        """User and system time the process has used so far."""
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def end_input(self):
        """Closes standard input; returns the exit status and the seconds the program took to end."""
        closed = time.monotonic()
        self.proc.stdin.close()
        status = self.proc.wait(TIMEOUT)
        took = time.monotonic() - closed
        self.reader.join(TIMEOUT)
        return status, took

    def ponders_then_ends(self, test):
        """Checks that the engine works on its own after its move (it ponders without limit, with
        nobody waiting for it), then closes the input; returns what was printed before, and how
        long the program took to end."""
        # A whole CPU second spent with nothing left to do but ponder; on a loaded machine that
        # takes longer to come, so the wait is generous.
        used = self.cpu_seconds()
        deadline = time.monotonic() + TIMEOUT
        while self.cpu_seconds() - used < 1.0 and time.monotonic() < deadline:
            time.sleep(0.05)
        test.assertGreaterEqual(self.cpu_seconds() - used, 1.0)
        printed = self.text()
        status, took = self.end_input()
        test.assertEqual(status, 0)
        test.assertLess(took, PONDER_END_SECONDS)
        return printed

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for stream in (self.proc.stdout, self.proc.stderr):
            stream.close()


def piped(args, lines):
    """The lines fed in at once, without quit; (status, output, stderr)."""
    data = "".join(line + "\n" for line in lines).encode("latin-1")
    status, out, err = e2elib.run(list(args), stdin=data, timeout=TIMEOUT)
    return status, out.decode("latin-1"), err


def live(args, lines, done):
    """The same lines in a live session that waits until its output matches `done`, then quits."""
    s = Live(args)
    try:
        s.send(*lines)
        s.wait_for(done, TIMEOUT)
        return s.finish(TIMEOUT)
    finally:
        s.kill()


# The user search's report line carries its time and speed (padded to a column), the only
# figures that vary; the native sessions turn the clocks off in their prompts.
TIMING = re.compile(r"\d+\.\d\d( +[\d,]+ +\d+) +\([\d,]+/s\)")
NO_CLOCK = ["showtime"]


def untimed(text):
    return TIMING.sub(r"T\1 (R/s)", text)


class ClosedInput(unittest.TestCase):
    """Standard input closed before the program starts (`program <&-`): there is no descriptor to
    read, which is the end of input at once, as an empty one is."""

    def run_closed(self, args, binary):
        started = time.monotonic()
        proc = subprocess.run([binary] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=30, preexec_fn=lambda: os.close(0))
        return proc.returncode, proc.stdout, proc.stderr, time.monotonic() - started

    def test_every_program_ends_at_once(self):
        for binary, args in ((e2elib.ARGS.orrendal, []), (e2elib.ARGS.orrendal, ["-T", "-a"]),
                             (e2elib.ARGS.uci, [])):
            status, out, err, took = self.run_closed(args, binary)
            self.assertEqual((status, out, err), e2elib.run(args, binary=binary), (binary, args))
            # Generous for a loaded machine; a program that waits for a line never ends at all.
            self.assertLess(took, 10, (binary, args))


class XBoard(unittest.TestCase):
    def same_as_live(self, lines, done):
        # The engine ponders from its start unless told not to, and what it leaves in the table
        # depends on timing; without it the search and its move are the same in both sessions.
        status, out, err = piped(["-p"], lines)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual((status, out, err), live(["-p"], lines, done))
        # Pondering on: the move still comes before the end.
        self.assertRegex(piped([], lines)[1], r"^move [a-h][1-8][a-h][1-8]\n$")
        return out

    def test_a_script_without_quit_still_gets_its_move(self):
        out = self.same_as_live(["new", "nopost", "sd 4", "go"], r"move \S+\n")
        self.assertRegex(out, r"^! disabled pondering\nmove [a-h][1-8][a-h][1-8]\n$")

    def test_the_reply_to_the_last_move_comes_before_the_end(self):
        out = self.same_as_live(["new", "nopost", "sd 4", "e2e4"], r"move \S+\n")
        self.assertRegex(out, r"^! disabled pondering\nmove [a-h][1-8][a-h][1-8]\n$")

    def test_a_gui_that_goes_away_while_the_engine_ponders(self):
        s = Live([])
        try:
            s.send("new", "hard", "sd 3", "e2e4")
            s.wait_for(r"move \S+\n")
            printed = s.ponders_then_ends(self)
            # Nothing follows the move: pondering prints nothing, and neither does the end.
            self.assertEqual(s.text(), printed)
            self.assertRegex(printed, r"\nmove [a-h][1-8][a-h][1-8]\n$")
        finally:
            s.kill()


class NativeText(unittest.TestCase):
    def test_a_script_without_quit_gets_the_move_and_the_farewell(self):
        lines = NO_CLOCK + ["sd 4", "e4"]
        status, out, err = piped(["-T", "-a"], lines)
        self.assertEqual((status, err), (0, b""))
        # The engine's move and the board, the prompt, then "bye" as after quit.
        self.assertEqual((status, out, err), live(["-T", "-a"], lines, r"my move is .*\n(.*\n)+white> $"))
        self.assertRegex(out, r"my move is \S+\n\n(.*\n){19}\nwhite> bye\n$")

    def test_a_user_search_ends_with_its_report(self):
        lines = NO_CLOCK + ["force", "sd 4", "search"]
        status, out, err = piped(["-T", "-a"], lines)
        self.assertEqual((status, err), (0, b""))
        s_status, s_out, s_err = live(["-T", "-a"], lines, r"1\. \S+ \S+ 2\. \S+ \S+\n\nwhite> $")
        self.assertEqual((status, untimed(out), err), (s_status, untimed(s_out), s_err))
        self.assertRegex(out, r"\n 4 >>> .*\n1\. \S+ \S+ 2\. \S+ \S+\n\nwhite> bye\n$")

    def test_a_demo_ends_with_the_move_it_was_searching(self):
        status, out, err = piped(["-T", "-a"], ["sd 4", "demo"])
        self.assertEqual((status, err), (0, b""))
        # The input ends before the demo's first move is found; a machine slow enough to let that
        # move come first sees one more.
        moves = re.findall(r"^(white|black): my move is \S+$", out, re.M)
        self.assertIn(moves, (["white"], ["white", "black"]), out)
        # The last move and its board, and no prompt, as in every move of a demo; then "bye".
        self.assertRegex(out, r"my move is \S+\n\n(.*\n){19}\nbye\n$")

    def test_a_person_who_leaves_while_the_engine_ponders(self):
        s = Live(["-T", "-a"])
        try:
            s.send("ponder", "sd 3", "e4")
            s.wait_for(r"my move is .*\n(.*\n)+\d+:\d\d white> $")
            printed = s.ponders_then_ends(self)
            self.assertEqual(s.text(), printed + "bye\n")
        finally:
            s.kill()


if __name__ == "__main__":
    e2elib.main()

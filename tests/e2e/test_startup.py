"""Start-up: the table, the log with its dated header, the pondering switch and the front ends."""
import os
import re
import shutil
import tempfile
import unittest

import e2elib
from test_options import error_output

SEPARATOR = "=" * 79
DATE = r"(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) " \
       r"\d\d \d\d:\d\d:\d\d \S+ \d{4}"


def session(args, lines):
    data = "".join(line + "\n" for line in lines).encode()
    return e2elib.run(args, stdin=data)


class StartUp(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orrendal-startup-")
        self.log = os.path.join(self.dir, "run.log")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_table_size_must_be_a_power_of_two(self):
        status, out, err = e2elib.run(["-t", "1000"])
        self.assertEqual(out, error_output(b"cannot allocate table: number of slots must be a power of 2"))
        self.assertEqual(status, 1)
        self.assertEqual(err, b"")
        for size in ("0", "1", "64k"):
            status, out, err = session(["-t", size], ["ping 1", "quit"])
            self.assertEqual((status, out, err), (0, b"pong 1\n", b""), size)

    def test_log_that_cannot_be_opened_is_reported_after_the_table(self):
        missing = os.path.join(self.dir, "no", "such", "dir", "run.log")
        status, out, _ = e2elib.run(["-l", missing, "-t", "1000"])
        self.assertEqual(out, error_output(b"cannot allocate table: number of slots must be a power of 2"))
        self.assertEqual(status, 1)
        for name in (missing, self.dir):
            status, out, err = e2elib.run(["-l", name])
            self.assertEqual(out, error_output(b"cannot open log file '" + name.encode() + b"' for writing"))
            self.assertEqual(status, 1)
            self.assertEqual(err, b"")

    def test_each_run_appends_a_dated_header_and_the_mirrored_session(self):
        for n in (1, 2):
            status, out, err = session(["-l", self.log], ["ping %d" % n, "hello", "quit"])
            self.assertEqual((status, out, err), (0, b"pong %d\nError: hello\n" % n, b""))
        with open(self.log) as f:
            lines = f.read().split("\n")
        self.assertEqual(len(lines), 11, lines)
        for run, first in ((1, 0), (2, 5)):
            self.assertEqual(lines[first], SEPARATOR)
            self.assertRegex(lines[first + 1], "^" + DATE + "$")
            self.assertEqual(lines[first + 2], SEPARATOR)
            self.assertEqual(lines[first + 3:first + 5], ["pong %d" % run, "Error: hello"])
        self.assertEqual(lines[10], "")

    def test_disabled_pondering_is_told_on_the_console_only(self):
        status, out, err = session(["-p", "-l", self.log], ["ping 3", "quit"])
        self.assertEqual((status, out, err), (0, b"! disabled pondering\npong 3\n", b""))
        with open(self.log) as f:
            log = f.read()
        self.assertNotIn("disabled", log)
        self.assertTrue(log.endswith(SEPARATOR + "\npong 3\n"), log)

    def test_graphical_front_end_is_not_available(self):
        status, out, err = e2elib.run(["-G"])
        self.assertEqual(out, error_output(b"graphical user interface is not available"))
        self.assertEqual(status, 1)
        self.assertEqual(err, b"")
        status, out, _ = e2elib.run(["-G", "-X"], stdin=b"ping 4\nquit\n")
        self.assertEqual((status, out), (0, b"pong 4\n"))

    def test_native_front_end_starts_and_quits(self):
        status, out, err = e2elib.run(["-T", "-a"], stdin=b"quit\n")
        self.assertEqual(status, 0)
        self.assertIn(b"Orrendal", out)
        self.assertNotIn(b"feature", out)
        self.assertEqual(err, b"")

    def test_search_switches_are_accepted(self):
        status, out, err = session(["-n", "-f", "-s"], ["ping 9", "quit"])
        self.assertEqual((status, out, err), (0, b"pong 9\n", b""))


if __name__ == "__main__":
    e2elib.main()

"""A person plays the native text front end at a real terminal (tmux) against the engine."""
import os
import re
import shutil
import subprocess
import time
import unittest

import e2elib

ESC = "\x1b"


def tmux(*args):
    return subprocess.run(["tmux"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=True).stdout.decode("utf-8", "replace")


@unittest.skipIf(shutil.which("tmux") is None, "tmux is not installed (scripts/deps.sh full)")
class Terminal(unittest.TestCase):
    def setUp(self):
        # A name of its own for each test: the server of the one before may still be going away.
        self.name = "orrendal-e2e-%d-%s" % (os.getpid(), self._testMethodName[5:20])
        # A private server socket, so the test neither sees nor disturbs anyone's sessions.
        self.socket = ["-L", self.name]
        tmux(*self.socket, "-f", "/dev/null", "new-session", "-d", "-s", self.name, "-x", "100",
             "-y", "60", "sh", "-c", '"$0" -T; echo "exit status $?"; sleep 60',
             e2elib.ARGS.orrendal)

    def tearDown(self):
        subprocess.run(["tmux"] + self.socket + ["kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def screen(self, escapes=False):
        args = ["capture-pane", "-p", "-J", "-S", "-", "-t", self.name]
        if escapes:
            args.insert(2, "-e")
        return tmux(*self.socket, *args)

    def type_line(self, text):
        tmux(*self.socket, "send-keys", "-t", self.name, "-l", text)
        tmux(*self.socket, "send-keys", "-t", self.name, "Enter")

    def wait_for(self, pattern, count=1, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            text = self.screen()
            if len(re.findall(pattern, text)) >= count:
                return text
            time.sleep(0.1)
        self.fail("no %r (x%d) on the screen:\n%s" % (pattern, count, self.screen()))

    def test_a_person_plays_a_few_moves(self):
        start = self.wait_for(r"10:00 white>")
        self.assertIn("enter 'help' for a list of available commands", start)
        self.type_line("sd 3")
        self.wait_for(r"maximum depth set to 3")
        for number, move in enumerate(["e4", "d4", "Nc3"], start=1):
            self.type_line(move)
            # The engine answers with its move and the board, then the prompt with the user's clock.
            self.wait_for(r"my move is \S+\n\n(.*\n){19}\n\d+:\d\d white>", count=number)
        plain = self.screen()
        self.assertEqual(plain.count("(white to move)"), 3)
        self.assertEqual(len(re.findall(r"^  \+---\+---\+---\+---\+---\+---\+---\+---\+$", plain,
                                        re.M)), 3 * 9)
        coloured = self.screen(escapes=True)
        # The engine's move stands out in bold, and so does the side in the prompt.
        self.assertEqual(len(re.findall(r"my move is " + re.escape(ESC) + r"\[1m", coloured)), 3)
        self.assertRegex(coloured, r"\d+:\d\d " + re.escape(ESC) + r"\[1mwhite> ")
        self.type_line("quit")
        end = self.wait_for(r"exit status \d+", timeout=20)
        self.assertIn("white> quit\nbye\nexit status 0\n", end)
        # Sanitizer builds report on standard error, which shares the terminal.
        self.assertNotIn("Sanitizer", end)

    def test_ctrl_d_at_the_prompt_ends_the_program_as_quit_does(self):
        self.wait_for(r"10:00 white>")
        self.type_line("sd 3")
        self.wait_for(r"maximum depth set to 3")
        # The terminal turns Ctrl-D on an empty line into the end of input; it echoes nothing.
        tmux(*self.socket, "send-keys", "-t", self.name, "C-d")
        end = self.wait_for(r"exit status \d+", timeout=20)
        self.assertIn("maximum depth set to 3\n\n10:00 white> bye\nexit status 0\n", end)


if __name__ == "__main__":
    e2elib.main()

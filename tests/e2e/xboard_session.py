"""A live session with the real binary: send lines, wait for replies, check how it ends."""
import os
import re
import subprocess
import threading
import time

import e2elib

# Sanitizer builds are many times slower; every wait is generous.
TIMEOUT = 60


class Session:
    def __init__(self, args=(), cwd=None, binary=None):
        self.proc = subprocess.Popen([binary or e2elib.ARGS.orrendal] + list(args), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd)
        self.lines = []
        self.cursor = 0
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.err = b""
        self.err_reader = threading.Thread(target=self._read_err, daemon=True)
        self.err_reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            with self.cond:
                self.lines.append(raw.decode("latin-1"))
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def _read_err(self):
        self.err = self.proc.stderr.read()

    def send(self, *lines):
        for line in lines:
            self.proc.stdin.write(line.encode("latin-1") + b"\n")
        self.proc.stdin.flush()

    def send_raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def close_input(self):
        self.proc.stdin.close()

    def expect(self, pattern, timeout=TIMEOUT):
        """Waits for a line (without its line feed) matching the pattern; returns the match and
        moves past it. The lines skipped on the way are returned by skipped()."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.cond:
            start = self.cursor
            while True:
                while self.cursor < len(self.lines):
                    line = self.lines[self.cursor].rstrip("\n")
                    self.cursor += 1
                    m = regex.fullmatch(line)
                    if m:
                        self._skipped = [l.rstrip("\n") for l in self.lines[start:self.cursor - 1]]
                        return m
                left = deadline - time.monotonic()
                if left <= 0 or (self.proc.poll() is not None and not self.reader.is_alive()):
                    raise AssertionError("no line matching %r; got %r" % (pattern, self.lines[start:]))
                self.cond.wait(min(left, 0.5))

    def skipped(self):
        return self._skipped

    def output(self):
        with self.cond:
            return "".join(self.lines)

    def settle(self, seconds):
        """Lets the program work through what was sent."""
        time.sleep(seconds)

    def quit(self, timeout=TIMEOUT):
        """Sends quit and returns the exit status."""
        self.send("quit")
        return self.wait(timeout)

    def wait(self, timeout=TIMEOUT):
        status = self.proc.wait(timeout)
        self.reader.join(timeout)
        self.err_reader.join(timeout)
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                stream.close()
            except OSError:
                pass
        return status

    def alive(self):
        return self.proc.poll() is None

    def kill(self):
        if self.alive():
            self.proc.kill()
        self.wait()


def run_script(lines, args=(), timeout=TIMEOUT):
    """Pipes the lines in at once and returns (status, stdout text, stderr bytes)."""
    data = "".join(line + "\n" for line in lines).encode("latin-1")
    status, out, err = e2elib.run(list(args), stdin=data, timeout=timeout)
    return status, out.decode("latin-1"), err

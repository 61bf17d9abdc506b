"""Unusual input and surroundings through the real binaries: no crash, no stray output."""
import atexit
import os
import re
import resource
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import e2elib
from test_options import error_output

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

    def test_every_program_searches_to_the_same_deepest_depth(self):
        # Two bare kings: every iteration is quick, so the deepest one is reached at once.
        bare = "8/8/8/4k3/8/8/8/4K3 w - - 0 1"
        status, out, err = xboard(["xboard", "protover 2", "post", "force", "setboard " + bare, "sd 65", "go"],
                                  MOVE_LINE)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(max(int(d) for d in re.findall(r"^(\d+) 0 \d+ \d+ 1\. ", out, re.M)), 64)

        uci = subprocess.Popen([e2elib.ARGS.uci], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        uci.stdin.write("position fen %s\ngo depth 65\n" % bare)
        uci.stdin.flush()
        lines = []
        for line in uci.stdout:
            lines.append(line)
            if line.startswith("bestmove"):
                break
        uci.stdin.write("quit\n")
        uci.stdin.close()
        self.assertEqual(uci.wait(timeout=60), 0)
        self.assertEqual(max(int(d) for d in re.findall(r"^info depth (\d+) seldepth", "".join(lines), re.M)), 64)

        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "bare.epd")
            with open(path, "w") as f:
                f.write(bare + "\n")
            status, out, _ = e2elib.run(["search", "--depth", "64", path], binary=e2elib.ARGS.bench)
            self.assertEqual(status, 0)
            self.assertRegex(out.decode(), r" depth 64 nodes ")
            self.assertEqual(e2elib.run(["search", "--depth", "65", path], binary=e2elib.ARGS.bench)[0], 2)
        self.assertEqual(e2elib.run(["bench", "65"], binary=e2elib.ARGS.uci)[0], 1)
        _, out, _ = e2elib.run([], stdin=b"bench 65\nquit\n", binary=e2elib.ARGS.uci)
        self.assertIn(b"info string invalid bench depth: 65\n", out)


class Native(unittest.TestCase):
    def test_nothing_follows_bye(self):
        # A search the user started is still running when quit arrives.
        for _ in range(3):
            status, out, err = e2elib.run(["-T", "-a", "-p"], stdin=b"search\nquit\n")
            self.assertEqual((status, err), (0, b""))
            self.assertTrue(out.endswith(b"\nbye\n"), out[-300:])

    def test_table_sizes_no_table_can_count_leave_the_table_as_it_was(self):
        sizes = ["-4G", "2G", "4G", "999999999999", "-999999999999"]
        lines = ["table " + size for size in sizes] + ["ts", "quit"]
        status, out, err = e2elib.run(["-T", "-a"], stdin="".join(l + "\n" for l in lines).encode())
        self.assertEqual((status, err), (0, b""))
        # Each size is refused, and the table keeps its million slots.
        refused = "could not resize table: number of slots must be a power of 2\n\n10:00 "
        self.assertEqual(out.decode().split("white> ")[1:],
                         [refused] * len(sizes) + ["Table 1024k (24MB) fill.0% scHits.0% mvHits.0%\n\n10:00 ", "bye\n"])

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


def under_memory_limit(kilobytes, binary, lines, until):
    """Runs the program with its address space limited as `ulimit -v kilobytes` does: sends the
    lines, waits until the output matches `until` or the program has ended, then sends quit;
    returns (status, stdout, stderr), status None for a hang."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (kilobytes * 1024, kilobytes * 1024))
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=limit)
    chunks = []
    reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: proc.stdout.read1(65536), b"")))
    reader.start()
    try:
        proc.stdin.write("".join(line + "\n" for line in lines).encode())
        proc.stdin.flush()
        deadline = time.time() + 30
        while proc.poll() is None and not re.search(until, b"".join(chunks)) and time.time() < deadline:
            time.sleep(0.02)
        proc.stdin.write(b"quit\n")
        proc.stdin.close()
    except BrokenPipeError:
        pass
    try:
        status = proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        status = None
    reader.join(timeout=10)
    err = proc.stderr.read()
    proc.stdout.close()
    proc.stderr.close()
    return status, b"".join(chunks), err


class LittleMemory(unittest.TestCase):
    """A limit on address space (ulimit -v) from where the programs barely load upwards: each
    keeps room for its threads (a smaller table) and searches; none aborts."""
    LIMITS_KB = (20000, 30000, 40000, 60000, 100000)

    def setUp(self):
        # A sanitizer reserves terabytes of shadow memory at start: no such limit lets it run.
        with open(e2elib.ARGS.orrendal, "rb") as f:
            image = f.read()
        if b"__tsan_init" in image or b"__asan_init" in image:
            self.skipTest("a sanitizer build cannot run under a limit on address space")

    def test_orrendal_plays_its_move(self):
        for kb in self.LIMITS_KB:
            status, out, err = under_memory_limit(kb, e2elib.ARGS.orrendal,
                                                  ["xboard", "protover 2", "new", "sd 5", "go"], rb"\nmove ")
            self.assertEqual((status, err), (0, b""), (kb, out[-300:]))
            self.assertRegex(out.decode(), r"\n5 -?\d+ \d+ \d+ .*\nmove [a-h][1-8][a-h][1-8]\n", kb)

    def test_orrendal_uci_answers_from_a_search(self):
        for kb in self.LIMITS_KB:
            status, out, err = under_memory_limit(
                kb, e2elib.ARGS.uci, ["uci", "isready", "position startpos", "go depth 5"], rb"bestmove")
            self.assertEqual((status, err), (0, b""), (kb, out[-300:]))
            lines = out.decode().splitlines()
            answer = next(i for i, l in enumerate(lines) if l.startswith("bestmove"))
            self.assertRegex(lines[answer - 1], r"^info depth 5 ", kb)


TC_REFUSED = b"time control handler thread could not start: time forfeits go unnoticed\n"
PONDER_REFUSED = b"search thread could not start: pondering skipped\n"
THINK_ON_INPUT = b"search thread could not start: thinking on the current thread\n"
MOVE_REFUSED = b"engine move thread could not start: move played on the current thread\n"
INPUT_REFUSED = error_output(b"cannot start input thread: the system refused a new thread")
THINKING_LINE = re.compile(rb"^\d+ -?\d+ \d+ \d+ ")


def searchable_by_all(path):
    """Whether every folder on the way to path lets any user through."""
    path = os.path.realpath(path)
    while True:
        if not os.stat(path).st_mode & 0o001:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


_copies = {}


def runnable_by_anyone(binary):
    """A copy of the binary in a folder any user can reach: the checkout may lie where only its
    owner can enter (root's home, a mktemp -d folder), and a user of its own could not start the
    program there."""
    if binary not in _copies:
        base = next(b for b in (tempfile.gettempdir(), "/tmp", "/var/tmp", "/dev/shm")
                    if os.path.isdir(b) and searchable_by_all(b))
        folder = tempfile.mkdtemp(prefix="orrendal-spare-user-", dir=base)
        atexit.register(shutil.rmtree, folder, True)
        os.chmod(folder, 0o755)
        copy = os.path.join(folder, os.path.basename(binary))
        shutil.copy2(binary, copy)
        os.chmod(copy, 0o755)
        _copies[binary] = copy
    return _copies[binary]


def with_threads(count, lines, until, args=(), binary=None, limits=()):
    """Runs orrendal (or binary) as a user of its own (a uid no process has) whose tasks the
    system limits to count, the main thread included, with the further (resource, value) limits.
    Sends the lines, waits until the output matches `until` or the program has ended, then sends
    quit; returns (status, stdout, stderr), status None for a hang."""
    uid = 200000 + os.getpid() % 100000
    exe = runnable_by_anyone(binary or e2elib.ARGS.orrendal)

    def limit():
        os.setgroups([])
        os.setgid(uid)
        os.setuid(uid)
        resource.setrlimit(resource.RLIMIT_NPROC, (count, count))
        for kind, value in limits:
            resource.setrlimit(kind, (value, value))
    proc = subprocess.Popen([exe] + list(args), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=limit, cwd=os.path.dirname(exe))
    chunks = []
    reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: proc.stdout.read1(65536), b"")))
    reader.start()
    try:
        proc.stdin.write("".join(line + "\n" for line in lines).encode())
        proc.stdin.flush()
        deadline = time.time() + 20
        while proc.poll() is None and not re.search(until, b"".join(chunks)) and time.time() < deadline:
            time.sleep(0.02)
        proc.stdin.write(b"quit\n")
        proc.stdin.close()
    except BrokenPipeError:
        pass
    try:
        status = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        status = None
    reader.join(timeout=10)
    err = proc.stderr.read()
    proc.stdout.close()
    proc.stderr.close()
    return status, b"".join(chunks), err


class RefusedThreads(unittest.TestCase):
    """A system that gives the program only so many threads. At start-up the program makes the
    clock watcher, the xboard front end's pondering and the input thread, in this order; a game
    adds a search and the worker that plays the engine's move."""

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("a limit on threads holds only for a user of its own, which needs root")
        # A sanitizer's runtime makes threads of its own, and the counts below would be off.
        with open(e2elib.ARGS.orrendal, "rb") as f:
            image = f.read()
        if b"__tsan_init" in image or b"__asan_init" in image:
            self.skipTest("a sanitizer build counts threads of its own")
        # The help screen needs no thread at all.
        self.assertEqual(with_threads(1, [], b"", ["-h"])[0::2], (0, b""))

    def test_without_an_input_thread_the_start_up_ends_with_an_error(self):
        # Today's notes first, one for each thread refused on the way.
        for count, notes in ((1, TC_REFUSED + PONDER_REFUSED), (2, PONDER_REFUSED), (3, b"")):
            for lines in (["quit"], ["xboard", "new", "sd 4", "go"]):
                self.assertEqual(with_threads(count, lines, b""), (1, notes + INPUT_REFUSED, b""), count)

    def test_a_move_without_its_worker_is_played_and_quit_still_ends_the_program(self):
        status, out, err = with_threads(4, ["xboard", "new", "sd 4", "go"], rb"\nmove |skipped\n")
        self.assertEqual((status, err), (0, b""), out)
        lines = out.splitlines(keepends=True)
        thinking = [l for l in lines if THINKING_LINE.match(l)]
        rest = [l for l in lines if not THINKING_LINE.match(l)]
        # The pondering of the start-up has ended when the search starts, so the search gets its
        # thread and the move worker is the one refused; should the ending thread still count, the
        # input thread thinks itself. Either way the move comes, and quit ends the program.
        if rest[0] == THINK_ON_INPUT:
            rest = rest[1:]
        self.assertEqual(len(rest), 2, out)
        self.assertEqual(rest[0], MOVE_REFUSED)
        self.assertRegex(rest[1].decode(), MOVE_LINE.pattern + "\n")
        self.assertRegex(thinking[-1].decode(), r"^4 ")

    def test_at_the_terminal_a_move_without_any_thread_of_its_own_still_comes(self):
        # The clock watcher and the input thread take what there is: the input thread thinks and
        # plays the move itself, then reads the next command.
        status, out, err = with_threads(3, ["sd 4", "e4"], rb"my move is ", ["-T", "-a"])
        self.assertEqual((status, err), (0, b""), out)
        text = out.decode()
        self.assertRegex(text, "white> " + THINK_ON_INPUT.decode() + "(.*\n)*" + MOVE_REFUSED.decode() +
                         "\nmy move is [a-h]")
        self.assertTrue(text.endswith("white> bye\n"), text[-200:])

    def test_with_threads_enough_nothing_is_said(self):
        status, out, err = with_threads(6, ["xboard", "new", "sd 4", "go"], rb"\nmove ")
        self.assertEqual((status, err), (0, b""), out)
        self.assertEqual([l for l in out.splitlines() if not THINKING_LINE.match(l)][0][:5], b"move ")
        self.assertEqual(with_threads(6, ["quit"], b""), (0, b"", b""))

if __name__ == "__main__":
    e2elib.main()

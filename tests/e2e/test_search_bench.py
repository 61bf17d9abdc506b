"""orrendal-bench search and epd, run through the real binary."""
import os
import re
import tempfile
import unittest

import e2elib

BENCH_LINE = re.compile(rb"^bench: (\d+) nodes, [0-9:.]+ s, (\d+) nps$")
POSITION_LINE = re.compile(rb"^ *(\d+) (\S+) +(\S+) depth +(\d+) nodes +(\d+) time [0-9:.]+$")


def bench(args):
    status, out, err = e2elib.run(args, binary=e2elib.ARGS.bench, timeout=300)
    return status, out, err


def stored_signatures():
    """The (style, depth, node total) triples that tests/data/bench-signature.txt pins; the first
    is the default style's, whose style is None."""
    with open(os.path.join(e2elib.DATA, "bench-signature.txt")) as f:
        lines = [line for line in f.read().splitlines() if line.strip() and not line.startswith("#")]
    found = []
    for line in lines:
        m = re.match(r"^(?:style (\w+) )?depth (\d+) nodes (\d+)$", line)
        found.append((m.group(1), int(m.group(2)), int(m.group(3))))
    return found


def stored_signature():
    """The depth and the node total of the default style."""
    _, depth, nodes = stored_signatures()[0]
    return depth, nodes


def write_file(text):
    handle, name = tempfile.mkstemp(suffix=".epd")
    with os.fdopen(handle, "w") as f:
        f.write(text)
    return name


class SearchBench(unittest.TestCase):
    def test_node_count_is_a_signature(self):
        runs = []
        for _ in range(2):
            status, out, err = bench(["search", "--depth", "5"])
            self.assertEqual(status, 0)
            self.assertEqual(err, b"")
            lines = out.splitlines()
            self.assertGreaterEqual(len(lines), 26)
            total = BENCH_LINE.match(lines[-1])
            self.assertIsNotNone(total, lines[-1])
            per_position = [POSITION_LINE.match(line) for line in lines[:-1]]
            self.assertTrue(all(per_position), lines[:-1])
            self.assertEqual(sum(int(m.group(5)) for m in per_position), int(total.group(1)))
            runs.append([(m.group(2), m.group(3), m.group(5)) for m in per_position])
        self.assertEqual(runs[0], runs[1])

    def test_node_total_is_the_stored_signature(self):
        signatures = stored_signatures()
        self.assertEqual([style for style, _, _ in signatures], [None, "strong"])
        for style, depth, nodes in signatures:
            status, out, err = bench(["search", "--depth", str(depth)] + (["--style", style] if style else []))
            self.assertEqual((status, err), (0, b""))
            total = BENCH_LINE.match(out.splitlines()[-1])
            self.assertIsNotNone(total, out)
            found = int(total.group(1))
            self.assertEqual(found, nodes,
                             "the %s search's node signature at depth %d changed from %d to %d: a change of it "
                             "is a change of the engine's play; where that is meant, the new total goes into "
                             "tests/data/bench-signature.txt and the commit says so"
                             % (style or "default", depth, nodes, found))

    def test_a_style_is_chosen_by_name_and_classic_keeps_the_signature(self):
        depth, nodes = stored_signature()
        status, out, err = bench(["search", "--depth", str(depth), "--style", "classic"])
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(int(BENCH_LINE.match(out.splitlines()[-1]).group(1)), nodes)
        # The bench command prints orrendal-uci's bench totals, from the same loop.
        status, out, err = bench(["bench", "--depth", str(depth), "--style", "classic"])
        self.assertEqual((status, err), (0, b""))
        lines = out.splitlines()
        self.assertEqual(len(lines), 3, out)
        self.assertRegex(lines[0], rb"^Total time \(ms\): \d+$")
        self.assertEqual(lines[1], b"Nodes searched: %d" % nodes)
        self.assertRegex(lines[2], rb"^Nodes/second: \d+$")
        # orrendal-uci's bench searches in its own default style, which its Style option tells.
        status, handshake, _ = e2elib.run([], stdin=b"uci\nquit\n", binary=e2elib.ARGS.uci)
        style = re.search(rb"^option name Style type combo default (\S+)", handshake, re.M).group(1)
        status, uci, err = e2elib.run(["bench", str(depth)], binary=e2elib.ARGS.uci, timeout=300)
        self.assertEqual((status, err), (0, b""))
        status, same, err = bench(["bench", "--depth", str(depth), "--style", style.decode()])
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(uci.splitlines()[1], same.splitlines()[1])
        for command in (["search"], ["epd", os.path.join(e2elib.DATA, "tactics.epd")], ["bench"]):
            status, out, err = bench(command + ["--style", "nosuch"])
            self.assertEqual((status, err), (2, b""), command)
            self.assertTrue(out.startswith(b"usage: orrendal-bench " + command[0].encode()), out)
            self.assertIn(b"--style classic", out)

    def test_threads(self):
        # One thread is the plain search, node for node; several share the work and say so.
        status, plain, err = bench(["search", "--depth", "5"])
        self.assertEqual((status, err), (0, b""))
        status, one, err = bench(["search", "--depth", "5", "--threads", "1"])
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(BENCH_LINE.match(one.splitlines()[-1]).group(1),
                         BENCH_LINE.match(plain.splitlines()[-1]).group(1))
        status, out, err = bench(["search", "--depth", "5", "--threads", "3"])
        self.assertEqual((status, err), (0, b""))
        lines = out.splitlines()
        total = re.match(rb"^bench: (\d+) nodes, [0-9:.]+ s, (\d+) nps, 3 threads$", lines[-1])
        self.assertIsNotNone(total, lines[-1])
        per_position = [POSITION_LINE.match(line) for line in lines[:-1]]
        self.assertTrue(all(per_position), lines[:-1])
        self.assertEqual(len(per_position), len(plain.splitlines()) - 1)
        self.assertEqual(sum(int(m.group(5)) for m in per_position), int(total.group(1)))
        # Thread 0 decides: no position goes past the depth asked for.
        self.assertTrue(all(int(m.group(4)) <= 5 for m in per_position), lines)
        for bad in (["--threads", "0"], ["--threads", "1025"], ["--threads"]):
            status, out, err = bench(["search"] + bad)
            self.assertEqual(status, 2, bad)

    def test_positions_from_a_file(self):
        name = write_file("# a comment\n"
                          "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\n"
                          "\n"
                          "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n"
                          "8/8/8/8 w\n")
        try:
            status, out, err = bench(["search", "--depth", "3", name])
        finally:
            os.unlink(name)
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        lines = out.splitlines()
        self.assertEqual(len(lines), 4)
        self.assertRegex(lines[0], rb"^  1 Rd8# +M1 depth  2 nodes ")
        self.assertRegex(lines[1], rb"^  2 none +\d+ depth  0 nodes +1 ")
        self.assertEqual(lines[2], b"  3 error: white king missing")
        self.assertTrue(lines[3].startswith(b"bench: "))

    def test_bad_arguments(self):
        status, out, err = bench(["search", "--depth", "x"])
        self.assertEqual((status, out, err), (2, b"usage: orrendal-bench search [--depth D] [--threads N] [--style classic|strong] [FILE]\n", b""))
        status, out, err = bench(["search", "/nonexistent/file.epd"])
        self.assertEqual((status, out, err), (1, b"cannot read /nonexistent/file.epd\n", b""))
        status, out, err = bench(["epd"])
        self.assertEqual(status, 2)
        self.assertEqual(err, b"")


class EpdSuite(unittest.TestCase):
    def test_solved_and_unsolved_positions(self):
        name = write_file(
            '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id "back rank";\n'
            'r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - bm Ra6; id "mate in three";\n'
            '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - am Rd8; id "avoid the mate";\n'
            'r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm Qxf7+; id "scholar";\n'
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n")
        try:
            status, out, err = bench(["epd", name, "--depth", "6"])
        finally:
            os.unlink(name)
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        self.assertEqual(out, b"unsolved avoid the mate: Rd8#\nepd: 3 solved of 4\n")

    def test_time_limit(self):
        name = write_file('6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8; id "one";\n')
        try:
            # The search stops at the mate, so the limit only matters where a loaded machine runs
            # the ThreadSanitizer build: 200 ms was too short there for even the first iterations.
            status, out, err = bench(["epd", name, "--time", "2000"])
        finally:
            os.unlink(name)
        self.assertEqual((status, out, err), (0, b"epd: 1 solved of 1\n", b""))


if __name__ == "__main__":
    e2elib.main()

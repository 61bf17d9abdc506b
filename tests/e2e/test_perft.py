"""Perft, divide and the perft suite through orrendal-bench."""
import os
import re
import tempfile
import unittest

import e2elib

TOTAL = re.compile(rb"^perft (\d+): (\d+) nodes, [0-9.]+ s, [0-9.]+ Mnps$")


def bench(*args):
    return e2elib.run(list(args), binary=e2elib.ARGS.bench, timeout=300)


class Perft(unittest.TestCase):
    def test_suite_passes_to_depth_four_counting_and_making_every_leaf(self):
        # The counting form trusts the legal generator; the full form only the make operation.
        for extra in ([], ["--full"]):
            with self.subTest(extra=extra):
                status, out, err = bench("perft-suite", os.path.join(e2elib.DATA, "perftsuite.epd"), "4",
                                         *extra)
                self.assertEqual(err, b"")
                self.assertEqual(out.splitlines()[-1], b"perft-suite: 504 passed, 0 failed")
                self.assertEqual(status, 0)

    def test_perft_from_the_start_and_from_a_fen(self):
        status, out, err = bench("perft", "4")
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(TOTAL.match(out.splitlines()[-1]).groups(), (b"4", b"197281"))
        status, out, _ = bench("perft", "3", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w",
                               "KQkq", "-", "0", "1")
        self.assertEqual(status, 0)
        self.assertEqual(TOTAL.match(out.splitlines()[-1]).groups(), (b"3", b"97862"))
        status, out, _ = bench("perft", "3", "--full", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
                               "w", "KQkq", "-", "0", "1")
        self.assertEqual(status, 0)
        self.assertEqual(TOTAL.match(out.splitlines()[-1]).groups(), (b"3", b"97862"))

    def test_divide_lists_each_move_then_the_total(self):
        for extra in ([], ["--full"]):
            with self.subTest(extra=extra):
                status, out, err = bench("divide", "2", *extra, "4k3/8/8/8/8/8/8/4K2R w K - 0 1")
                self.assertEqual((status, err), (0, b""))
                lines = out.splitlines()
                self.assertEqual(len(lines), 16)
                self.assertEqual(lines[0], b"h1f1: 3")
                self.assertEqual(lines[-2], b"e1g1: 3")
                self.assertEqual(sum(int(line.split(b": ")[1]) for line in lines[:-1]), 66)
                self.assertEqual(TOTAL.match(lines[-1]).groups(), (b"2", b"66"))

    def test_failures_are_listed_and_exit_non_zero(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "wrong.epd")
            with open(path, "w") as f:
                f.write("4k3/8/8/8/8/8/8/4K2R w K - 0 1 ;D1 15 ;D2 67\n")
            status, out, err = bench("perft-suite", path)
        self.assertEqual(err, b"")
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines()[0],
                         b"FAILED 4k3/8/8/8/8/8/8/4K2R w K - 0 1 depth 2: expected 67, found 66")
        self.assertEqual(out.splitlines()[-1], b"perft-suite: 1 passed, 1 failed")

    def test_bad_fen_gets_the_readers_message(self):
        status, out, err = bench("perft", "2", "4k3/8/8/8/8/8/8/8 w - - 0 1")
        self.assertEqual((status, out, err), (2, b"white king missing\n", b""))
        status, out, _ = bench("perft", "x")
        self.assertEqual(status, 2)
        self.assertTrue(out.startswith(b"usage: orrendal-bench perft"))


if __name__ == "__main__":
    e2elib.main()

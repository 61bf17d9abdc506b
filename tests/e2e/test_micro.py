"""orrendal-bench micro, run through the real binary with a short run of one benchmark."""
import unittest

import e2elib

UNAVAILABLE = b"micro: unavailable, this orrendal-bench was built without Google Benchmark\n"


def micro(args):
    return e2elib.run(["micro"] + args, binary=e2elib.ARGS.bench, timeout=120)


class Micro(unittest.TestCase):
    def setUp(self):
        status, out, _ = micro(["--benchmark_list_tests=true"])
        if out == UNAVAILABLE:
            self.assertEqual(status, 1)
            self.skipTest("orrendal-bench was built without Google Benchmark")
        self.assertEqual(status, 0)
        self.listed = out.decode().split()

    def test_every_hot_path_is_listed(self):
        for name in ["legal/start", "pseudolegal/kiwipete", "doundo/endgame", "nullmove/start", "see/kiwipete",
                     "fen/endgame", "san/start", "table/storeprobe", "search/depth5/kiwipete"]:
            self.assertIn(name, self.listed)

    def test_one_fast_benchmark_runs(self):
        status, out, err = micro(["--benchmark_filter=^legal/start$", "--benchmark_min_time=0.01"])
        self.assertEqual(status, 0, out)
        self.assertEqual(err, b"")
        rows = [line for line in out.splitlines() if line.startswith(b"legal/")]
        self.assertEqual(len(rows), 1, out)
        self.assertRegex(rows[0], rb"^legal/start +[0-9.]+ ns +[0-9.]+ ns +\d+ items_per_second=")

    def test_refusals(self):
        status, out, err = micro(["--no-such-flag"])
        self.assertEqual((status, err), (2, b""))
        self.assertTrue(out.startswith(b"unknown argument --no-such-flag\nusage: orrendal-bench micro "), out)
        status, out, err = micro(["--benchmark_filter=^nothing$"])
        self.assertEqual((status, err), (1, b""))


if __name__ == "__main__":
    e2elib.main()

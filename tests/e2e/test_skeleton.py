"""The programs start and answer at all."""
import unittest

import e2elib


class Skeleton(unittest.TestCase):
    def test_bench_lists_its_commands(self):
        status, out, err = e2elib.run([], binary=e2elib.ARGS.bench)
        self.assertEqual(status, 0)
        self.assertTrue(out.startswith(b"usage: orrendal-bench"))
        self.assertEqual(err, b"")


if __name__ == "__main__":
    e2elib.main()

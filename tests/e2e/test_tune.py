"""orrendal-bench selfplay and tune, run through the real binary on tiny runs."""
import os
import re
import shutil
import tempfile
import unittest

import e2elib

SAMPLE = os.path.join(e2elib.DATA, "tuning-sample.txt")
WEIGHTS = os.path.join(os.path.dirname(e2elib.DATA), "..", "src", "eval", "EvalWeights.cpp")
EPOCH_LINE = re.compile(r"^epoch (\d+): training ([0-9.]+), held-out ([0-9.]+)$")
DATA_LINE = re.compile(r"^[1-8pnbrqkPNBRQK/]+ [wb] \S+ \S+ \d+ \d+;(1-0|0-1|1/2-1/2);-?\d+;\d+$")


def bench(args):
    return e2elib.run(args, binary=e2elib.ARGS.bench, timeout=300)


def read(name):
    with open(name) as f:
        return f.read()


class SelfPlayCommand(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def selfplay(self, name, *extra):
        path = os.path.join(self.dir, name)
        status, out, err = bench(["selfplay", "--style", "classic", "--nodes", "300", "--games", "4",
                                  "--seed", "3", "--output", path] + list(extra))
        self.assertEqual(status, 0, err)
        return path, out, err

    def test_a_run_reproduces_whatever_its_threads(self):
        one, out, err = self.selfplay("one.txt")
        two, _, _ = self.selfplay("two.txt", "--threads", "2")
        self.assertEqual(out, b"")
        self.assertIn(b"selfplay: 4 of 4 games", err)
        text = read(one)
        self.assertEqual(text, read(two))
        lines = text.splitlines()
        self.assertTrue(lines[0].startswith("# orrendal-bench selfplay: style classic, 300 nodes a move, seed 3"))
        data = [line for line in lines if not line.startswith("#")]
        self.assertTrue(data)
        for line in data:
            self.assertRegex(line, DATA_LINE)

    def test_refuses_what_it_cannot_use(self):
        for args in (["--nodes", "0"], ["--threads", "x"], ["--style"], ["extra"]):
            status, out, _ = bench(["selfplay"] + args)
            self.assertEqual(status, 2, args)
            self.assertTrue(out.startswith(b"usage: orrendal-bench selfplay"), out)
        status, out, _ = bench(["selfplay", "--openings", os.path.join(self.dir, "none.epd")])
        self.assertEqual(status, 1)
        status, _, err = bench(["selfplay", "--style", "nonesuch", "--games", "1",
                                "--output", os.path.join(self.dir, "x.txt")])
        self.assertEqual(status, 1)
        self.assertIn(b"nonesuch", err)


class TuneCommand(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def tune(self, name, *extra):
        path = os.path.join(self.dir, name)
        status, out, err = bench(["tune", SAMPLE, "--epochs", "3", "--batch", "512", "--output", path] + list(extra))
        self.assertEqual((status, err), (0, b""), out)
        return path, out.decode()

    def test_two_runs_write_the_same_file_in_the_evaluations_own_form(self):
        first, out = self.tune("first.cpp")
        second, _ = self.tune("second.cpp", "--threads", "3")
        self.assertEqual(read(first), read(second))
        epochs = [EPOCH_LINE.match(line) for line in out.splitlines() if line.startswith("epoch")]
        self.assertEqual(len(epochs), 4)
        self.assertTrue(all(epochs), out)
        self.assertLess(float(epochs[-1].group(2)), float(epochs[0].group(2)))
        self.assertRegex(out, r"K: [0-9.]+\n")
        self.assertRegex(out, r"held-out error before: [0-9.]+\nepoch")
        self.assertRegex(out, r"held-out error after: [0-9.]+ \(the weights of epoch [0-3]\)\n")

        text = read(first)
        provenance = re.search(r"^// Provenance: (.*)$", text, re.M).group(1)
        for part in ("tuned by orrendal-bench tune on " + SAMPLE, " positions", " held out, K ",
                     "held-out mean squared error ", " after, the weights of epoch ", " of 3;",
                     "made again by: orrendal-bench tune " + SAMPLE + " --epochs 3 --batch 512"):
            self.assertIn(part, provenance)
        self.assertIn('PROVENANCE = "' + provenance + '";', text)

        # The committed file and the tuned one differ in their numbers and provenance alone.
        def shape(source):
            source = re.sub(r"^// Provenance: .*$", "", source, flags=re.M)
            source = re.sub(r'PROVENANCE = ".*";', "", source)
            return re.sub(r"-?\d+", "N", source)
        self.assertEqual(shape(text), shape(read(WEIGHTS)))

    def test_refuses_what_it_cannot_use(self):
        for args in ([], ["--epochs", "-1", SAMPLE], ["--rate", "fast", SAMPLE], [SAMPLE, "--lambda", "2"]):
            status, out, _ = bench(["tune"] + args)
            self.assertEqual(status, 2, args)
            self.assertTrue(out.startswith(b"usage: orrendal-bench tune"), out)
        for files in ([os.path.join(self.dir, "none.txt")], [SAMPLE, os.path.join(self.dir, "none.txt")]):
            status, out, _ = bench(["tune"] + files + ["--output", os.path.join(self.dir, "w.cpp")])
            self.assertEqual(status, 1)
            self.assertIn(b"cannot read " + files[-1].encode(), out)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "w.cpp")))

    def test_several_files_are_read_one_after_another(self):
        copy = os.path.join(self.dir, "copy.txt")
        shutil.copy(SAMPLE, copy)
        path, out = self.tune("both.cpp", copy)
        counts = [int(n) for n in re.findall(r"^data: (\d+) positions from ", out, re.M)]
        self.assertEqual(len(counts), 2)
        self.assertEqual(counts[0], counts[1])
        provenance = re.search(r"^// Provenance: (.*)$", read(path), re.M).group(1)
        self.assertIn("tuned by orrendal-bench tune on %s (orrendal-bench selfplay: " % SAMPLE, provenance)
        self.assertIn(", %s (orrendal-bench selfplay: " % copy, provenance)
        self.assertIn("%d positions read" % (2 * counts[0]), provenance)
        self.assertIn("made again by: orrendal-bench tune %s %s --epochs 3" % (SAMPLE, copy), provenance)


if __name__ == "__main__":
    e2elib.main()

"""Helpers for the end-to-end tests: run the real binaries and compare what they print."""
import argparse
import os
import subprocess
import sys
import unittest

ARGS = None
# The data files the repository carries for its tests.
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "data")


def parse_args():
    """Reads --orrendal, --bench and --uci (orrendal-uci, by default beside orrendal);
    the rest goes to unittest."""
    global ARGS
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--orrendal", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--uci")
    ARGS, rest = parser.parse_known_args()
    if ARGS.uci is None:
        ARGS.uci = os.path.join(os.path.dirname(ARGS.orrendal), "orrendal-uci")
    return rest


def run(args, stdin=b"", timeout=60, binary=None, cwd=None):
    """Runs the program with the arguments and input; returns (exit status, stdout, stderr) as bytes."""
    exe = binary or ARGS.orrendal
    proc = subprocess.run([exe] + list(args), input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout, cwd=cwd)
    return proc.returncode, proc.stdout, proc.stderr


def main():
    rest = parse_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)

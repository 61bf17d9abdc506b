#!/usr/bin/env python3
"""Solves an EPD suite of bm/am positions (WAC by default) with orrendal-uci at a fixed time a
position: for every line `ucinewgame`, `position fen ...` and `go movetime MS`, and the `bestmove`
checked against the line's bm (one of them) and am (none of them). Positions are dealt among one
engine per core, each pinned to its core with taskset and searching on one thread by default.

    scripts/wac.py --style strong --cpus 0-3            # WAC at 1 s a position on cores 0-3
    scripts/wac.py --style classic --cpus 4-7 --movetime 1000 --epd tests/data/wac.epd
    scripts/wac.py --engine build-tune/orrendal-uci --option QUIESCENCE_CHECKS=1 --cpus 0-3

With --bench PATH the suite is split among the cores into files that `orrendal-bench epd FILE
--time MS --style STYLE` solves instead (its time is a search clock's target, not a fixed time: the
strong style may end a settled search early, and the table is kept from one position to the next).

Prints every position missed (id, the bm/am, the move played and the last score and depth it
reported), then `STYLE: N found of M`. The exit status is 0 unless an engine failed.
"""
import argparse
import os
import queue
import re
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def cpu_list(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def board_of(fen):
    squares = {}
    for i, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for c in row:
            if c.isdigit():
                f += int(c)
            else:
                squares["abcdefgh"[f] + str(8 - i)] = c
                f += 1
    return squares


def matches(san, uci, squares):
    """Whether the legal move uci (as e2e4, e7e8q) is the move written san in this position: the
    piece, the destination, the promotion and any disambiguation must agree; castling is the
    king's two-square move."""
    san = san.rstrip("+#!?")
    src, dst, promo = uci[:2], uci[2:4], uci[4:].upper()
    piece = squares.get(src, "").upper()
    if san in ("O-O", "0-0"):
        return piece == "K" and src[0] == "e" and dst[0] == "g"
    if san in ("O-O-O", "0-0-0"):
        return piece == "K" and src[0] == "e" and dst[0] == "c"
    want_promo = ""
    m = re.match(r"^(.*?)(?:=?([QRBN]))$", san) if san[0] not in "KQRBN" else None
    if m and len(m.group(1)) >= 2:
        san, want_promo = m.group(1), m.group(2)
    kind = san[0] if san[0] in "KQRBN" else "P"
    rest = (san[1:] if kind != "P" else san).replace("x", "").replace("-", "")
    if len(rest) < 2 or rest[-2:] != dst or kind != piece or want_promo != promo:
        return False
    for c in rest[:-2]:
        if (c in "abcdefgh" and c != src[0]) or (c in "12345678" and c != src[1]):
            return False
    return True


def parse(line):
    fields = line.split()
    if len(fields) < 4:
        return None
    fen = " ".join(fields[:4])
    ops = " ".join(fields[4:])
    get = lambda name: (re.search(r"\b%s ([^;]+);" % name, ops) or [None, ""])[1].split()
    ident = re.search(r'\bid "([^"]*)"', ops)
    return {"fen": fen, "bm": get("bm"), "am": get("am"), "id": ident.group(1) if ident else fen}


class Engine:
    def __init__(self, command, cpu, options):
        self.proc = subprocess.Popen(["taskset", "-c", str(cpu)] + command, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.until("uciok")
        for name, value in options:
            self.send("setoption name %s value %s" % (name, value))

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def until(self, word):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the engine ended before '%s'" % word)
            lines.append(line.strip())
            if line.split()[:1] == [word]:
                return lines

    def solve(self, fen, movetime):
        self.send("ucinewgame")
        self.send("isready")
        self.until("readyok")
        self.send("position fen %s 0 1" % fen)
        self.send("go movetime %d" % movetime)
        lines = self.until("bestmove")
        move = lines[-1].split()[1]
        last = ""
        for line in lines:
            w = line.split()
            if w[:1] == ["info"] and "score" in w and "depth" in w:
                i = w.index("score")
                last = "%s %s depth %s" % (w[i + 1], w[i + 2], w[w.index("depth") + 1])
        return move, last

    def quit(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except Exception:
            self.proc.kill()


def run_bench(args):
    import tempfile
    lines = [l for l in open(args.epd) if l.strip()]
    cpus = cpu_list(args.cpus)
    procs = []
    with tempfile.TemporaryDirectory() as tmp:
        for k, cpu in enumerate(cpus):
            name = os.path.join(tmp, "part%d.epd" % k)
            with open(name, "w") as out:
                out.writelines(lines[k::len(cpus)])
            procs.append(subprocess.Popen(["taskset", "-c", str(cpu), args.bench, "epd", name, "--time",
                                           str(args.movetime), "--style", args.style, "--threads",
                                           str(args.threads)], stdout=subprocess.PIPE, text=True))
        found = total = 0
        for p in procs:
            for line in p.communicate()[0].splitlines():
                m = re.match(r"epd: (\d+) solved of (\d+)", line)
                if m:
                    found += int(m.group(1))
                    total += int(m.group(2))
                else:
                    print(line.replace("unsolved", "missed"))
    print("%s (orrendal-bench epd): %d found of %d (--time %d, %d thread%s)" % (
        args.style, found, total, args.movetime, args.threads, "" if args.threads == 1 else "s"))
    return 0 if total == len(lines) else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "orrendal-uci"))
    parser.add_argument("--epd", default=os.path.join(ROOT, "tests", "data", "wac.epd"))
    parser.add_argument("--style", default="strong")
    parser.add_argument("--movetime", type=int, default=1000, help="milliseconds a position")
    parser.add_argument("--cpus", default="0", help="cores, one engine on each (e.g. 0-3 or 0,2,5)")
    parser.add_argument("--threads", type=int, default=1)
    parser.add_argument("--hash", type=int, default=24)
    parser.add_argument("--bench", help="orrendal-bench to solve the suite with, in place of orrendal-uci")
    parser.add_argument("--option", action="append", default=[], metavar="NAME=VALUE",
                        help="a UCI option set after the others (a tuning build's margins, say); repeatable")
    args = parser.parse_args()
    if args.bench:
        return run_bench(args)

    positions = [p for p in (parse(l) for l in open(args.epd) if l.strip()) if p and (p["bm"] or p["am"])]
    work = queue.Queue()
    for i, p in enumerate(positions):
        work.put((i, p))
    results = [None] * len(positions)
    failures = []
    options = [("Style", args.style), ("Threads", args.threads), ("Hash", args.hash)]
    options += [tuple(o.split("=", 1)) for o in args.option]

    def worker(cpu):
        try:
            engine = Engine([args.engine], cpu, options)
        except Exception as e:
            failures.append("core %d: %s" % (cpu, e))
            return
        try:
            while True:
                try:
                    i, p = work.get_nowait()
                except queue.Empty:
                    break
                move, last = engine.solve(p["fen"], args.movetime)
                squares = board_of(p["fen"])
                ok = (not p["bm"] or any(matches(b, move, squares) for b in p["bm"])) and \
                    not any(matches(a, move, squares) for a in p["am"])
                results[i] = (ok, move, last)
        except Exception as e:
            failures.append("core %d: %s" % (cpu, e))
        finally:
            engine.quit()

    threads = [threading.Thread(target=worker, args=(c,)) for c in cpu_list(args.cpus)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    found = 0
    for p, r in zip(positions, results):
        if r is None:
            continue
        ok, move, last = r
        found += ok
        if not ok:
            want = ("bm " + " ".join(p["bm"])) if p["bm"] else ("am " + " ".join(p["am"]))
            print("missed %s: %s, played %s (%s)" % (p["id"], want, move, last))
    for f in failures:
        print("failure:", f)
    done = sum(r is not None for r in results)
    print("%s: %d found of %d (%d ms a position, %d thread%s)" % (args.style, found, done, args.movetime,
          args.threads, "" if args.threads == 1 else "s"))
    return 1 if failures or done < len(positions) else 0


if __name__ == "__main__":
    sys.exit(main())

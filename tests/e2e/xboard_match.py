#!/usr/bin/env python3
"""Plays a match of Orrendal against fairymax, phalanx or any xboard engine under the real xboard.

Every game runs in its own xboard on its own virtual display (xvfb-run -a) with its own working
directory, so games can run side by side and one stuck game cannot spoil the others. Used by the
end-to-end test (two short games) and on its own for long matches:
    tests/e2e/xboard_match.py --orrendal build/orrendal --games 40 --tc 0:10 --inc 0.1 \\
        --opponent phalanx --concurrency 4 --json match.json
Openings, counted from 0 (opening n is line n + 1 of the file): games 2k and 2k+1 of the match,
counted from 0, start from opening START + k, wrapping round at the end of the file, Orrendal
white in the first and black in the second; both engines are deterministic, so the colours are
the only thing that varies.
--openings defaults to tests/data/openings.epd; "--openings none" plays from the initial position.
It prints one line per game as it ends and a summary; the exit status is 1 when a game ended
without a legal result, on an illegal move, on a protocol error (Orrendal answering "Error",
"Illegal move" or tellusererror), on a crash or disconnect, or on a sanitizer report; losses on
time fail the run only with --fail-on-time-loss.
"""
import argparse
import concurrent.futures
import json
import math
import os
import queue
import random
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

XBOARD = "/usr/games/xboard"
FAIRYMAX = "/usr/games/fairymax"
PHALANX = "/usr/games/phalanx"
POLYGLOT = "/usr/games/polyglot"
# Phalanx in xboard mode: no book (the openings file chooses the openings), no learning (a
# learning file would make its games depend on the ones before); xboard's "memory" command
# sizes its hash.
# Fairymax 5.0b reads beyond an array when it takes xboard's "computer" for a move, which kills it
# in about half its starts under a randomised address layout and never with the layout fixed, so
# it runs without the randomisation.
OPPONENTS = {"fairymax": "setarch -R " + FAIRYMAX, "phalanx": PHALANX + " -x+ -b- -l-"}
OPENINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "openings.epd")
LEGAL_RESULTS = ("1-0", "0-1", "1/2-1/2")
# Terminations that mean the game did not end by the rules (or by the clock) of chess.
BAD_REASON = re.compile(r"illegal|invalid|false|exit|crash|disconnect|abort|unexpected|error", re.I)
ILLEGAL_REASON = re.compile(r"illegal|invalid", re.I)
CRASH_REASON = re.compile(r"exit|crash|disconnect|unexpected|abort", re.I)
# "White wins on time" when xboard calls the flag, "White's flag fell" in other wordings.
WINS_ON_TIME = re.compile(r"\b(White|Black) wins on time")
FLAG_FELL = re.compile(r"\b(White|Black)'s flag fell")
# What Orrendal must never say to xboard in a match.
BAD_REPLY = re.compile(r"^\d+ <first : (Error|Illegal move|tellusererror)")
# The opponent disputing a move that xboard accepted as legal (phalanx calls commands it does
# not know, such as "computer", illegal moves too: those are no dispute).
REJECTED = re.compile(r"^\d+ <second: Illegal move.*\b[a-h][1-8][a-h][1-8]")
SANITIZER = re.compile(r"Sanitizer|runtime error:")
CRASH_CONSOLE = re.compile(r"exited unexpectedly|Xvfb failed to start")


def available(opponent="fairymax"):
    program = shlex.split(OPPONENTS.get(opponent, opponent))[0]
    return (os.access(XBOARD, os.X_OK) and shutil.which(program) is not None
            and shutil.which("xvfb-run") is not None)


# The xboards running now, each the leader of its own process group, so that an interrupted
# match leaves no xboard, Xvfb or engine behind.
RUNNING = set()
RUNNING_LOCK = threading.Lock()
STOPPING = threading.Event()


def stop_running():
    with RUNNING_LOCK:
        STOPPING.set()
        for proc in RUNNING:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except OSError:
                pass


def parse_games(pgn):
    games = []
    for block in re.split(r"\n(?=\[Event )", pgn.strip()):
        if not block.strip():
            continue
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', block, re.M))
        ending = re.search(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", block)
        games.append({
            "white": tags.get("White", "?"),
            "black": tags.get("Black", "?"),
            "result": tags.get("Result", "*"),
            "setup": tags.get("FEN"),
            "reason": ending.group(1) if ending else "",
            "plies": len(re.findall(r"(?<![\w.])(?:[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](?:=[QRBN])?|O-O(?:-O)?)[+#]?",
                                    re.sub(r"\{[^}]*\}", "", block.split("\n\n", 1)[-1]))),
        })
    return games


def read_openings(path):
    """The positions of an EPD or FEN file, completed to full FENs for xboard."""
    fens = []
    with open(path) as f:
        for line in f:
            fields = line.split(";")[0].split()
            if len(fields) < 4 or line.lstrip().startswith("#"):
                continue
            clocks = fields[4:6] if len(fields) >= 6 and all(x.isdigit() for x in fields[4:6]) \
                else ["0", "1"]
            fens.append(" ".join(fields[:4] + clocks))
    if not fens:
        raise ValueError("no positions in " + path)
    return fens


def seconds(tc):
    """xboard's -tc: minutes, or minutes:seconds."""
    if ":" in tc:
        minutes, secs = tc.split(":", 1)
        return int(minutes or 0) * 60 + float(secs)
    return float(tc) * 60


def game_timeout(tc, mps, inc):
    """Long enough for 200 moves a side on both clocks, with room for a slow start."""
    periods = -(-200 // mps) if mps > 0 and inc <= 0 else 1
    return 2 * (seconds(tc) * periods + 200 * inc) + 180


def exec_form(command):
    """The command with exec before the program, after any VAR=value words, so that the engine
    itself is the wrapper's child and gets xboard's signals. A command is a simple one: anything
    more (a pipeline, two commands) goes through sh -c '...'."""
    words = shlex.split(command)
    n = 0
    while n < len(words) - 1 and re.match(r"[A-Za-z_]\w*=", words[n]):
        n += 1
    return " ".join([shlex.quote(w) for w in words[:n]] + ["exec"]
                    + [shlex.quote(w) for w in words[n:]])


def wrapper(path, command, errors, exits):
    """A script that runs the engine with its stderr appended to one file and its end to another.

    xboard splits engine commands at blanks, so a command with options or quotes goes through
    this script; and xboard does not notice an engine that dies while the other one is to move
    (the game then ends on time), so the wrapper, this very file, waits for the engine and notes
    how it ended."""
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec %s %s --run-engine %s %s %s\n" % (
            shlex.quote(sys.executable), shlex.quote(os.path.abspath(__file__)),
            shlex.quote(errors), shlex.quote(exits), shlex.quote(exec_form(command))))
    os.chmod(path, 0o755)
    return path


def run_engine(errors, exits, command):
    """Runs the engine on xboard's pipes, passing on xboard's signals, and notes how it ended.

    xboard's cores command stays out: xboard tells every engine to use one core unless told
    otherwise, and polyglot passes that on as the UCI engine's Threads, over the -uci Threads=N
    of its command. In a match each engine uses the threads its own command sets, on the
    processors given to it."""
    with open(errors, "ab") as err:
        proc = subprocess.Popen(["/bin/sh", "-c", command], stdin=subprocess.PIPE, stderr=err)

    def feed():
        try:
            for line in iter(sys.stdin.buffer.readline, b""):
                if not line.startswith(b"cores "):
                    proc.stdin.write(line)
                    proc.stdin.flush()
        except (BrokenPipeError, ValueError):
            pass
        finally:
            try:
                proc.stdin.close()
            except BrokenPipeError:
                pass

    threading.Thread(target=feed, daemon=True).start()

    def forward(signum, _frame):
        try:
            proc.send_signal(signum)
        except OSError:
            pass

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, forward)
    status = proc.wait()
    with open(exits, "a") as f:
        f.write("%s\n" % (("signal %d" % -status) if status < 0 else ("exit %d" % status)))
    return 128 - status if status < 0 else status


# Ends of an engine that are no crash: a clean exit, or xboard stopping it.
CLEAN_ENDS = ("exit 0", "signal %d" % signal.SIGINT, "signal %d" % signal.SIGTERM,
              "signal %d" % signal.SIGKILL, "signal %d" % signal.SIGHUP,
              "signal %d" % signal.SIGPIPE)


def play_one(number, first, second, tc, mps, inc, ponder, fen, first_black, workdir, timeout):
    """Plays one game in its own xboard; returns the game's record."""
    # The engines append to their stderr files: a kept directory must not mix in an older match.
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    debug = os.path.join(workdir, "debug.txt")
    pgn = os.path.join(workdir, "game.pgn")
    first_err = os.path.join(workdir, "first-stderr.txt")
    ends = {side: os.path.join(workdir, side + "-exit.txt") for side in ("first", "second")}
    first_script = wrapper(os.path.join(workdir, "first.sh"), first, first_err, ends["first"])
    second_script = wrapper(os.path.join(workdir, "second.sh"), second,
                            os.path.join(workdir, "second-stderr.txt"), ends["second"])
    command = [
        XBOARD, "-noGUI", "-popupExitMessage", "false",
        "-saveSettingsOnExit", "false", "-soundProgram", "",
        "-fcp", first_script, "-fd", workdir, "-scp", second_script, "-sd", workdir,
        "-mg", "1", "-mps", str(mps), "-tc", str(tc),
        "-firstPlaysBlack", "true" if first_black else "false",
        "-ponderNextMove", "true" if ponder else "false", "-autoCallFlag", "true",
        "-debug", "-nameOfDebugFile", debug, "-saveGameFile", pgn,
    ]
    if fen:
        position = os.path.join(workdir, "position.fen")
        with open(position, "w") as f:
            f.write(fen + "\n")
        command += ["-loadPositionFile", position, "-loadPositionIndex", "1"]
    # Any increment, even 0, puts xboard into incremental mode, which ignores the moves per period.
    if inc > 0:
        command += ["-inc", "%g" % inc]
    status, hung = None, False
    # xvfb-run -a picks the first free display after -n, which two starting at once may both
    # pick: start from a random number and try again when the server did not come up.
    for _ in range(5):
        display = random.randint(100, 30000)
        with RUNNING_LOCK:
            if STOPPING.is_set():
                raise KeyboardInterrupt
            proc = subprocess.Popen(["xvfb-run", "-a", "-n", str(display)] + command,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    cwd=workdir, start_new_session=True)
            RUNNING.add(proc)
        try:
            out, _ = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, _ = proc.communicate()
            hung = True
        finally:
            with RUNNING_LOCK:
                RUNNING.discard(proc)
        console = out.decode("latin-1")
        status = proc.returncode
        if hung or os.path.exists(debug) or "Xvfb failed to start" not in console:
            break
    with open(os.path.join(workdir, "console.txt"), "w") as f:
        f.write(console)
    played = []
    if os.path.exists(pgn):
        with open(pgn, encoding="latin-1") as f:
            played = parse_games(f.read())
    log = []
    if os.path.exists(debug):
        with open(debug, encoding="latin-1") as f:
            log = f.read().splitlines()
    errors = ""
    if os.path.exists(first_err):
        with open(first_err, encoding="latin-1") as f:
            errors = f.read()
    game = played[0] if played else {"white": "?", "black": "?", "result": "*",
                                      "reason": "xboard hung" if hung else "no game recorded",
                                      "plies": 0}
    game.update({"number": number, "first_black": first_black, "status": status, "hung": hung})
    game["legal"] = (game["result"] in LEGAL_RESULTS and not BAD_REASON.search(game["reason"])
                     and not hung)
    first_colour, other_colour = ("Black", "White") if first_black else ("White", "Black")
    # Who lost on time, if anyone: the colour whose flag fell, or the one whose opponent won.
    loser = None
    m = WINS_ON_TIME.search(game["reason"])
    if m:
        loser = "White" if m.group(1) == "Black" else "Black"
    m = FLAG_FELL.search(game["reason"])
    if m:
        loser = m.group(1)
    game["first_lost_on_time"] = loser == first_colour
    game["second_lost_on_time"] = loser == other_colour
    game["protocol_errors"] = [line for line in log if BAD_REPLY.match(line)]
    game["illegal_moves"] = ([game["reason"]] if ILLEGAL_REASON.search(game["reason"]) else []) \
        + [line for line in log if REJECTED.match(line)]
    game["crashes"] = ([game["reason"]] if CRASH_REASON.search(game["reason"]) else []) \
        + [line for line in console.splitlines() if CRASH_CONSOLE.search(line)] \
        + (["xboard hung for %d s" % timeout] if hung else [])
    for side, path in ends.items():
        if os.path.exists(path):
            with open(path) as f:
                game["crashes"] += ["%s engine: %s" % (side, end) for end in f.read().split("\n")
                                    if end and end not in CLEAN_ENDS]
    # A sanitizer report reaches the engine's stderr file, or failing that xboard's console
    # or, through the engine's pipe, its log.
    game["sanitizer_reports"] = [line for line in errors.splitlines() + console.splitlines() + log
                                 if SANITIZER.search(line)]
    if game["result"] == "1/2-1/2":
        game["points"] = 0.5
    elif game["result"] in ("1-0", "0-1"):
        game["points"] = 1.0 if (game["result"] == "1-0") != first_black else 0.0
    else:
        game["points"] = None
    game["console"] = console
    return game


def summarize(games, expected):
    """The match's figures, as printed and as written to the JSON file."""
    scored = [g for g in games if g["points"] is not None]
    return {
        "games": len(games),
        "wins": sum(1 for g in scored if g["points"] == 1.0),
        "draws": sum(1 for g in scored if g["points"] == 0.5),
        "losses": sum(1 for g in scored if g["points"] == 0.0),
        "points": sum(g["points"] for g in scored),
        "time_losses": sum(1 for g in games if g["first_lost_on_time"]),
        "opponent_time_losses": sum(1 for g in games if g["second_lost_on_time"]),
        "illegal_moves": sum(len(g["illegal_moves"]) for g in games),
        "protocol_errors": sum(len(g["protocol_errors"]) for g in games),
        "crashes": sum(1 for g in games if g["crashes"]),
        "sanitizer_reports": sum(1 for g in games if g["sanitizer_reports"]),
        "no_legal_result": sum(1 for g in games if not g["legal"]) + max(0, expected - len(games)),
    }


def elo(summary):
    """The first engine's Elo difference and the half width of its 95 % interval, from the score
    and the spread of the game results; None where the score is 0 or 1 (no finite estimate)."""
    n = summary["wins"] + summary["draws"] + summary["losses"]
    if n == 0:
        return None
    score = (summary["wins"] + summary["draws"] / 2) / n
    if score <= 0 or score >= 1:
        return None
    variance = (summary["wins"] * (1 - score) ** 2 + summary["draws"] * (0.5 - score) ** 2
                + summary["losses"] * score ** 2) / n

    def to_elo(p):
        p = min(max(p, 1e-6), 1 - 1e-6)
        return -400 * math.log10(1 / p - 1) + 0.0

    spread = 1.96 * math.sqrt(variance / n)
    return to_elo(score), (to_elo(score + spread) - to_elo(score - spread)) / 2


def pinned(command, cpus):
    """The command run on the given processors only (taskset), or as it is without any."""
    if not cpus:
        return command
    return "taskset -c %s %s" % (",".join(str(c) for c in cpus), command)


def failed(summary, fail_on_time_loss=False):
    return any(summary[k] for k in ("illegal_moves", "protocol_errors", "crashes",
                                    "sanitizer_reports", "no_legal_result")) \
        or (fail_on_time_loss and summary["time_losses"] > 0)


def play(orrendal=None, games=2, tc="1", mps=40, inc=0, ponder=True, engine_args=(), workdir=None,
         timeout=None, openings=None, start=0, opponent="fairymax", concurrency=1,
         first_cmd=None, polyglot=None, on_game=None, polyglot_options=(), first_cpus=0,
         second_cpus=0):
    """Runs the match; returns a dict with the games, the problems, the summary and xboard's output.

    The first engine is Orrendal (with engine_args), or first_cmd as given, or the UCI engine
    polyglot names run through polyglot (with polyglot_options, NAME=VALUE settings of its UCI
    options). on_game is called with each game as it ends. With first_cpus or second_cpus, each
    game played at the same time gets processors of its own: the first engine first_cpus of
    them, the second engine the next second_cpus (taskset), so that two engines or two settings
    compared in one match never share a core."""
    own = workdir is None
    workdir = os.path.abspath(workdir or tempfile.mkdtemp(prefix="orrendal-match-"))
    if polyglot:
        first = "%s -noini -ec %s -ed %s" % (POLYGLOT, shlex.quote(os.path.abspath(polyglot)),
                                             shlex.quote(os.path.dirname(os.path.abspath(polyglot))))
        first += "".join(" -uci %s" % shlex.quote(o) for o in polyglot_options)
    elif first_cmd:
        first = first_cmd
    else:
        first = " ".join(shlex.quote(a) for a in [os.path.abspath(orrendal)] + list(engine_args))
    second = OPPONENTS.get(opponent, opponent)
    fens = read_openings(openings) if openings else None
    timeout = timeout or game_timeout(tc, mps, inc)
    lock = threading.Lock()
    slots = queue.Queue()
    width = first_cpus + second_cpus
    cpus = sorted(os.sched_getaffinity(0))
    if width and width * max(1, concurrency) > len(cpus):
        raise ValueError("%d games at once on %d + %d processors each need %d processors; %d are free"
                         % (concurrency, first_cpus, second_cpus, width * concurrency, len(cpus)))
    for slot in range(max(1, concurrency)):
        slots.put(slot)

    def one(n):
        fen = fens[(start + n // 2) % len(fens)] if fens else None
        slot = slots.get()
        try:
            own = cpus[slot * width:(slot + 1) * width]
            game = play_one(n, pinned(first, own[:first_cpus]), pinned(second, own[first_cpus:]),
                            tc, mps, inc, ponder, fen, n % 2 == 1,
                            os.path.join(workdir, "game-%04d" % n), timeout)
        finally:
            slots.put(slot)
        game["opening"] = (start + n // 2) % len(fens) if fens else None
        game["fen"] = fen
        if on_game:
            with lock:
                on_game(game)
        return game

    pool = concurrent.futures.ThreadPoolExecutor(max_workers=max(1, concurrency))
    try:
        played = list(pool.map(one, range(games)))
    except BaseException:
        pool.shutdown(wait=False, cancel_futures=True)
        stop_running()
        raise
    finally:
        pool.shutdown()
        if own:
            shutil.rmtree(workdir, ignore_errors=True)
    problems = []
    for g in played:
        problems += g["protocol_errors"] + g["sanitizer_reports"]
        problems += [x for x in g["illegal_moves"] + g["crashes"] if x not in problems]
    statuses = [g["status"] for g in played if g["status"]]
    return {"games": played, "problems": problems, "summary": summarize(played, games),
            "console": "".join(g["console"] for g in played),
            "status": statuses[0] if statuses else 0}


def game_line(g):
    opening = "start" if g["opening"] is None else "opening %d" % g["opening"]
    return "game %d: %s, first engine %s: %s - %s %s {%s} %d plies%s" % (
        g["number"], opening, "black" if g["first_black"] else "white", g["white"], g["black"],
        g["result"], g["reason"], g["plies"], "" if g["legal"] else "  <- not a legal ending")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n", 2)[2])
    parser.add_argument("--orrendal", help="the engine under test (or --first-cmd / --polyglot)")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--tc", default="1", help="minutes, or m:ss, per period")
    parser.add_argument("--mps", type=int, default=40, help="moves per period, 0 for the game")
    parser.add_argument("--inc", type=float, default=0, help="seconds added per move, e.g. 0.1")
    parser.add_argument("--ponder", choices=("on", "off"), default="on")
    parser.add_argument("--engine-args", default="", help="options for Orrendal, e.g. '-t 256k'")
    parser.add_argument("--first-cmd", help="command that replaces Orrendal's, e.g. "
                        "'ASAN_OPTIONS=... build-asan/orrendal -t 256k' (--engine-args then unused)")
    parser.add_argument("--polyglot", metavar="UCI_ENGINE",
                        help="run this UCI engine through polyglot as the first engine")
    parser.add_argument("--polyglot-option", action="append", default=[], metavar="NAME=VALUE",
                        help="a UCI option of the --polyglot engine, e.g. Threads=4 (repeatable)")
    parser.add_argument("--first-cpus", type=int, default=0,
                        help="processors of its own for the first engine in each game (taskset)")
    parser.add_argument("--second-cpus", type=int, default=0,
                        help="processors of its own for the second engine in each game")
    parser.add_argument("--opponent", default="fairymax",
                        help="fairymax, phalanx, or the shell command of an xboard engine")
    parser.add_argument("--openings", default=OPENINGS,
                        help="EPD/FEN file of start positions, or 'none' (default: %(default)s)")
    parser.add_argument("--start", type=int, default=0, help="opening of the first two games")
    parser.add_argument("--concurrency", type=int, default=1, help="games played at once; with pondering each takes two cores")
    parser.add_argument("--game-timeout", type=float, help="seconds before a game counts as hung")
    parser.add_argument("--fail-on-time-loss", action="store_true")
    parser.add_argument("--json", help="file to write the summary and the games to")
    parser.add_argument("--keep", help="directory to keep each game's logs, stderr and PGN in")
    args = parser.parse_args()
    if not (args.orrendal or args.first_cmd or args.polyglot):
        parser.error("one of --orrendal, --first-cmd, --polyglot is needed")
    if not available(args.opponent):
        print("xboard, the opponent or xvfb-run is missing (scripts/deps.sh full installs them)")
        return 2
    if args.polyglot and not os.access(POLYGLOT, os.X_OK):
        print("polyglot is missing (scripts/deps.sh full installs it)")
        return 2
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    openings = None if args.openings == "none" else args.openings

    def report(g):
        print(game_line(g), flush=True)

    try:
        match = play(args.orrendal, args.games, args.tc, args.mps, args.inc, args.ponder == "on",
                     shlex.split(args.engine_args), args.keep, args.game_timeout, openings,
                     args.start, args.opponent, args.concurrency, args.first_cmd,
                     args.polyglot, on_game=report, polyglot_options=args.polyglot_option,
                     first_cpus=args.first_cpus, second_cpus=args.second_cpus)
    except KeyboardInterrupt:
        print("interrupted")
        return 130
    s = match["summary"]
    print("%s: +%d =%d -%d, %g/%d points (tc %s, mps %d, inc %g, ponder %s, opponent %s)" % (
        "Orrendal" if not (args.first_cmd or args.polyglot) else "first engine",
        s["wins"], s["draws"], s["losses"], s["points"], s["games"], args.tc, args.mps, args.inc,
        args.ponder, args.opponent))
    rating = elo(s)
    if rating:
        print("Elo difference of the first engine: %+.0f +/- %.0f (95 %%)" % rating)
    print("losses on time: %d, the opponent's: %d" % (s["time_losses"], s["opponent_time_losses"]))
    print("illegal moves: %d, protocol errors: %d, crashes: %d, sanitizer reports: %d, "
          "games without a legal result: %d" % (s["illegal_moves"], s["protocol_errors"],
                                                   s["crashes"], s["sanitizer_reports"],
                                                   s["no_legal_result"]))
    for line in match["problems"]:
        print("problem: " + line)
    if args.json:
        games = [{k: v for k, v in g.items() if k != "console"} for g in match["games"]]
        with open(args.json, "w") as f:
            json.dump(dict(s, settings=vars(args), game_list=games), f, indent=1)
            f.write("\n")
    return 1 if failed(s, args.fail_on_time_loss) else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--run-engine"]:
        sys.exit(run_engine(*sys.argv[2:5]))
    sys.exit(main())

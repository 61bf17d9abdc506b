"""Sessions of the native text front end ("-T") run through the real binary and compared byte for byte."""
import re
import subprocess
import threading
import time
import unittest

import e2elib

ESC = "\x1b"
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"
FILES = "    a   b   c   d   e   f   g   h\n"
FRAME = "  +---+---+---+---+---+---+---+---+\n"


def bold(text, ansi):
    return ESC + "[1m" + text + ESC + "[0m" if ansi else text


def board(placement, side, ansi, flipped=False):
    """The framed diagram of a FEN placement, drawn independently of the program."""
    ranks = []
    for row in placement.split("/"):
        cells = []
        for c in row:
            if c.isdigit():
                cells.extend([None] * int(c))
            else:
                cells.append(c)
        ranks.append(cells)
    text = FILES + FRAME
    order = range(8) if not flipped else range(7, -1, -1)
    for index in order:
        rank = 8 - index
        line = str(rank) + " |"
        for c in ranks[index]:
            if c is None:
                cell = "   "
            elif c.islower():
                cell = "*" + c + "*"
            else:
                cell = " " + bold(c, ansi) + " "
            line += cell + "|"
        line += " " + str(rank)
        if rank == 8 and side == "b":
            line += "    (black to move)"
        if rank == 1 and side == "w":
            line += "    (white to move)"
        text += line + "\n" + FRAME
    return text + FILES


PROMPT_AT_END = r"> (\x1b\[0m)?$"


def prompt(clock, side, ansi):
    return (clock + " " if clock else "") + bold(side + "> ", ansi)


HELP_ROWS = [
    ("?", "forces engine to move immediately"),
    ("!", "stop searching (in force mode)"),
    ("#", "stops demo (see demo)"),
    ("ansi", "toggles output of ANSI escape sequences"),
    ("b[oard]|bd", "shows the board"),
    ("clear[table]", "clears the transposition table (force mode)"),
    ("demo", "let engine play against itself (stop with #)"),
    ("engine SIDE", "sets engine to play SIDE (white, black or none)"),
    ("event E", "sets event E where this game is played (PGN tag)"),
    ("flip", "flips viewpoint onto the board"),
    ("futile", "toggles whether futility pruning is done by search"),
    ("go", "sets engine to play side to move and start thinking"),
    ("h[elp]", "shows this help screen"),
    ("hint", "give me a hint on what move to do"),
    ("maxdepth|sd D", "sets maximum search depth to D"),
    ("maxtime|st T", "sets maximum search time to T (force mode or no time control)"),
    ("MOVE", "makes the given move MOVE"),
    ("moves", "shows legal moves (captures with SEE score)"),
    ("name NAME", "sets user's player name to NAME"),
    ("new", "play new game"),
    ("null", "toggles whether null move pruning is done by search"),
    ("post [X]", "toggles posting of search results (upon X seconds)"),
    ("pgn", "outputs current game in PGN notation"),
    ("playother", "sets engine to play opponent and start thinking"),
    ("ponder", "toggles whether to ponder"),
    ("quit", "exits the program"),
    ("r[edo] [X]", "redoes (X) half move(s)"),
    ("remove [X]", "undoes (X) full move(s)"),
    ("resign X", "cause engine to resign if its score drops below X"),
    ("round R", "sets round R in that this game is played (PGN tag)"),
    ("setboard|fen FEN", "sets up the board position to that described by FEN"),
    ("s[search]", "does a search (force mode, settings sd, st, tt)"),
    ("stoponmate", "toggles whether search is stopped on first mate"),
    ("site S", "sets site S where this game is played (PGN tag)"),
    ("showalloc", "toggles showing time allocated for engine moves"),
    ("showtime", "toggles showing the user's available thinking time"),
    ("showponder", "toggles showing pondering info at prompt"),
    ("stats", "shows overall stats about searches done so far"),
    ("table SLOTS", "resize table to SLOTS (power of 2) slots (e.g. 128k, 2M)"),
    ("tablestats|ts", "shows information and statistics about the hash table"),
    ("targettime|tt T", "sets target search time to T (force mode or no time control)"),
    ("tc", "shows current time control"),
    ("tc TC", "sets time control TC (e.g. 300, 40/9000, 300+10, *90, <30, -)"),
    ("u[ndo] [X]", "undoes (X) half move(s)"),
]
HELP = "\n" + "\n".join(syntax.ljust(18) + text for syntax, text in HELP_ROWS) + "\n"

# The twenty moves of the start position; their order is the generator's.
START_MOVES = {"a3", "a4", "b3", "b4", "c3", "c4", "d3", "d4", "e3", "e4", "f3", "f4", "g3", "g4",
               "h3", "h4", "Na3", "Nc3", "Nf3", "Nh3"}


def start_screen(ansi):
    # The banner is written without escape sequences once they are switched off.
    return (bold("Orrendal", ansi) + " 0.2.39\n\n"
            "table: 1,048,576 slots (24MB) \n\n"
            "enter 'help' for a list of available commands\n\n"
            + prompt("10:00", "white", ansi))


def ending(clock, side, ansi):
    """The common ending of a command: an empty line and the prompt."""
    return "\n" + prompt(clock, side, ansi)


class Session:
    """The program with a pipe on each end; lines are sent one by one and what it prints collected."""

    def __init__(self, args):
        self.proc = subprocess.Popen([e2elib.ARGS.orrendal] + args, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.chunks = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            data = self.proc.stdout.read1(65536)
            if not data:
                return
            with self.lock:
                self.chunks.append(data)

    def text(self):
        with self.lock:
            return b"".join(self.chunks).decode("latin-1")

    def send(self, *lines):
        for line in lines:
            self.proc.stdin.write((line + "\n").encode("latin-1"))
        self.proc.stdin.flush()

    def wait_for(self, pattern, timeout=60, start=0):
        """Waits until the output from offset start on matches the regular expression."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if re.search(pattern, self.text()[start:]):
                return
            time.sleep(0.02)
        raise AssertionError("no %r in output:\n%s" % (pattern, self.text()))

    def finish(self, timeout=60):
        """Sends quit and returns exit status, standard output and standard error."""
        self.send("quit")
        self.proc.stdin.close()
        status = self.proc.wait(timeout=timeout)
        self.reader.join(timeout=10)
        err = self.proc.stderr.read()
        return status, self.text(), err


def run_lines(args, lines):
    """Feeds all lines at once and ends with quit."""
    stdin = "".join(line + "\n" for line in lines + ["quit"]).encode("latin-1")
    status, out, err = e2elib.run(args, stdin=stdin, timeout=120)
    return status, out.decode("latin-1"), err


class FixedSessions(unittest.TestCase):
    def session(self, ansi):
        lines = ["help", "board", "flip", "flip", "moves", "tc", "tc 300", "tc", "tcx", "tc abc",
                 "sd 99", "sd_5", "sd +5", "sd5", "tt 5", "targettime 6", "post 5", "post x",
                 "undo 0", "remove", "name", "Quit", "   ", "xyzzy", "info", "e2e5",
                 "  new  ", "fen 8/8/8/8/8/8/8/K7 w - - 0 1",
                 "fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "stats x"]
        status, out, err = run_lines(["-T"] if ansi else ["-T", "-a"], lines)
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        start_board = board(START_FEN, "w", ansi)
        p = ending("10:00", "white", ansi)
        p5 = ending("5:00", "white", ansi)
        head = start_screen(ansi)
        pos = len(head)
        self.assertEqual(out[:pos], head)

        def expect(text):
            nonlocal pos
            self.assertEqual(out[pos:pos + len(text)], text, "at offset %d" % pos)
            pos += len(text)

        expect(HELP + p)
        expect("\n" + start_board + p)
        expect("\n" + board(START_FEN, "w", ansi, flipped=True) + p)
        expect("\n" + start_board + p)
        moves_line = out[pos:out.index("\n", pos)]
        self.assertEqual(sorted(moves_line[len("[20 moves] "):].split(" ")), sorted(START_MOVES))
        # Quiet moves in the generator's order: pawns file by file, then the knights.
        expect("[20 moves] a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4 Na3 Nc3 Nf3 Nh3\n" + p)
        clocks = ("white's clock: %s (used 0:00)\nblack's clock: %s (used 0:00)\n")
        expect("\nsudden death 600\n\n" + clocks % ("10:00", "10:00") + p)
        expect("set time control: sudden death 300\n" + p5)
        expect("\nsudden death 300\n\n" + clocks % ("5:00", "5:00") + p5)
        expect("\nsudden death 300\n\n" + clocks % ("5:00", "5:00") + p5)
        expect("time control invalid: invalid time control: abc\n" + p5)
        expect("maximum depth set to 64\n" + p5)
        expect("maximum depth set to 5\n" + p5)
        expect("invalid depth given\n" + p5)
        expect("invalid depth given\n" + p5)
        expect("target time set to 5 s\n" + p5)
        expect("target time set to 6 s\n" + p5)
        expect("show thinking: on (delayed 5s)\n" + p5)
        expect("invalid number of seconds\n" + p5)
        expect("invalid half move count\n" + p5)
        expect("undone 0 full moves:\n\n" + start_board + "\n" + p5)
        expect("you have not given the user any name\n" + p5)
        expect("unknown command: Quit\n" + p5)
        expect(prompt("5:00", "white", ansi))
        expect("unknown command: xyzzy\n" + p5)
        expect("force mode:   false\nidle:         true\nplaying:      true\n"
               "pondering:    false\nsearching:    false\nthinking:     false\n"
               "user's turn:  true\n" + p5)
        expect("'e2e5' refused: illegal forward pawn move\n" + p5)
        expect("\n" + start_board + p5)
        expect("cannot setup position: black king missing\n" + p5)
        expect("\n" + board("4k3/8/8/8/8/8/8/4K2R", "w", ansi) + p5)
        # Not the exact word "stats", so the prefix "st" of maxtime takes it.
        expect("invalid time given\n" + p5)
        expect("bye\n")
        self.assertEqual(len(out), pos)
        if not ansi:
            self.assertNotIn(ESC, out)

    def test_session_with_ansi(self):
        self.session(True)

    def test_session_without_ansi(self):
        self.session(False)

    def test_ansi_command_switches_every_sequence_off(self):
        status, out, err = run_lines(["-T"], ["ansi", "board", "help", "info", "force", "e4", "e2e5",
                                                   "ansi", "board"])
        self.assertEqual(status, 0)
        switched = out.index("ANSI sequences: off\n")
        back_on = out.index("ANSI sequences: on\n")
        self.assertIn(ESC, out[:switched])
        self.assertNotIn(ESC, out[switched:back_on])
        self.assertIn(ESC, out[back_on:])

    def test_pgn_after_a_few_moves(self):
        status, out, err = run_lines(["-T", "-a"], ["force", "e4", "e5", "Nf3", "name Tester", "pgn"])
        self.assertEqual(status, 0)
        pgn = re.search(r'\n(\[Event.*? \*)\n', out, re.S)
        self.assertIsNotNone(pgn, out)
        self.assertRegex(pgn.group(1),
                         r'^\[Event "Computer chess game"\]\n'
                         r'\[Site "[^"\n]*"\]\n'
                         r'\[Date "\d{4}\.\d{2}\.\d{2}"\]\n'
                         r'\[Round "\?"\]\n'
                         r'\[White "[^"\n]*"\]\n'
                         r'\[Black "Orrendal 0\.2\.39"\]\n'
                         r'\[Result "\*"\]\n'
                         r'\[TimeControl "600"\]\n'
                         r'\n'
                         r'1\. e4 e5 2\. Nf3 \*$')
        # The name is given to the side to move (black here, the engine's side: refused).
        self.assertIn("you may not set name of the engine\n", out)
        self.assertNotIn(ESC, out)


class PlaySessions(unittest.TestCase):
    def test_engine_reply_hint_undo_and_user_search(self):
        s = Session(["-T", "-a"])
        s.send("sd 3", "e4")
        s.wait_for(r"my move is (\S+)\n\n(.*\n){19}\n\d+:\d\d white> $")
        reply = re.search(r"my move is (\S+)\n", s.text()).group(1)
        mark = len(s.text())
        s.send("hint", "undo 2")
        s.wait_for(r"undone 2 half moves:\n\n(.*\n){19}\n\n\d+:\d\d white> $", start=mark)
        s.send("force", "s")
        # A user search shorter than the posting delay still ends with its last iteration.
        s.wait_for(r"entered force mode\n\n\d+:\d\d white> \n 3 >>> .*\n1\. .*\n\n\d+:\d\d white> $",
                   start=mark)
        s.send("!")
        s.wait_for(r"engine is not doing a user search \?!\n\n\d+:\d\d white> $", start=mark)
        status, out, err = s.finish()
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        after = out[mark:]
        self.assertRegex(after, r"^(my hint is \S+|no hint available)\n\n\d+:\d\d white> ")
        self.assertIn("\n" + board(START_FEN, "w", False) + "\n", after)
        self.assertNotIn(reply + " refused", out)
        self.assertNotIn(ESC, out)


class DemoSessions(unittest.TestCase):
    def demo(self, ansi):
        # Black has one move, Kb8, and white then mates with Rh8.
        fen = "k7/8/1K6/8/8/8/8/7R b - - 0 1"
        s = Session(["-T"] if ansi else ["-T", "-a"])
        s.send("fen " + fen, "sd 3", "demo")
        s.wait_for(r"result ")
        s.send("board")
        s.wait_for(PROMPT_AT_END, start=s.text().index("result "))
        status, out, err = s.finish()
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        expected = (start_screen(ansi)
                    + "\n" + board("k7/8/1K6/8/8/8/8/7R", "b", ansi) + "\n"
                    + "maximum depth set to 3\n\n"
                    + "\n" + bold("black: ", ansi) + "my move is " + bold("Kb8", ansi) + "\n\n"
                    + board("1k6/8/1K6/8/8/8/8/7R", "w", ansi) + "\n"
                    + "\n" + bold("white: ", ansi) + "my move is " + bold("Rh8#", ansi) + "\n\n"
                    + board("1k5R/8/1K6/8/8/8/8/8", "b", ansi) + "\n"
                    + "\nresult 1-0 {white mates}\n\n" + prompt("10:00", "black", ansi)
                    + "\n" + board("1k5R/8/1K6/8/8/8/8/8", "b", ansi) + ending("10:00", "black", ansi)
                    + "bye\n")
        self.assertEqual(out, expected)
        if not ansi:
            self.assertNotIn(ESC, out)

    def test_demo_game_to_its_end(self):
        self.demo(True)

    def test_demo_game_to_its_end_without_ansi(self):
        self.demo(False)

    def test_only_hash_and_quit_work_during_a_demo(self):
        s = Session(["-T", "-a"])
        s.send("tc -", "st 60", "tt 60", "demo")
        s.wait_for(r"maximum time set to 60 s")
        time.sleep(0.5)
        mark = len(s.text())
        s.send("board")
        s.wait_for(r"while doing demo only '#' and 'quit' works\n", start=mark)
        s.send("#")
        # The engine plays its move at once, without the colour label, and the prompt returns.
        s.wait_for(r"my move is .*\n\n(.*\n)+\n.*" + PROMPT_AT_END, start=mark)
        s.send("info")
        s.wait_for(r"user's turn:  true\n\n.*" + PROMPT_AT_END, start=mark)
        status, out, err = s.finish()
        self.assertEqual(status, 0)
        self.assertNotIn("white: ", out[mark:])
        self.assertNotIn("black: ", out[mark:])
        self.assertNotIn(ESC, out)

    def test_quit_during_a_demo(self):
        s = Session(["-T", "-a"])
        s.send("tc -", "st 60", "tt 60", "demo")
        s.wait_for(r"target time set to 60 s")
        time.sleep(0.3)
        status, out, err = s.finish(timeout=20)
        self.assertEqual(status, 0)
        self.assertTrue(out.endswith("bye\n"), out)


    def test_quit_while_the_engine_thinks_ends_with_bye(self):
        s = Session(["-T", "-a"])
        s.send("post 0", "tc -", "st 60", "tt 60", "e4")
        # A thinking report shows that the search posts; the one it makes when it is taken down
        # must not follow "bye".
        s.wait_for(r"\(\d+/20\)")
        status, out, err = s.finish(timeout=20)
        self.assertEqual(status, 0)
        self.assertTrue(out.endswith("bye\n"), out[-400:])

if __name__ == "__main__":
    e2elib.main()

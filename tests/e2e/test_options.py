"""The command line: help screen, banner, error lines and exit statuses, byte for byte."""
import unittest

import e2elib

ESC = b"\x1b"


def bold(text, ansi=True):
    return ESC + b"[1m" + text + ESC + b"[0m" if ansi else text


OPTION_LINES = (
    b"    -a               disables output of ANSI escape sequences\n"
    b"    -f               disables futility pruning\n"
    b"    -G               starts graphical user interface\n"
    b"    -h               prints this help screen\n"
    b"    -l <file>        logs (appending) the output to the given file\n"
    b"    -n               disables null move pruning\n"
    b"    -p               disables pondering\n"
    b"    -s               disables stop on mate\n"
    b"    -t <x>           set transposition table slots (power of 2)\n"
    b"    -T               starts native text user interface\n"
    b"    -X               starts xboard interface (default)\n"
)

BANNER = bold(b"Orrendal") + b" 0.2.39\n\n"


def help_screen(ansi=True):
    return (bold(b"Syntax:", ansi) + b"\n    orrendal [options]\n\n" +
            bold(b"Options:", ansi) + b"\n" + OPTION_LINES + b"\n")


def error_output(message, ansi=True):
    """The banner keeps its bold sequences whatever "-a" says: it is built before options are read."""
    return BANNER + bold(b"error: ", ansi) + message + b"\n\n" + help_screen(ansi)


class Options(unittest.TestCase):
    def check(self, args, status, output):
        code, out, err = e2elib.run(args)
        self.assertEqual(out, output, args)
        self.assertEqual(code, status, args)
        self.assertEqual(err, b"", args)

    def test_help_screen(self):
        self.check(["-h"], 0, help_screen())
        self.check(["-a", "-h"], 0, help_screen(ansi=False))
        self.check(["-n", "-T", "-t", "2M", "-h"], 0, help_screen())

    def test_help_ends_parsing_before_a_later_error(self):
        self.check(["-h", "-x"], 0, help_screen())
        self.check(["-x", "-h"], 1, error_output(b"invalid option '-x'"))

    def test_invalid_options(self):
        self.check(["-x"], 1, error_output(b"invalid option '-x'"))
        self.check(["-a", "-x"], 1, error_output(b"invalid option '-x'", ansi=False))
        self.check(["-x", "-a"], 1, error_output(b"invalid option '-x'"))
        self.check(["-t", "1M", "-a", "-N"], 1, error_output(b"invalid option '-N'", ansi=False))
        for word in ["", "h", "--help", "-hh", "-t2M", "x y"]:
            self.check([word], 1, error_output(b"invalid option '" + word.encode() + b"'"))

    def test_missing_arguments(self):
        self.check(["-l"], 1, error_output(b"missing log file name"))
        self.check(["-t"], 1, error_output(b"missing table size (slots)"))
        self.check(["-a", "-n", "-t"], 1, error_output(b"missing table size (slots)", ansi=False))

    def test_argument_of_l_and_t_is_taken_as_it_is(self):
        # "-h" after "-l" is the log file's name, so the missing size is what gets reported.
        self.check(["-l", "-h", "-t"], 1, error_output(b"missing table size (slots)"))
        self.check(["-t", "-h"], 1, error_output(b"invalid table size (slots) '-h'"))

    def test_unreadable_table_sizes(self):
        for size in ["7x", "k", "", "1.5M", "+4", "12 k", "9223372036854775808",
                     "8589934592G", "99999999999999999999M"]:
            self.check(["-t", size], 1,
                       error_output(b"invalid table size (slots) '" + size.encode() + b"'"))
        self.check(["-a", "-t", "7x"], 1,
                   error_output(b"invalid table size (slots) '7x'", ansi=False))

    def test_table_sizes_no_table_can_count_are_refused(self):
        # Narrowed to 32 bits these would all have started with a table of one slot.
        refused = error_output(b"cannot allocate table: number of slots must be a power of 2 up to 1G")
        for size in ["999999999999", "2G", "4G", "64G", "2147483648", "-4G", "-999999999999"]:
            self.check(["-t", size], 1, refused)
        self.check(["-a", "-t", "4G"], 1,
                   error_output(b"cannot allocate table: number of slots must be a power of 2 up to 1G",
                                ansi=False))
        # Found where every other table size is checked: after the options, before the log file.
        self.check(["-t", "4G", "-q"], 1, error_output(b"invalid option '-q'"))
        self.check(["-t", "4G", "-h"], 0, help_screen())
        self.check(["-t", "4G", "-l", "/nonexistent/dir/run.log"], 1, refused)

    def test_sizes_of_zero_and_below_are_one_slot(self):
        # The table's smallest size: the program runs with it and ends as usual at quit.
        one_slot = (b"Orrendal 0.2.39\n\ntable: 1 slots (24B) \n\n"
                    b"enter 'help' for a list of available commands\n\n"
                    b"10:00 white> Table 1 (24B) fill.0% scHits.0% mvHits.0%\n\n10:00 white> bye\n")
        for size in ["0", "-1", "-8", "-1k", "-2147483648"]:
            code, out, err = e2elib.run(["-T", "-a", "-t", size], stdin=b"ts\nquit\n")
            self.assertEqual((code, out, err), (0, one_slot, b""), size)
            code, out, err = e2elib.run(["-t", size], stdin=b"quit\n")
            self.assertEqual((code, out, err), (0, b"", b""), size)
        # Within the int but no power of 2: the table's own refusal.
        self.check(["-t", "1073741825"], 1,
                   error_output(b"cannot allocate table: number of slots must be a power of 2"))

    def test_errors_are_found_in_argument_order(self):
        self.check(["-t", "7x", "-l"], 1, error_output(b"invalid table size (slots) '7x'"))
        self.check(["-q", "-t", "7x"], 1, error_output(b"invalid option '-q'"))


if __name__ == "__main__":
    e2elib.main()

"""orrendal-uci's options are listed once: the answer to uci, -h and the manual's OPTIONS section
name the same options, each with its range and its default as uci gives them."""
import os
import re
import unittest

import e2elib

MAN = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "man", "orrendal-uci.6.in")
OPTION = re.compile(r"^option name (.+?) type (\w+)(?: default (\S*))?(?: min (-?\d+) max (-?\d+))?((?: var \S+)*)$")


def uci_options():
    status, out, _ = e2elib.run([], stdin=b"uci\nquit\n", binary=e2elib.ARGS.uci)
    assert status == 0
    options = []
    for line in out.decode().splitlines():
        if line.startswith("option "):
            m = OPTION.match(line)
            assert m, line
            name, kind, default, low, high, choices = m.groups()
            options.append({"name": name, "type": kind, "default": default, "range": (low, high),
                            "choices": choices.split()[1::2]})
    return options


def help_entries(text):
    """The entries of -h's option part: {name: its words joined}."""
    part = text.split("Options (setoption name NAME value VALUE):\n", 1)[1].split("\n\n", 1)[0]
    entries = {}
    name = None
    for line in part.splitlines():
        if not line.startswith(" " * 25):
            name, rest = re.match(r"^    (.+?)  +(.*)$", line).groups()
            entries[name] = rest
        else:
            entries[name] += " " + line.strip()
    return entries


def plain_roff(text):
    """The words of roff source, its requests and escapes taken out."""
    words = []
    for line in text.splitlines():
        if line.startswith('.\\"'):
            continue
        if line.startswith("."):
            line = line.split(" ", 1)[1] if " " in line else ""
            line = line.replace('"', "")
        words.append(line)
    text = " ".join(words).replace("\\-", "-").replace("\\fR", "").replace("\\fP", "").replace("\\fB", "")
    return re.sub(r"\s+", " ", re.sub(r"\\\(\w\w", "", text)).strip()


def man_entries(source):
    """The paragraphs of the manual's OPTIONS section: {option name: its words}, a paragraph that
    names several options counting for each."""
    section = source.split(".SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0]
    entries = {}
    for paragraph in section.split(".TP\n")[1:]:
        tag, _, body = paragraph.partition("\n")
        for name in plain_roff(tag).split(" , "):
            entries[name.strip()] = plain_roff(body)
    return entries


def says(option, text):
    """Whether a description gives the option's range, default and choices as uci does."""
    if option["type"] == "button":
        return "button" in text
    default = option["default"]
    if not re.search(r"default %s\b|\b%s by default" % (re.escape(default), re.escape(default)), text):
        return False
    if option["type"] == "spin" and "%s to %s" % option["range"] not in text:
        return False
    return all(re.search(r"\b%s\b" % re.escape(c), text) for c in option["choices"])


class UciOptions(unittest.TestCase):
    def test_the_checks_catch_a_wrong_default_or_range(self):
        spin = {"name": "Hash", "type": "spin", "default": "24", "range": ("1", "16384"), "choices": []}
        self.assertTrue(says(spin, "table size, 1 to 16384 (default 24): slots"))
        self.assertFalse(says(spin, "table size, 1 to 16384 (default 240): slots"))
        self.assertFalse(says(spin, "table size, 1 to 1638 (default 24): slots"))
        combo = {"name": "Style", "type": "combo", "default": "classic", "range": (None, None),
                 "choices": ["classic", "strong"]}
        self.assertTrue(says(combo, "one of classic, strong (default classic)"))
        self.assertFalse(says(combo, "one of classic (default classic)"))
        self.assertEqual(man_entries(".SH OPTIONS\n.TP\n.BR \"A\" \", \" \"B\"\nOn, true by default.\n.SH X\n"),
                         {"A": "On, true by default.", "B": "On, true by default."})

    def test_help_and_manual_name_every_option_with_its_range_and_default(self):
        options = uci_options()
        self.assertIn("Style", [o["name"] for o in options])
        status, out, _ = e2elib.run(["-h"], binary=e2elib.ARGS.uci)
        self.assertEqual(status, 0)
        shown = help_entries(out.decode())
        with open(MAN, encoding="utf-8") as f:
            described = man_entries(f.read())
        names = [o["name"] for o in options]
        self.assertEqual(list(shown), names)
        self.assertEqual(sorted(described), sorted(names))
        for option in options:
            self.assertTrue(says(option, shown[option["name"]]), (option, shown[option["name"]]))
            self.assertTrue(says(option, described[option["name"]]), (option, described[option["name"]]))


if __name__ == "__main__":
    e2elib.main()

"""Installing: cmake --install into a fresh prefix, and the Debian package that cpack makes.

The build folder is the one that holds the binaries under test, so what is installed and packaged
is exactly what the rest of the suite runs.
"""
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import e2elib
from test_options import help_screen

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
VERSION = "0.2.39"


def build_dir():
    return os.path.dirname(os.path.abspath(e2elib.ARGS.orrendal))


def programs():
    """The programs this build made; orrendal-uci is there only where its sources are."""
    names = ["orrendal", os.path.basename(e2elib.ARGS.bench)]
    if os.path.exists(os.path.join(build_dir(), "orrendal-uci")):
        names.append("orrendal-uci")
    return names


def call(args, stdin=b"", cwd=None, env=None, timeout=300):
    proc = subprocess.run(args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=cwd, env=env, timeout=timeout)
    return proc.returncode, proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace")


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def rendered(page):
    """The page as man shows it at 80 columns, and what groff and man had to say about it."""
    env = dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8")
    status, out, err = call(["man", "--warnings", "-l", page], env=env)
    return status, re.sub(r".\x08", "", out), err


class Installed(unittest.TestCase):
    """Each program runs from where it was installed, and each manual documents what it has."""

    def check_programs(self, bindir):
        status, out, err = e2elib.run(["-h"], binary=os.path.join(bindir, "orrendal"))
        self.assertEqual((status, out, err), (0, help_screen(), b""))
        status, out, err = e2elib.run(["perft", "3"], binary=os.path.join(bindir, programs()[1]))
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"perft 3: 8902 nodes"), out)
        if "orrendal-uci" in programs():
            status, out, err = e2elib.run([], stdin=b"uci\nisready\nquit\n",
                                          binary=os.path.join(bindir, "orrendal-uci"))
            self.assertEqual(status, 0, err)
            self.assertIn(b"uciok", out.split(b"\n"))
            self.assertIn(b"readyok", out.split(b"\n"))

    def check_manual(self, page, program):
        if shutil.which("mandoc"):
            status, out, err = call(["mandoc", "-T", "lint", "-W", "warning", page])
            self.assertEqual((status, out + err), (0, ""), page)
        if shutil.which("man") is None:
            self.skipTest("man is missing (scripts/deps.sh full installs man-db)")
        status, text, err = rendered(page)
        self.assertEqual((status, err), (0, ""), page)
        self.assertRegex(text, r"NAME\n +%s +- " % re.escape(program), page)
        if program == "orrendal":
            # Every option of the help screen has its own entry under OPTIONS.
            options = re.findall(rb"^    (-\w)", help_screen(), re.M)
            self.assertEqual(len(options), 11)
            section = text.split("\nOPTIONS\n")[1].split("\nXBOARD PROTOCOL\n")[0]
            for option in options:
                self.assertRegex(section, r"(?m)^ {7}%s(\s|$)" % option.decode(), option)
        elif program == programs()[1]:
            # Every command the program lists for itself has its own entry under COMMANDS.
            _, usage, _ = e2elib.run([], binary=e2elib.ARGS.bench)
            commands = re.findall(rb"^    ([\w-]+)", usage, re.M)
            self.assertGreaterEqual(len(commands), 5)
            section = text.split("\nCOMMANDS\n")[1].split("\nFILES\n")[0]
            for command in commands:
                self.assertRegex(section, r"(?m)^ {7}%s(\s|$)" % command.decode(), command)
        elif program == "orrendal-uci":
            # Every option the engine offers a GUI is described under OPTIONS.
            _, out, _ = e2elib.run([], stdin=b"uci\nquit\n", binary=os.path.join(build_dir(), program))
            options = re.findall(rb"^option name (.+?) type ", out, re.M)
            self.assertGreaterEqual(len(options), 5)
            section = text.split("\nOPTIONS\n")[1].split("\nCOMMANDS\n")[0]
            for option in options:
                self.assertRegex(section, r"(?m)^ {7}(.*, )?%s(,|\s|$)" % re.escape(option.decode()), option)


@unittest.skipIf(shutil.which("cmake") is None, "cmake is not on PATH")
class Install(Installed):
    def setUp(self):
        self.prefix = tempfile.mkdtemp(prefix="orrendal-install-")

    def tearDown(self):
        shutil.rmtree(self.prefix)

    def test_install_into_a_prefix(self):
        status, out, err = call(["cmake", "--install", build_dir(), "--prefix", self.prefix])
        self.assertEqual((status, err), (0, ""), out)
        # The package's own copies (games, compressed manuals, changelog) stay out of a plain install.
        expected = {"share/doc/orrendal/README.md"}
        for program in programs():
            expected |= {"bin/" + program, "share/man/man6/%s.6" % program}
        self.assertEqual(files_under(self.prefix), expected)
        with open(os.path.join(self.prefix, "share/doc/orrendal/README.md"), "rb") as installed, \
                open(os.path.join(SOURCE, "README.md"), "rb") as source:
            self.assertEqual(installed.read(), source.read())
        self.check_programs(os.path.join(self.prefix, "bin"))
        for program in programs():
            self.check_manual(os.path.join(self.prefix, "share/man/man6/%s.6" % program), program)


@unittest.skipIf(shutil.which("cpack") is None or shutil.which("dpkg-deb") is None
                 or shutil.which("dpkg-shlibdeps") is None,
                 "cpack, dpkg-deb or dpkg-shlibdeps missing (scripts/deps.sh full)")
class DebianPackage(Installed):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orrendal-deb-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def field(self, deb, name):
        return call(["dpkg-deb", "-f", deb, name])[1].strip()

    def test_package_installs_like_a_debian_chess_engine(self):
        out_dir = os.path.join(self.dir, "out")
        status, out, err = call(["cpack", "-G", "DEB", "-B", out_dir], cwd=build_dir())
        self.assertEqual(status, 0, out + err)
        arch = call(["dpkg", "--print-architecture"])[1].strip()
        deb = os.path.join(out_dir, "orrendal_%s_%s.deb" % (VERSION, arch))
        self.assertTrue(os.path.isfile(deb), os.listdir(out_dir))

        self.assertEqual(self.field(deb, "Package"), "orrendal")
        self.assertEqual(self.field(deb, "Version"), VERSION)
        self.assertEqual(self.field(deb, "Section"), "games")
        self.assertRegex(self.field(deb, "Maintainer"), r"^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
        # dpkg-shlibdeps read the libraries off the binaries.
        depends = self.field(deb, "Depends")
        for library in ("libc6", "libstdc++6"):
            self.assertRegex(depends, r"(^|, )%s \(>= [^)]+\)" % re.escape(library))
        description = self.field(deb, "Description").split("\n")
        self.assertEqual(description[0], "chess engine for xboard and the console")
        self.assertGreater(len(description), 3)

        root = os.path.join(self.dir, "root")
        status, out, err = call(["dpkg-deb", "-x", deb, root])
        self.assertEqual(status, 0, err)
        expected = {"usr/share/doc/orrendal/" + name for name in ("README.md", "copyright", "changelog.gz")}
        for program in programs():
            expected |= {"usr/games/" + program, "usr/share/man/man6/%s.6.gz" % program}
        self.assertEqual(files_under(root), expected)
        with gzip.open(os.path.join(root, "usr/share/doc/orrendal/changelog.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith("orrendal (%s) " % VERSION))

        self.check_programs(os.path.join(root, "usr/games"))
        for program in programs():
            page = os.path.join(root, "usr/share/man/man6/%s.6.gz" % program)
            with gzip.open(page) as compressed, open(os.path.join(SOURCE, "man", program + ".6"), "rb") as source:
                self.assertEqual(compressed.read(), source.read())
            self.check_manual(page, program)

        if shutil.which("lintian") is None:
            self.skipTest("lintian missing (scripts/deps.sh full)")
        status, out, err = call(["lintian", "--fail-on", "error,warning", deb])
        self.assertEqual(status, 0, out + err)
        self.assertNotRegex(out, r"(?m)^[EW]: ", out)


if __name__ == "__main__":
    e2elib.main()

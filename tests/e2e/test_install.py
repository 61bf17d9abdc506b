"""Installing: cmake --install into a fresh prefix, and the Debian packages that cpack makes.

The build folder is the one that holds the binaries under test, so what is installed and packaged
is exactly what the rest of the suite runs.
"""
import gzip
import os
import random
import re
import shutil
import subprocess
import tempfile
import unittest

import e2elib
import xboard_match
from test_options import help_screen

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
VERSION = "0.2.39"
# Debian's copy of the licence, which the package's copyright file points to.
COMMON_GPL_3 = "/usr/share/common-licenses/GPL-3"


def build_dir():
    return os.path.dirname(os.path.abspath(e2elib.ARGS.orrendal))


def cache(name):
    """A value of the build's CMake cache, or None."""
    with open(os.path.join(build_dir(), "CMakeCache.txt")) as f:
        m = re.search(r"(?m)^%s:[A-Z]+=(.*)$" % re.escape(name), f.read())
    return m.group(1) if m else None


def native_build():
    return cache("ORRENDAL_NATIVE") in ("ON", "TRUE", "1", "YES")


def bench_name():
    return os.path.basename(e2elib.ARGS.bench)


def engines():
    """The engines this build made; orrendal-uci is there only where its sources are."""
    names = ["orrendal"]
    if os.path.exists(os.path.join(build_dir(), "orrendal-uci")):
        names.append("orrendal-uci")
    return names


def programs():
    return engines() + [bench_name()]


def configured_manual(program):
    """The manual as the build completed it from man/PROGRAM.6.in, the one that is installed."""
    return os.path.join(build_dir(), "man", program + ".6")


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


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def rendered(page):
    """The page as man shows it at 80 columns, and what groff and man had to say about it."""
    env = dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8")
    status, out, err = call(["man", "--warnings", "-l", page], env=env)
    return status, re.sub(r".\x08", "", out), err


def plugin(command):
    """An xboard plugin file: the line that names its format, the command that starts the engine, its variants."""
    return "plugin spec 0.0\n%s\nchess\n" % command


def protocol_folder(engine):
    return "uci" if engine == "orrendal-uci" else "xboard"


def private_mounts():
    """The command prefix that runs a command with mounts of its own, or None where none is allowed."""
    prefix = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]
    if shutil.which("unshare") is None or call(prefix + ["true"])[0] != 0:
        return None
    return prefix


def xboard_engine_list(folder, seen_as, engine):
    """The engine list that xboard keeps after a start in which `folder` stands in for `seen_as`
    (one of the two places where xboard looks for plugin files): a short match of `engine` against
    itself, so that xboard ends by itself and saves its settings to a file of the test's own."""
    with tempfile.TemporaryDirectory(prefix="orrendal-xboard-") as work:
        settings = os.path.join(work, "xboardrc")
        with open(settings, "w") as f:
            f.write("-saveDate 1\n")
        # xboard adds the engines of the plugin files newer than its settings file.
        os.utime(settings, (946684800, 946684800))
        command = [xboard_match.XBOARD, "-settingsFile", settings, "-saveSettingsFile", settings,
                   "-saveSettingsOnExit", "true", "-autoInstall", "ALL",
                   "-fcp", engine, "-fd", work, "-scp", engine, "-sd", work,
                   "-mg", "1", "-tc", "0:10", "-depth", "1", "-adjudicateDrawMoves", "2",
                   "-popupExitMessage", "false", "-soundProgram", ""]
        script = 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
        status, out, err = call(private_mounts() + ["sh", "-c", script, "sh", folder, seen_as,
                                                    "xvfb-run", "-a", "-n", str(random.randint(100, 30000))]
                                + command, cwd=work, timeout=120)
        text = read(settings, "r")
    m = re.search(r"(?ms)^-firstChessProgramNames \{(.*?)^\}$", text)
    assert m, (status, out, err, text)
    return m.group(1).splitlines()


# The x86-64 baseline is what every amd64 processor has: the 64-bit instruction set with SSE and
# SSE2. These are the extensions beyond it that a compiler may emit, by their mnemonics (objdump's
# AT&T forms, which may carry a size suffix); every VEX or EVEX encoded instruction (AVX and all
# that followed: AVX2, AVX-512, FMA, F16C) begins with "v" and uses them too.
EXTENSIONS = {
    "SSE3": "addsubpd addsubps fisttp haddpd haddps hsubpd hsubps lddqu monitor movddup movshdup "
            "movsldup mwait",
    "SSSE3": "pabsb pabsd pabsw palignr phaddd phaddsw phaddw phsubd phsubsw phsubw pmaddubsw "
             "pmulhrsw pshufb psignb psignd psignw",
    "SSE4.1": "blendpd blendps blendvpd blendvps dppd dpps extractps insertps movntdqa mpsadbw "
              "packusdw pblendvb pblendw pcmpeqq pextrb pextrd pextrq phminposuw pinsrb pinsrd "
              "pinsrq pmaxsb pmaxsd pmaxud pmaxuw pminsb pminsd pminud pminuw pmovsxbd pmovsxbq "
              "pmovsxbw pmovsxdq pmovsxwd pmovsxwq pmovzxbd pmovzxbq pmovzxbw pmovzxdq pmovzxwd "
              "pmovzxwq pmuldq pmulld ptest roundpd roundps roundsd roundss",
    "SSE4.2": "crc32 pcmpestri pcmpestrm pcmpgtq pcmpistri pcmpistrm",
    "SSE4a": "extrq insertq movntsd movntss",
    "POPCNT": "popcnt",
    "LZCNT": "lzcnt",
    # tzcnt is not here: its encoding is that of "rep bsf", which a processor without BMI1 runs as
    # bsf, and compilers emit it for a baseline only where both give the same result.
    "BMI1": "andn bextr blsi blsmsk blsr",
    "BMI2": "bzhi mulx pdep pext rorx sarx shlx shrx",
    "ADX": "adcx adox",
    "MOVBE": "movbe",
    "CMPXCHG16B": "cmpxchg16b",
    "LAHF-SAHF": "lahf sahf",
    "PREFETCHW": "prefetchw prefetchwt1",
    "XSAVE": "xgetbv xrstor xrstors xsave xsavec xsaveopt xsaves xsetbv",
    "AES": "aesdec aesdeclast aesenc aesenclast aesimc aeskeygenassist",
    "PCLMULQDQ": "pclmulqdq",
    "SHA": "sha1msg1 sha1msg2 sha1nexte sha1rnds4 sha256msg1 sha256msg2 sha256rnds2",
    "RDRAND": "rdrand rdseed",
    "RDTSCP": "rdpid rdtscp",
    "FSGSBASE": "rdfsbase rdgsbase wrfsbase wrgsbase",
    "CLFLUSHOPT": "clflushopt clwb",
}
MNEMONIC_EXTENSION = {m: name for name, ms in EXTENSIONS.items() for m in ms.split()}
WIDE_REGISTERS = re.compile(r"%(ymm|zmm)\d+|%xmm(1[6-9]|2\d|3[01])\b|%k[0-7]\b")
PREFIXES = {"rep", "repz", "repe", "repnz", "repne", "lock", "cs", "ds", "es", "fs", "gs", "ss",
            "data16", "addr32", "notrack", "bnd", "xacquire", "xrelease"}
# Where an instruction beyond the baseline may stand: in code that runs only once the processor
# has said that it has the instruction.
RUNTIME_CHOSEN = [
    # The legal-move counter's form with the hardware population count (src/core/BoardGenerate.cpp).
    ("countLegalHardwarePopcount(", {"POPCNT"}),
    # The tapered evaluation's form with the hardware population count (src/eval/Evaluator.cpp).
    ("evaluateHardwarePopcount(", {"POPCNT"}),
    # libgcc's processor check behind __builtin_cpu_supports: xgetbv only after cpuid reports it.
    ("get_available_features", {"XSAVE"}),
    ("__cpu_indicator_init", {"XSAVE"}),
]


def extension(mnemonic, operands):
    """The extension beyond the baseline that an instruction needs, or None."""
    if mnemonic.startswith("v") or WIDE_REGISTERS.search(operands):
        return "AVX"
    if mnemonic in MNEMONIC_EXTENSION:
        return MNEMONIC_EXTENSION[mnemonic]
    if mnemonic[-1:] in ("b", "w", "l", "q") and mnemonic[:-1] in MNEMONIC_EXTENSION:
        return MNEMONIC_EXTENSION[mnemonic[:-1]]
    return None


def instructions(binary):
    """(function, address, mnemonic, operands) for every instruction objdump finds in the binary."""
    status, out, err = call(["objdump", "-d", "-C", "-w", "--no-show-raw-insn", binary])
    assert status == 0, err
    function = None
    for line in out.splitlines():
        header = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if header:
            function = header.group(1)
            continue
        m = re.match(r"^ +([0-9a-f]+):\t(\S+)\s*(.*)$", line)
        if not m:
            continue
        words = (m.group(2) + " " + m.group(3)).split()
        while len(words) > 1 and words[0] in PREFIXES:
            words.pop(0)
        if words and words[0] not in PREFIXES and not words[0].startswith("(bad)"):
            yield function, m.group(1), words[0], " ".join(words[1:])


def beyond_baseline(binary):
    """Every instruction beyond the baseline outside the forms chosen at run time, and how many
    instructions of each extension those forms hold."""
    outside, chosen = [], {}
    for function, address, mnemonic, operands in instructions(binary):
        needs = extension(mnemonic, operands)
        if needs is None:
            continue
        allowed = [names for name, names in RUNTIME_CHOSEN if function and name in function]
        if any(needs in names for names in allowed):
            chosen[needs] = chosen.get(needs, 0) + 1
        else:
            outside.append("%s: %s %s (%s) in %s" % (address, mnemonic, operands, needs, function))
    return outside, chosen


def code_sections(binary):
    """The bytes of each executable section, by name."""
    status, out, err = call(["readelf", "-SW", binary])
    assert status == 0, err
    sections = {}
    with tempfile.TemporaryDirectory() as work:
        for line in out.splitlines():
            fields = line.split("]", 1)[1].split() if re.match(r"^\s*\[\s*\d+\]", line) else []
            if len(fields) >= 10 and "X" in fields[6]:
                dump = os.path.join(work, "section")
                status, _, err = call(["objcopy", "-O", "binary", "--only-section=" + fields[0], binary, dump])
                assert status == 0, err
                sections[fields[0]] = read(dump)
    return sections


# A processor with the baseline alone, as QEMU emulates it: its default amd64 model without the
# few extensions that it adds.
BASELINE_CPU = "qemu64,-pni,-cx16,-lahf-lm,-abm,-sse4a,-popcnt"


class Installed(unittest.TestCase):
    """Each program runs from where it was installed, and each manual documents what it has."""

    def check_programs(self, bindir, benchdir=None):
        status, out, err = e2elib.run(["-h"], binary=os.path.join(bindir, "orrendal"))
        self.assertEqual((status, out, err), (0, help_screen(), b""))
        status, out, err = e2elib.run(["perft", "3"], binary=os.path.join(benchdir or bindir, bench_name()))
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"perft 3: 8902 nodes"), out)
        if "orrendal-uci" in engines():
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
        # The footer carries the version the build was made with.
        footer = r"\nOrrendal %s +[^\n]+ +%s\(6\)\n*$" % (re.escape(VERSION), re.escape(program.upper()))
        self.assertRegex(text, footer, page)
        if program == "orrendal":
            # Every option of the help screen has its own entry under OPTIONS.
            options = re.findall(rb"^    (-\w)", help_screen(), re.M)
            self.assertEqual(len(options), 11)
            section = text.split("\nOPTIONS\n")[1].split("\nXBOARD PROTOCOL\n")[0]
            for option in options:
                self.assertRegex(section, r"(?m)^ {7}%s(\s|$)" % option.decode(), option)
        elif program == bench_name():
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

    def check_plugins(self, plugins, command_of):
        """The plugin files under `plugins`: one for each engine, in its protocol's folder."""
        expected = {"%s/%s.eng" % (protocol_folder(e), e) for e in engines()}
        self.assertEqual(files_under(plugins), expected)
        for engine in engines():
            text = read(os.path.join(plugins, protocol_folder(engine), engine + ".eng"), "r")
            self.assertEqual(text, plugin(command_of(engine)))

    def check_xboard_finds(self, plugins, seen_as, command_of, engine):
        """xboard, seeing `plugins` in place of `seen_as`, lists both engines; the UCI one it starts
        through polyglot (-fUCI)."""
        if not os.access(xboard_match.XBOARD, os.X_OK) or shutil.which("xvfb-run") is None:
            self.skipTest("xboard or xvfb-run missing (scripts/deps.sh full)")
        if private_mounts() is None:
            self.skipTest("no private mounts here (unshare)")
        listed = xboard_engine_list(plugins, seen_as, engine)
        for e in engines():
            entry = command_of(e) + (" -fUCI" if e == "orrendal-uci" else "")
            self.assertEqual(listed.count(entry), 1, listed)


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
        expected = {"share/doc/orrendal/README.md", "share/doc/orrendal/LICENSE"}
        for program in programs():
            expected |= {"bin/" + program, "share/man/man6/%s.6" % program}
        expected |= {"share/games/plugins/%s/%s.eng" % (protocol_folder(e), e) for e in engines()}
        self.assertEqual(files_under(self.prefix), expected)
        for name in ("README.md", "LICENSE"):
            self.assertEqual(read(os.path.join(self.prefix, "share/doc/orrendal", name)),
                             read(os.path.join(SOURCE, name)))
        self.check_programs(os.path.join(self.prefix, "bin"))
        for program in programs():
            page = os.path.join(self.prefix, "share/man/man6/%s.6" % program)
            self.assertEqual(read(page), read(configured_manual(program)))
            self.check_manual(page, program)
        # The programs by name, as found on the PATH, which /usr/local/bin is on.
        by_name = lambda engine: engine
        self.check_plugins(os.path.join(self.prefix, "share/games/plugins"), by_name)
        self.check_xboard_finds(os.path.join(self.prefix, "share"), "/usr/local/share", by_name,
                                os.path.join(self.prefix, "bin/orrendal"))

    def test_the_licence_is_the_whole_gpl_3(self):
        licence = read(os.path.join(SOURCE, "LICENSE"), "r")
        self.assertTrue(licence.startswith(" " * 20 + "GNU GENERAL PUBLIC LICENSE\n" + " " * 23
                                           + "Version 3, 29 June 2007\n"), licence[:200])
        self.assertIn("\n                     END OF TERMS AND CONDITIONS\n", licence)
        if os.path.exists(COMMON_GPL_3):
            self.assertEqual(licence, read(COMMON_GPL_3, "r"))


@unittest.skipIf(shutil.which("cpack") is None or shutil.which("dpkg-deb") is None
                 or shutil.which("dpkg-shlibdeps") is None,
                 "cpack, dpkg-deb or dpkg-shlibdeps missing (scripts/deps.sh full)")
class DebianPackages(Installed):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="orrendal-deb-")
        out_dir = os.path.join(cls.dir, "out")
        cls.made = call(["cpack", "-G", "DEB", "-B", out_dir], cwd=build_dir())
        arch = call(["dpkg", "--print-architecture"])[1].strip()
        cls.arch = arch
        cls.debs = {name: os.path.join(out_dir, "%s_%s_%s.deb" % (name, VERSION, arch))
                    for name in ("orrendal", "orrendal-bench")}
        cls.roots = {}
        for name, deb in cls.debs.items():
            root = os.path.join(cls.dir, name)
            if os.path.isfile(deb) and call(["dpkg-deb", "-x", deb, root])[0] == 0:
                cls.roots[name] = root

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def setUp(self):
        status, out, err = self.made
        self.assertEqual(status, 0, out + err)
        self.assertEqual(set(self.roots), set(self.debs), out)

    def field(self, name, key):
        return call(["dpkg-deb", "-f", self.debs[name], key])[1].strip()

    def test_the_engine_package(self):
        self.assertEqual(self.field("orrendal", "Package"), "orrendal")
        self.assertEqual(self.field("orrendal", "Version"), VERSION)
        self.assertEqual(self.field("orrendal", "Section"), "games")
        self.assertEqual(self.field("orrendal", "Suggests"), "xboard, polyglot")
        self.assertRegex(self.field("orrendal", "Maintainer"), r"^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
        # dpkg-shlibdeps read the libraries off the binaries; Google Benchmark's is not among them.
        depends = self.field("orrendal", "Depends")
        for library in ("libc6", "libstdc++6"):
            self.assertRegex(depends, r"(^|, )%s \(>= [^)]+\)" % re.escape(library))
        self.assertNotIn("benchmark", depends)
        description = self.field("orrendal", "Description").split("\n")
        self.assertEqual(description[0], "chess engine for xboard, UCI front ends and the console")
        text = re.sub(r"\s+", " ", " ".join(description[1:]))
        for words in ("orrendal speaks the xboard protocol", "native text interface",
                      "orrendal-uci speaks the UCI protocol", "polyglot"):
            self.assertIn(words, text)

        root = self.roots["orrendal"]
        expected = {"usr/share/doc/orrendal/" + name for name in ("README.md", "copyright", "changelog.gz")}
        for program in engines():
            expected |= {"usr/games/" + program, "usr/share/man/man6/%s.6.gz" % program}
        expected |= {"usr/share/games/plugins/%s/%s.eng" % (protocol_folder(e), e) for e in engines()}
        self.assertEqual(files_under(root), expected)
        with gzip.open(os.path.join(root, "usr/share/doc/orrendal/changelog.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith("orrendal (%s) " % VERSION))
        self.check_programs(os.path.join(root, "usr/games"), os.path.join(self.roots["orrendal-bench"], "usr/games"))
        for program in engines():
            page = os.path.join(root, "usr/share/man/man6/%s.6.gz" % program)
            with gzip.open(page) as compressed:
                self.assertEqual(compressed.read(), read(configured_manual(program)))
            self.check_manual(page, program)

    def test_the_bench_package_carries_what_needs_google_benchmark(self):
        self.assertEqual(self.field("orrendal-bench", "Package"), "orrendal-bench")
        self.assertEqual(self.field("orrendal-bench", "Version"), VERSION)
        self.assertEqual(self.field("orrendal-bench", "Section"), "games")
        self.assertEqual(self.field("orrendal-bench", "Description").split("\n")[0],
                         "perft, search benchmarks and EPD test suites for the Orrendal chess engine")
        linked = call(["ldd", e2elib.ARGS.bench])[1]
        depends = self.field("orrendal-bench", "Depends")
        self.assertEqual("libbenchmark" in depends, "libbenchmark" in linked, depends)
        root = self.roots["orrendal-bench"]
        expected = {"usr/games/orrendal-bench", "usr/share/man/man6/orrendal-bench.6.gz"}
        expected |= {"usr/share/doc/orrendal-bench/" + name for name in ("copyright", "changelog.gz")}
        self.assertEqual(files_under(root), expected)
        page = os.path.join(root, "usr/share/man/man6/orrendal-bench.6.gz")
        self.check_manual(page, bench_name())

    def test_copyright_names_the_licence_in_debians_format(self):
        texts = [read(os.path.join(self.roots[name], "usr/share/doc", name, "copyright"), "r")
                 for name in self.debs]
        self.assertEqual(texts, [read(os.path.join(SOURCE, "packaging/copyright"), "r")] * 2)
        # Paragraphs of fields; a continuation line starts with a space, " ." is an empty line.
        paragraphs = [dict(re.findall(r"(?m)^([A-Za-z-]+): ?(.*(?:\n .*)*)", p))
                      for p in texts[0].strip().split("\n\n")]
        header, files, licence = paragraphs
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(header["Upstream-Name"], "Orrendal")
        self.assertEqual((files["Files"], files["License"]), ("*", "GPL-3+"))
        self.assertRegex(files["Copyright"], r"^\d{4} ")
        self.assertTrue(licence["License"].startswith("GPL-3+\n"))
        body = re.sub(r"\s+", " ", licence["License"])
        self.assertIn("either version 3 of the License, or (at your option) any later version", body)
        self.assertIn('"%s"' % COMMON_GPL_3, body)

    def test_xboard_lists_both_engines_from_the_plugin_files(self):
        plugins = os.path.join(self.roots["orrendal"], "usr/share/games/plugins")
        in_full = lambda engine: "/usr/games/" + engine
        self.check_plugins(plugins, in_full)
        for engine in engines():
            self.assertTrue(os.access(os.path.join(self.roots["orrendal"], in_full(engine)[1:]), os.X_OK))
        self.check_xboard_finds(plugins, "/usr/share/games/plugins", in_full,
                                os.path.join(self.roots["orrendal"], "usr/games/orrendal"))

    def packaged_programs(self):
        found = {e: os.path.join(self.roots["orrendal"], "usr/games", e) for e in engines()}
        found["orrendal-bench"] = os.path.join(self.roots["orrendal-bench"], "usr/games/orrendal-bench")
        return found

    def test_the_programs_hold_nothing_beyond_the_amd64_baseline(self):
        if self.arch != "amd64":
            self.skipTest("the baseline checked is amd64's")
        if native_build():
            self.skipTest("built with ORRENDAL_NATIVE: for this machine's processor")
        for packaged in self.packaged_programs().values():
            built = os.path.join(build_dir(), os.path.basename(packaged))
            # The package's copy is the build's, stripped: the same code at the same places.
            self.assertEqual(code_sections(packaged), code_sections(built), packaged)
            outside, chosen = beyond_baseline(built)
            self.assertEqual(outside, [], built)
            if os.path.basename(packaged) == "orrendal-bench":
                # perft counts with the hardware population count where the processor has one.
                self.assertGreater(chosen.get("POPCNT", 0), 0, chosen)

    def test_the_programs_run_on_a_processor_with_the_baseline_alone(self):
        qemu = shutil.which("qemu-x86_64")
        if self.arch != "amd64" or qemu is None:
            self.skipTest("no amd64 emulator (qemu-user, scripts/deps.sh full)")
        if native_build():
            self.skipTest("built with ORRENDAL_NATIVE: for this machine's processor")
        if cache("ORRENDAL_SANITIZE") not in (None, "none"):
            self.skipTest("the sanitizers' runtimes need more address space than the emulator gives")
        emulated = [qemu, "-cpu", BASELINE_CPU]
        packaged = self.packaged_programs()
        orrendal, bench = packaged["orrendal"], packaged["orrendal-bench"]
        status, out, err = call(emulated + [orrendal, "-h"])
        self.assertEqual((status, out.encode(), err), (0, help_screen(), ""))
        # A move for a script piped in (the same as on this processor, without the pondering that
        # would leave the table as timing has it); the end of input ends the program.
        script = b"new\nnopost\nsd 3\ngo\n"
        status, out, err = call(emulated + [orrendal, "-p"], stdin=script)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out, call([orrendal, "-p"], stdin=script)[1])
        self.assertRegex(out, r"^! disabled pondering\nmove [a-h][1-8][a-h][1-8]\n$")
        if "orrendal-uci" in engines():
            status, out, err = call(emulated + [packaged["orrendal-uci"]], stdin=b"uci\nisready\nquit\n")
            self.assertEqual(status, 0, err)
            self.assertIn("readyok", out.split("\n"))
        # The counter's plain form, and the same search node for node.
        status, out, err = call(emulated + [bench, "perft", "4"])
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.startswith("perft 4: 197281 nodes"), out)
        signature = lambda text: text.strip().split("\n")[-1].split(",")[0]
        status, out, err = call(emulated + [bench, "search", "--depth", "5"])
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(signature(out), signature(call([bench, "search", "--depth", "5"])[1]))
        self.assertRegex(signature(out), r"^bench: \d+ nodes$")

    def test_lintian_finds_nothing_to_warn_about(self):
        if shutil.which("lintian") is None:
            self.skipTest("lintian missing (scripts/deps.sh full)")
        status, out, err = call(["lintian", "--fail-on", "error,warning"] + list(self.debs.values()))
        self.assertEqual(status, 0, out + err)
        self.assertNotRegex(out, r"(?m)^[EW]: ", out)


if __name__ == "__main__":
    e2elib.main()

"""The search styles stay apart: the shared machinery in src/search/ includes no style's folder,
and no style includes another's (the list of styles, src/styles/, is the one place that knows them)."""
import os
import re
import unittest

import e2elib

SEARCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "src", "search")
INCLUDE = re.compile(r'^\s*#\s*include\s*"search/([^/"]+)/', re.M)


def offending_includes(files):
    """files: {path relative to src/search: text}. The (file, style) pairs where a file includes a
    style folder it does not belong to; a file's style is the folder it lies in, none at the top."""
    styles = {path.split("/")[0] for path in files if "/" in path}
    found = []
    for path, text in sorted(files.items()):
        own = path.split("/")[0] if "/" in path else None
        for style in INCLUDE.findall(text):
            if style in styles and style != own:
                found.append((path, style))
    return found


def search_sources():
    files = {}
    for folder, _, names in os.walk(SEARCH):
        for name in names:
            if name.endswith((".h", ".cpp")):
                full = os.path.join(folder, name)
                with open(full, encoding="utf-8") as f:
                    files[os.path.relpath(full, SEARCH).replace(os.sep, "/")] = f.read()
    return files


class StyleLayers(unittest.TestCase):
    def test_the_checker_finds_each_kind_of_crossing(self):
        files = {
            "SearchPool.cpp": '#include "search/classic/Seeker.h"\n#include "search/Table.h"\n',
            "Table.h": '#include "core/Moves.h"\n',
            "classic/Seeker.cpp": '#include "search/classic/MovePicker.h"\n#include "search/strong/Stack.h"\n',
            "classic/MovePicker.h": '#include "search/MoveStack.h"\n',
            "strong/Stack.h": '  #  include "search/strong/Other.h"\n',
        }
        self.assertEqual(offending_includes(files),
                         [("SearchPool.cpp", "classic"), ("classic/Seeker.cpp", "strong")])

    def test_no_shared_file_includes_a_style_and_no_style_another(self):
        files = search_sources()
        self.assertIn("classic/Seeker.cpp", files)
        self.assertEqual(offending_includes(files), [])


if __name__ == "__main__":
    e2elib.main()

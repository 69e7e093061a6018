"""Every #include "..." in src/ points down the floors of the layout: a
folder includes its own headers and those of folders on lower levels, never
one on its own level or above. FLOORS below is the one list of the levels,
from the top; the README's Layout section describes them. A new folder
under src/ fails here until it has a level."""
import os
import re
import tempfile
import unittest

SOURCE = os.environ.get("CITEWALK_SOURCE_DIR", os.getcwd())
SRC = os.path.join(SOURCE, "src")

# Levels from the top; "." stands for the files directly in src/ (main.cc).
FLOORS = [
    # top
    ["."],
    ["cli", "export"],
    ["walk"],
    ["fetch"],
    ["check"],
    ["site"],
    ["batch"],
    # phases
    ["passes", "analysis", "urllist", "setup"],
    ["tables"],
    # machinery
    ["runtime"],
    # base
    ["text", "platform"],
    ["vector"],
]
LEVEL = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def upward_includes(src):
    """(file, included header, why) for every include that breaks the rule."""
    broken = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cc")):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src)
            folder = os.path.dirname(relative) or "."
            with open(path, encoding="utf-8", errors="replace") as source:
                headers = INCLUDE.findall(source.read())
            for header in headers:
                target = os.path.dirname(header) or "."
                if target == folder:
                    continue
                if folder not in LEVEL:
                    broken.append((relative, header, "src/%s has no floor" % folder))
                elif target not in LEVEL:
                    broken.append((relative, header, "src/%s has no floor" % target))
                elif LEVEL[target] <= LEVEL[folder]:
                    broken.append((relative, header, "not below src/%s" % folder))
    return broken


class IncludeFloorsTest(unittest.TestCase):
    def test_every_include_points_down_a_floor(self):
        self.assertEqual(upward_includes(SRC), [])

    def test_every_folder_has_a_floor_and_the_readme_names_it(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
            text = readme.read()
        layout = text[text.index("## Layout"):]
        for entry in sorted(os.listdir(SRC)):
            if os.path.isdir(os.path.join(SRC, entry)):
                self.assertIn(entry, LEVEL, "src/%s: give it a level in FLOORS" % entry)
                self.assertIn("`src/%s`" % entry, layout)

    def test_the_rule_finds_an_upward_and_a_sideways_include(self):
        cases = [
            ("text", "check/check.h", True),
            ("analysis", "urllist/output_channel.h", True),
            ("runtime", "runtime/step_runner.h", False),
            ("check", "batch/batch_run.h", False),
            ("fetch", "check/check.h", False),
            ("vector", "platform/file.h", True),
        ]
        for folder, header, broken in cases:
            with self.subTest(folder=folder, header=header), \
                    tempfile.TemporaryDirectory() as src:
                os.mkdir(os.path.join(src, folder))
                with open(os.path.join(src, folder, "a.cc"), "w") as source:
                    source.write('#include "%s"\n' % header)
                self.assertEqual(bool(upward_includes(src)), broken)


if __name__ == "__main__":
    unittest.main()

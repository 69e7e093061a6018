"""citewalk --export after a walk against the stand-in search site: walk.csv
read back by Python's csv module and by LibreOffice against every round's
citing.dbf (read with dbfread), patents.csv against the graph, walk.dot
against the citations, walk.svg rendered to a picture of a fair shape;
nothing written outside the walk's folder."""
import csv
import io
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

from tests.support.scratch import Scratch
from tests.support.standin_site import WORDS, commas
from tests.walk import walk_support as ws

HEADER = ["round", "page", "searched_patent", "reported_count", "citing_patent"]


def export(folder, env):
    return subprocess.run([ws.BINARY, "--export"], cwd=folder, env=env, capture_output=True,
                          timeout=600)


def expected_rows(folder):
    rows = []
    for k, round_folder in enumerate(ws.round_folders(folder), start=1):
        rows += [[str(k)] + list(row) for row in ws.citing_rows(round_folder)]
    return rows


def png_pixels(path):
    """The pixel rows of an 8-bit RGB or RGBA, non-interlaced PNG, and the
    bytes of a pixel."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows, bpp


class ExportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = ws.make_site()
        cls.scratch = Scratch(prefix="citewalk-export-")
        cls.walked = cls.scratch.file("walk")
        done = ws.walk(cls.site, cls.walked, 3, "--from", cls.site.graph.root)
        assert done.returncode == 0, done.stderr

    @classmethod
    def tearDownClass(cls):
        cls.site.stop()
        cls.scratch.close()

    def copy(self, name):
        path = self.scratch.file(name)
        shutil.copytree(self.walked, path, copy_function=shutil.copy2)
        return path

    def test_csv_dot_and_svg(self):
        folder = self.copy("full")
        temporary = self.scratch.file("tmp")
        os.makedirs(temporary)
        env = ws.walk_env(self.site, TMPDIR=temporary)
        done = export(folder, env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(os.listdir(temporary), [])  # nothing written outside the folder
        with open(os.path.join(folder, "walk.csv"), "rb") as f:
            data = f.read()
        self.assertTrue(data.endswith(b"\r\n"))
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
        table = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
        self.assertEqual(table[0], HEADER)
        expected = expected_rows(folder)
        self.assertEqual([r[:1] + r[2:] for r in table[1:]], expected)
        # Each row's page is the page that lists it.
        for row in table[1:]:
            round_folder = ws.round_folders(folder)[int(row[0]) - 1]
            with open(os.path.join(round_folder, "p%s.htm" % row[1]), "rb") as f:
                page = f.read().decode("latin-1")
            number = row[4] or row[2]
            self.assertTrue(commas(number) in page or number in page, row)

        # patents.csv: each patent with a document, as the graph has it.
        graph = self.site.graph
        with open(os.path.join(folder, "patents.csv"), encoding="utf-8", newline="") as f:
            patents = list(csv.reader(f))
        self.assertEqual(patents[0], ["patent", "title", "date", "assignee", "first_round",
                                      "cited_in_walk", "document"])
        levels = ws.levels(graph, graph.root, 3)
        self.assertEqual({r[0] for r in patents[1:]}, {p for l in levels[1:] for p in l})
        found = ws.citations(folder)
        for patent, title, date, assignee, first, cited, document in patents[1:]:
            self.assertEqual(int(first), [k for k, l in enumerate(levels) if patent in l][0])
            self.assertEqual(int(cited), len({c for c, x in found if x == patent}))
            self.assertTrue(os.path.isfile(os.path.join(folder, document)))
            self.assertIn(assignee, ("Acme & Sons Corp. %d" % graph.index[patent],))
            self.assertTrue(date.endswith(tuple("0123456789")), date)
            if patent == graph.formula:
                self.assertEqual(title, "'=cmd|' /C calc'!A0")  # kept as text
            else:
                self.assertTrue(title.startswith(tuple(WORDS)), title)
        with open(os.path.join(folder, "walk.dot")) as f:
            dot = f.read()
        cites = dot.split("// cites\n")[1]
        edges = {tuple(part.strip(' ";') for part in line.split("->"))
                 for line in cites.splitlines() if "->" in line}
        self.assertEqual(edges, ws.citations(folder))
        self.assertIn('label="citewalk: the walk from %s, 3 rounds' % graph.root, dot)
        self.assertRegex(dot, r'tooltip="[^"]+ \([A-Z][a-z]+ \d+, \d{4}\)", '
                              r'URL="documents/\w+\.htm"')

        svg = os.path.join(folder, "walk.svg")
        with open(svg, "rb") as f:
            self.assertIn(b"<svg", f.read(4096))
        png = os.path.join(folder, "walk.png")
        subprocess.run(["rsvg-convert", "-z", "0.2", "-b", "white", "-f", "png", "-o", png, svg],
                       check=True, timeout=300)
        width, height, rows, bpp = png_pixels(png)
        self.assertGreater(width * height, 0)
        inked = sum(1 for row in rows for i in range(0, len(row), bpp)
                    if row[i:i + 3] != b"\xff\xff\xff")
        self.assertGreater(inked, 100)
        # A fair shape: between 1:4 and 4:1.
        with open(svg, "rb") as f:
            head = f.read(4096).decode()
        size = re.search(r'width="(\d+)pt" height="(\d+)pt"', head)
        self.assertTrue(0.25 <= int(size.group(1)) / int(size.group(2)) <= 4, size.group(0))

    def test_libreoffice_reads_the_same_rows(self):
        folder = self.copy("office")
        done = export(folder, ws.walk_env(self.site))
        self.assertEqual(done.returncode, 0, done.stderr)
        with tempfile.TemporaryDirectory() as work:
            profile = "-env:UserInstallation=file://" + os.path.join(work, "profile")
            office = ["soffice", profile, "--headless", "--norestore"]
            subprocess.run(office + ["--infilter=CSV:44,34,76,1", "--convert-to", "xlsx",
                                     "--outdir", work, os.path.join(folder, "walk.csv")],
                           check=True, capture_output=True, timeout=300)
            back = os.path.join(work, "back")
            subprocess.run(office + ["--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                                     "--outdir", back, os.path.join(work, "walk.xlsx")],
                           check=True, capture_output=True, timeout=300)
            with open(os.path.join(back, "walk.csv"), encoding="utf-8", newline="") as f:
                table = list(csv.reader(f))
        self.assertEqual(table[0], HEADER)
        self.assertEqual([r[:1] + r[2:] for r in table[1:]], expected_rows(folder))

    def test_a_round_run_by_hand_leaves_its_page_column_empty(self):
        folder = self.copy("by-hand")
        os.remove(os.path.join(folder, "round.txt"))
        done = export(folder, ws.walk_env(self.site))
        self.assertEqual(done.returncode, 3, done.stderr)
        self.assertIn(b"round 1: no record of the pages", done.stderr)
        with open(os.path.join(folder, "walk.csv"), encoding="utf-8", newline="") as f:
            table = list(csv.reader(f))
        self.assertEqual({r[1] for r in table[1:] if r[0] == "1"}, {""})
        self.assertNotIn("", {r[1] for r in table[1:] if r[0] == "2"})

    def test_without_dot_the_csv_and_dot_are_still_written(self):
        folder = self.copy("nodot")
        env = ws.walk_env(self.site)
        env["PATH"] = self.scratch.path
        done = export(folder, env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"dot is not on the PATH", done.stdout)
        self.assertTrue(os.path.exists(os.path.join(folder, "walk.csv")))
        self.assertTrue(os.path.exists(os.path.join(folder, "walk.dot")))
        self.assertFalse(os.path.exists(os.path.join(folder, "walk.svg")))

    def test_a_round_folder_that_is_a_link_is_refused(self):
        folder = self.copy("linked")
        elsewhere = self.scratch.file("elsewhere")
        os.rename(os.path.join(folder, "round2"), elsewhere)
        os.symlink(elsewhere, os.path.join(folder, "round2"))
        done = export(folder, ws.walk_env(self.site))
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(b"symbolic link", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(folder, "walk.csv")))

    def test_a_folder_without_a_finished_run_is_an_error(self):
        folder = self.scratch.file("empty")
        os.makedirs(folder, exist_ok=True)
        done = export(folder, ws.walk_env(self.site))
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"no finished run in this folder", done.stderr)
        self.assertEqual(os.listdir(folder), [])


if __name__ == "__main__":
    unittest.main()

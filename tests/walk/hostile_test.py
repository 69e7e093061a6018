"""citewalk --walk and --export where the disk, the other processes and the
site's text are hostile: symbolic links where the walk writes, two walks at
once in one folder, text made to run in a spreadsheet, a kill during the
export. Nothing is written through a link or outside the walk's folder,
the second walk is told at once who holds the folder, and no cell of
walk.csv or patents.csv starts a formula."""
import csv
import os
import re
import shutil
import signal
import subprocess
import time
import unittest

from tests.support import standin_site as standin
from tests.support.hostile_site import HostileSite, counting
from tests.support.scratch import Scratch

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")
LINK_REFUSED = b" is a symbolic link; citewalk does not write through links"
FORMULA_START = ("=", "+", "-", "@", "\t", "\r")
FORMULAS = [b"@SUM(A1)", b"+cmd|/C calc", b"-2+3", b"=HYPERLINK(\"x\")"]


class FormulaSite(standin.StandinSite):
    """The stand-in whose documents name assignees a spreadsheet would run
    (one of FORMULAS in turn); their titles are the stand-in's own, one of
    them a formula too."""

    def page_for(self, target, wrong=False):
        body = super().page_for(target, wrong)
        asked = standin.parse_query(target)
        if body is None or asked[0] not in ("document", "hit"):
            return body
        number = re.search(rb"<TITLE>United States Patent: (\w+)</TITLE>", body)
        if number is None:
            return body
        formula = FORMULAS[self.graph.index[number.group(1).decode()] % len(FORMULAS)]
        return re.sub(rb"(Assignee:</TH>\n<TD[^>]*>\n<B>)[^<]*", lambda m: m.group(1) + formula,
                      body, count=1)


def environment(site, extra=None):
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                 "all_proxy"):
        env.pop(name, None)
    env.update({"CITEWALK_SEARCH_SERVER": site.url, "CITEWALK_FETCH_RETRIES": "1",
                "CITEWALK_FETCH_BACKOFF": "0.01", "CITEWALK_FETCH_TIMEOUT": "5"})
    env.update(extra or {})
    return env


def tree(folder):
    """Every name under `folder` (links as their targets, files as bytes)."""
    found = {}
    for top, folders, names in os.walk(folder):
        for name in names + folders:
            path = os.path.join(top, name)
            if os.path.islink(path):
                found[os.path.relpath(path, folder)] = ("link", os.readlink(path))
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    found[os.path.relpath(path, folder)] = f.read()
    return found


def depth_of(graph, start, patent):
    """In which generation of the walk from `start` `patent` stands (None: never)."""
    level, seen, depth = [start], {start}, 0
    while level:
        if patent in level:
            return depth
        following = [c for x in level for c in graph.citing(x) if c not in seen]
        seen.update(following)
        level, depth = list(dict.fromkeys(following)), depth + 1
    return None


class HostileWalkCase(unittest.TestCase):
    site_class = standin.StandinSite

    @classmethod
    def setUpClass(cls):
        cls.site = cls.site_class(seed=11, size=120, hub_hits=60).start()
        cls.graph = cls.site.graph

    @classmethod
    def tearDownClass(cls):
        cls.site.stop()

    def setUp(self):
        self.site.clear_faults()
        self.scratch = Scratch(prefix="citewalk-hostile-walk-")
        self.addCleanup(self.scratch.close)
        self.folder = self.scratch.file("walk")
        os.makedirs(self.folder)
        self.elsewhere = self.scratch.file("elsewhere")
        os.makedirs(self.elsewhere)

    def command(self, rounds):
        return [BINARY, "--walk", str(rounds), "--from", self.graph.root, "--pause", "0"]

    def walk(self, rounds, folder=None, env=None):
        return subprocess.run(self.command(rounds), cwd=folder or self.folder,
                              env=environment(self.site, env), capture_output=True, timeout=300)

    def export(self, env=None):
        return subprocess.run([BINARY, "--export"], cwd=self.folder,
                              env=environment(self.site, env), capture_output=True, timeout=300)


class LinkTest(HostileWalkCase):
    def test_a_link_where_the_walk_writes_is_refused_and_nothing_goes_through_it(self):
        with open(os.path.join(self.elsewhere, "file"), "wb") as f:
            f.write(b"a file of the user's\n")
        cases = [
            # (the link in the walk's folder, where it points; the walk's tests
            # take round2 to a folder)
            ("round2", os.path.join(self.elsewhere, "file")),
            ("round2", os.path.join(self.elsewhere, "missing")),
            ("round3", self.elsewhere),
            ("documents", self.elsewhere),
            ("documents", os.path.join(self.elsewhere, "missing")),
        ]
        before = tree(self.elsewhere)
        for link, target in cases:
            with self.subTest(link=link, target=os.path.basename(target)):
                shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                os.symlink(target, os.path.join(self.folder, link))
                done = self.walk(3)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(link.encode() + LINK_REFUSED, done.stderr)
                self.assertEqual(tree(self.elsewhere), before)

    def test_a_folder_made_a_link_between_walks_is_refused(self):
        done = self.walk(2)
        self.assertEqual(done.returncode, 0, done.stderr)
        documents = os.path.join(self.folder, "documents")
        shutil.rmtree(documents)
        os.symlink(self.elsewhere, documents)
        done = self.walk(3)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(b"documents" + LINK_REFUSED, done.stderr)
        self.assertEqual(os.listdir(self.elsewhere), [])


class TwoWalksTest(HostileWalkCase):
    def test_the_second_walk_in_a_folder_is_told_at_once_who_holds_it(self):
        alone = self.scratch.file("alone")
        os.makedirs(alone)
        done = self.walk(2, folder=alone)
        self.assertEqual(done.returncode, 0, done.stderr)
        lock = re.compile(r"(^|/)\.citewalk")
        expected = {k: v for k, v in tree(alone).items() if not lock.search(k)}
        # Round 1's first page comes slowly, so that the two walks meet.
        self.site.add_fault(standin.hit_list_path(self.graph.root), "slow", seconds=0.005)
        for attempt in range(6):
            with self.subTest(attempt=attempt):
                shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                walks = [subprocess.Popen(self.command(2), cwd=self.folder,
                                          env=environment(self.site), stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE) for _ in range(2)]
                ended = []
                for w in walks:
                    out, err = w.communicate(timeout=300)
                    ended.append((w.pid, out, err, w.returncode))
                self.assertEqual(sorted(e[3] for e in ended), [0, 1], ended)
                winner = [e for e in ended if e[3] == 0][0]
                loser = [e for e in ended if e[3] == 1][0]
                self.assertIn(b"another walk", loser[2])
                self.assertIn(b"process %d" % winner[0], loser[2])
                self.assertEqual(loser[1], b"")  # not one step of its own
                got = {k: v for k, v in tree(self.folder).items() if not lock.search(k)}
                self.assertEqual(sorted(got), sorted(expected))
                self.assertEqual(winner[1], done.stdout)


class FormulaCellTest(HostileWalkCase):
    site_class = FormulaSite

    def test_no_cell_of_the_exports_starts_a_formula(self):
        depth = depth_of(self.graph, self.graph.root, self.graph.formula)
        self.assertIsNotNone(depth)
        done = self.walk(depth + 1)
        self.assertEqual(done.returncode, 0, done.stderr)
        done = self.export()
        self.assertIn(done.returncode, (0, 3), done.stderr)
        cells = {}
        for name in ("walk.csv", "patents.csv"):
            with open(os.path.join(self.folder, name), encoding="utf-8", newline="") as f:
                rows = list(csv.reader(f))
            self.assertGreater(len(rows), 1, name)
            cells[name] = [cell for row in rows for cell in row]
            for cell in cells[name]:
                self.assertFalse(cell.startswith(FORMULA_START), (name, cell))
        for text in [b"=cmd|' /C calc'!A0"] + FORMULAS:
            self.assertIn("'" + text.decode(), cells["patents.csv"])


class HugeCountTest(HostileWalkCase):
    site_class = HostileSite

    def test_a_huge_count_neither_stops_the_walk_nor_runs_away(self):
        for count in (1000000, 10 ** 20 - 1):
            with self.subTest(digits=len(str(count))):
                self.site.clear()
                shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                self.site.answer(standin.hit_list_path(self.graph.root), counting(count))
                self.site.answer(re.compile(r"S1=%s\.UREF\.&Page=Next" % self.graph.root).search,
                                 counting(count))
                done = self.walk(2, env={"CITEWALK_FETCH_MAX_HIT_PAGES": "3"})
                self.assertIn(done.returncode, (0, 4), done.stderr)
                self.assertIn(b"stops after 3 hit pages", done.stderr)
                self.assertNotIn(b"memory", done.stderr)
                root_pages = [e for e in self.site.log() if "f=S" in e["target"] and (
                    e["target"].endswith("Query=ref/" + self.graph.root) or
                    "S1=%s.UREF." % self.graph.root in e["target"])]
                self.assertEqual(len(root_pages), 3)


class ExportKillTest(HostileWalkCase):
    def test_a_killed_export_leaves_nothing_outside_the_folder(self):
        done = self.walk(3)  # its export takes some 20 ms: the kills fall all over it
        self.assertEqual(done.returncode, 0, done.stderr)
        temporary = self.scratch.file("tmp")
        os.makedirs(temporary)
        env = {"TMPDIR": temporary, "TMP": temporary, "TEMP": temporary}
        outside = sorted(os.listdir(self.scratch.path))
        for delay in (0.0, 0.001, 0.002, 0.004, 0.006, 0.009, 0.013, 0.018, 0.025, 0.05):
            with self.subTest(delay=delay):
                export = subprocess.Popen([BINARY, "--export"], cwd=self.folder,
                                          env=environment(self.site, env),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(delay)
                export.send_signal(signal.SIGKILL)
                export.wait()
                self.assertEqual(os.listdir(temporary), [])
                self.assertEqual(sorted(os.listdir(self.scratch.path)), outside)
        done = self.export(env)
        self.assertIn(done.returncode, (0, 3), done.stderr)
        self.assertEqual(os.listdir(temporary), [])


if __name__ == "__main__":
    unittest.main()

"""citewalk --walk against the stand-in search site on 127.0.0.1: the
citations a walk finds, interruptions and resuming, and faults that stop it."""
import os
import re
import signal
import subprocess
import unittest

from tests.support.scratch import Scratch
from tests.support.standin_site import pn_path
from tests.walk import walk_support as ws


class WalkTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = ws.make_site()
        cls.graph = cls.site.graph

    @classmethod
    def tearDownClass(cls):
        cls.site.stop()

    def setUp(self):
        self.site.clear_faults()
        self.scratch = Scratch(prefix="citewalk-walk-")
        self.addCleanup(self.scratch.close)

    def folder(self, name):
        path = self.scratch.file(name)
        ws.start_folder(self.site, path)
        return path

    def test_four_rounds_find_the_graphs_citations(self):
        folder = self.folder("walk")
        done = ws.walk(self.site, folder, 4)
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = ws.expected_citations(self.graph, 4)
        self.assertEqual(ws.citations(folder), expected)
        # The patent cited by more than 100 others came over three hit pages.
        hub_citing = set(self.graph.citing(self.graph.hub))
        self.assertGreater(len(hub_citing), 100)
        self.assertTrue(hub_citing <= {c for c, x in expected if x == self.graph.hub})
        lines = done.stdout.decode().splitlines()
        self.assertEqual(len(lines), 4, lines)
        seen = set()
        for k, (line, round_folder) in enumerate(zip(lines, ws.round_folders(folder)), start=1):
            rows = ws.citing_rows(round_folder)
            patents = {p for r in rows for p in (r[0], r[2]) if p}
            with open(os.path.join(round_folder, "list2.txt"), "rb") as f:
                urls = [u for u in f.read().split(b"\x1a")[0].split(b"\r\n") if u.strip()]
            pages = len([n for n in os.listdir(round_folder) if re.fullmatch(r"p\d+\.htm", n)])
            self.assertEqual(line, "round %d: %d pages, %d rows stored, %d URLs, "
                             "%d patents new to the walk"
                             % (k, pages, len(rows), len(urls), len(patents - seen)))
            seen |= patents
        # Started again, the walk runs and fetches nothing.
        before = ws.snapshot(folder)
        self.site.clear_log()
        again = ws.walk(self.site, folder, 4)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, done.stdout)
        self.assertEqual(self.site.log(), [])
        self.assertEqual(ws.snapshot(folder), before)
        # Round 1's page saved again: every round runs again, and the
        # fetches keep the pages they have.
        os.utime(os.path.join(folder, "p1.htm"))
        again = ws.walk(self.site, folder, 4)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, done.stdout)
        self.assertEqual(self.site.log(), [])
        for round_folder in ws.round_folders(folder):
            self.assertGreater(os.stat(os.path.join(round_folder, "list2.txt")).st_mtime_ns,
                               os.stat(os.path.join(folder, "p1.htm")).st_mtime_ns)
        self.assertEqual(ws.snapshot(folder), before)

    def test_a_round_without_urls_ends_the_walk(self):
        folder = self.scratch.file("uncited")
        os.makedirs(folder)
        with open(os.path.join(folder, "p1.htm"), "wb") as f:
            f.write(self.site.page_for(ws.ref_path(self.graph.uncited)))
        with open(os.path.join(folder, "list.txt"), "wb") as f:
            f.write(self.graph.uncited.encode() + b"\r\n")
        done = ws.walk(self.site, folder, 3)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.decode(), "round 1: 1 pages, 0 rows stored, 0 URLs, "
                         "0 patents new to the walk\nround 1 wrote no URL: the walk ends there\n")
        self.assertFalse(os.path.exists(os.path.join(folder, "round2")))

    def test_an_empty_starting_folder_is_an_error(self):
        done = ws.walk(self.site, self.scratch.path, 2)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"round 1: no p1.htm in ", done.stderr)

    def interrupt_at(self, folder, point):
        """Starts a walk in its own process group and sends SIGINT to the
        group, as a terminal's Ctrl+C does (or with "term" SIGTERM to the walk
        alone), at `point`: ("request", n) when
        the site has had n more requests, ("run", k) while the run of round k
        goes on, or ("tables", k) once that run has made its tables. Returns
        the walk's exit status and standard error."""
        self.site.clear_log()
        walk = subprocess.Popen([ws.BINARY, "--walk", "4", "--pause", "0"], cwd=folder,
                                env=ws.walk_env(self.site), stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, start_new_session=True)
        kind, n = point[:2]
        round_folder = folder if n == 1 else os.path.join(folder, "round%d" % n)

        def ready():
            if walk.poll() is not None:
                return True
            if kind == "request":
                return len(self.site.log()) >= n
            if kind == "tables" and not os.path.exists(os.path.join(round_folder, "data.dbf")):
                return False
            for child in ws.children_of(walk.pid):
                # A run: the program alone on its command line (not yet the
                # walk's own, between fork and exec), in the round's folder.
                if [w for w in ws.command_line(child) if w][1:] == [] and \
                        ws.folder_of(child) == os.path.realpath(round_folder):
                    return True
            return False

        ws.wait_for(ready)
        if walk.poll() is None:
            if point[2:] == ("term",):
                os.kill(walk.pid, signal.SIGTERM)
            else:
                os.killpg(walk.pid, signal.SIGINT)
        _, err = walk.communicate(timeout=120)
        return walk.returncode, err

    def test_interrupted_walks_end_as_an_uninterrupted_one(self):
        whole = self.folder("whole")
        done = ws.walk(self.site, whole, 4)
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = ws.snapshot(whole)
        # In the order a walk gets there: each start goes on from where the
        # one before stopped.
        # ("request", 60) is a SIGTERM to the walk alone, which passes it on.
        points = [("request", 1), ("run", 2), ("request", 3), ("run", 3), ("request", 25),
                  ("request", 60, "term"), ("run", 4), ("tables", 4)]
        cut = self.folder("cut")
        interrupted = 0
        for point in points:
            status, err = self.interrupt_at(cut, point)
            self.assertIn(status, (0, 130), (point, err))
            if status == 130:
                interrupted += 1
                self.assertIn(b"the walk was interrupted", err)
        self.assertGreater(interrupted, 0)
        done = ws.walk(self.site, cut, 4)
        self.assertEqual(done.returncode, 0, done.stderr)
        got = ws.snapshot(cut)
        self.assertEqual(sorted(got), sorted(expected))
        for name in expected:
            self.assertEqual(got[name], expected[name], name)

    def test_a_missing_page_stops_the_walk_until_it_is_there(self):
        folder = self.folder("walk")
        lost = self.graph.citing(self.graph.root)[0]
        self.site.add_fault(pn_path(lost), "404")
        done = ws.walk(self.site, folder, 4)
        self.assertEqual(done.returncode, 4, done.stderr)
        self.assertIn(b"round 2: the fetch into ", done.stderr)
        self.assertEqual(done.stdout.decode().count("\n"), 1)
        self.site.clear_faults()
        done = ws.walk(self.site, folder, 4)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(ws.citations(folder), ws.expected_citations(self.graph, 4))

    def test_a_run_with_an_error_report_stops_the_walk_until_it_is_gone(self):
        folder = self.folder("walk")
        # A folder where round 3's run writes its first text page: the run
        # cannot create it, and without a keyboard the alert box takes "Quit".
        os.makedirs(os.path.join(folder, "round3", "p1.txt"))
        done = ws.walk(self.site, folder, 4)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(b"BASE/1004", done.stderr)
        self.assertIn(b"round 3: the run in ", done.stderr)
        self.assertEqual(done.stdout.decode().count("\n"), 2)
        os.rmdir(os.path.join(folder, "round3", "p1.txt"))
        done = ws.walk(self.site, folder, 4)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(ws.citations(folder), ws.expected_citations(self.graph, 4))


if __name__ == "__main__":
    unittest.main()

"""citewalk --walk against the stand-in search site on 127.0.0.1: the
citations a walk finds, each patent once at the fewest requests, its folders
and documents, interruptions and resuming, and faults that stop it."""
import collections
import os
import re
import signal
import subprocess
import unittest

from tests.support.scratch import Scratch
from tests.support.standin_site import hit_list_path, pn_path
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
        self.site.clear_log()
        self.scratch = Scratch(prefix="citewalk-walk-")
        self.addCleanup(self.scratch.close)

    def targets(self):
        return [entry["target"] for entry in self.site.log()]

    def check_walk(self, folder, rounds, done, documents=True):
        """The walk's citations, requests (each once, the lower bound) and
        summary lines."""
        self.assertEqual(done.returncode, 0, done.stderr)
        graph = self.graph
        expected = ws.expected_citations(graph, graph.root, rounds, ws.documents(folder))
        found = ws.citations(folder)
        self.assertEqual(found, expected)
        targets = self.targets()
        repeated = [t for t, n in collections.Counter(targets).items() if n > 1]
        self.assertEqual(repeated, [])
        self.assertEqual(len(targets), ws.lower_bound(graph, graph.root, rounds, documents))
        lines = done.stdout.decode().splitlines()
        self.assertEqual(len(lines), rounds, lines)
        seen = set()
        for k, (line, folder_k) in enumerate(zip(lines, ws.round_folders(folder)), start=1):
            rows = ws.citing_rows(folder_k)
            patents = {p for r in rows for p in (r[0], r[2]) if p}
            pages = len([n for n in os.listdir(folder_k) if re.fullmatch(r"p\d+\.htm", n)])
            self.assertRegex(line, r"^round %d: %d pages, %d rows stored, \d+ URLs, %d patents new "
                             r"to the walk; \d+ documents fetched, \d+ requests, \d+ patents left "
                             r"out$" % (k, pages, len(rows), len(patents - seen)))
            seen |= patents
        return lines

    def test_a_walk_finds_each_generation_once_at_the_fewest_requests(self):
        folder = self.scratch.file("walk")
        done = ws.walk(self.site, folder, 3, "--from", self.graph.root)
        lines = self.check_walk(folder, 3, done)
        # Round 1 is the start's hit list; the hub's 3 hit pages are in round 2.
        with open(os.path.join(folder, "round2", "list.txt"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n").count(self.graph.hub.encode()), 3)
        # Each patent's document once, by its number, with what it says.
        documents = ws.documents(folder)
        reached = {p for level in ws.levels(self.graph, self.graph.root, 3)[1:] for p in level}
        self.assertEqual(set(documents), reached)
        for patent in reached:
            self.assertTrue(os.path.isfile(os.path.join(folder, "documents", patent + ".htm")))
            self.assertEqual(bool(documents[patent]["link"]), bool(self.graph.citing(patent)))
        self.assertIn("left out", lines[2])
        self.assertNotRegex(lines[2], r" 0 patents left out$")
        # Started again, the walk asks nothing and changes nothing.
        before = ws.snapshot(folder)
        self.site.clear_log()
        again = ws.walk(self.site, folder, 3, "--from", self.graph.root)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(self.targets(), [])
        self.assertEqual(ws.snapshot(folder), before)
        # One more round goes on from there.
        more = ws.walk(self.site, folder, 4, "--from", self.graph.root)
        self.assertEqual(more.returncode, 0, more.stderr)
        self.assertEqual(ws.citations(folder), ws.expected_citations(self.graph, self.graph.root, 4, ws.documents(folder)))

    def test_without_documents_a_walk_asks_for_hit_lists_directly(self):
        folder = self.scratch.file("walk")
        done = ws.walk(self.site, folder, 3, "--from", self.graph.root, "--no-documents")
        self.check_walk(folder, 3, done, documents=False)
        # Fewer requests than one per patent and level, as scrapers ask.
        per_level = sum(len(level) for level in ws.levels(self.graph, self.graph.root, 3))
        self.assertLess(len(self.targets()), per_level + sum(
            ws.hit_pages(self.graph, p) for level in ws.levels(self.graph, self.graph.root, 3)
            for p in level))
        self.assertTrue(any(hit_list_path(p) in t for t in self.targets()
                            for p in self.graph.citing(self.graph.root)))

    def test_a_walk_of_saved_pages_and_one_by_hand_agree(self):
        # Round 1 saved by hand from the site, then walked.
        folder = self.scratch.file("saved")
        os.makedirs(folder)
        with open(os.path.join(folder, "p1.htm"), "wb") as f:
            f.write(self.site.page_for(hit_list_path(self.graph.root)))
        with open(os.path.join(folder, "list.txt"), "wb") as f:
            f.write(self.graph.root.encode() + b"\r\n")
        done = ws.walk(self.site, folder, 2)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(ws.citations(folder), ws.expected_citations(self.graph, self.graph.root, 2, ws.documents(folder)))
        # --fetch is the same step for one round.
        by_hand = self.scratch.file("by-hand")
        os.makedirs(by_hand)
        for name in ("p1.htm", "list.txt"):
            with open(os.path.join(folder, name), "rb") as f, \
                    open(os.path.join(by_hand, name), "wb") as g:
                g.write(f.read())
        subprocess.run([ws.BINARY], input=b"1\r", cwd=by_hand, env=ws.walk_env(self.site),
                       capture_output=True, check=True)
        fetched = subprocess.run([ws.BINARY, "--fetch", "round2", "--pause", "0"], cwd=by_hand,
                                 env=ws.walk_env(self.site), capture_output=True)
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        self.assertRegex(fetched.stdout.decode(), r"^citewalk: \d+ pages in round2; \d+ documents "
                         r"fetched, \d+ requests, 0 patents left out\n$")
        for name in os.listdir(os.path.join(folder, "round2")):
            if re.fullmatch(r"p\d+\.htm|list\.txt", name):
                with open(os.path.join(folder, "round2", name), "rb") as f, \
                        open(os.path.join(by_hand, "round2", name), "rb") as g:
                    self.assertEqual(f.read(), g.read(), name)

    def test_a_round_without_patents_to_walk_ends_the_walk(self):
        folder = self.scratch.file("uncited")
        done = ws.walk(self.site, folder, 3, "--from", self.graph.uncited)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.decode(), "round 1: 1 pages, 0 rows stored, 0 URLs, "
                         "0 patents new to the walk; 0 documents fetched, 1 requests, 0 patents "
                         "left out\nround 1 wrote no URL: the walk ends there\n")
        self.assertFalse(os.path.exists(os.path.join(folder, "round2")))

    def test_bad_starts_are_errors(self):
        done = ws.walk(self.site, self.scratch.file("empty"), 2)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"round 1: no p1.htm in ", done.stderr)
        done = ws.walk(self.site, self.scratch.file("bad"), 2, "--from", "../6104552")
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"letters and digits", done.stderr)
        saved = self.scratch.file("saved")
        os.makedirs(saved)
        with open(os.path.join(saved, "p1.htm"), "wb") as f:
            f.write(b"<HTML></HTML>\n")
        done = ws.walk(self.site, saved, 2, "--from", self.graph.root)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"saved by hand", done.stderr)
        self.assertEqual(self.targets(), [])

    def test_one_walk_at_a_time_and_no_round_through_a_link(self):
        folder = self.scratch.file("walk")
        os.makedirs(folder)
        self.site.add_fault(hit_list_path(self.graph.root), "slow", seconds=0.1)
        first = subprocess.Popen([ws.BINARY, "--walk", "2", "--pause", "0", "--from",
                                  self.graph.root], cwd=folder, env=ws.walk_env(self.site),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        ws.wait_for(lambda: self.site.log() or first.poll() is not None)
        second = ws.walk(self.site, folder, 2, "--from", self.graph.root)
        self.assertEqual(second.returncode, 1)
        self.assertIn(b"another walk or fetch holds this folder (process %d)" % first.pid,
                      second.stderr)
        first.communicate(timeout=300)
        self.assertEqual(first.returncode, 0)
        # A round folder that is a symbolic link is refused; nothing is
        # written through it.
        self.site.clear_faults()
        linked = self.scratch.file("linked")
        elsewhere = self.scratch.file("elsewhere")
        os.makedirs(elsewhere)
        os.makedirs(linked)
        os.symlink(elsewhere, os.path.join(linked, "round2"))
        done = ws.walk(self.site, linked, 2, "--from", self.graph.root)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(b"symbolic link", done.stderr)
        self.assertEqual(os.listdir(elsewhere), [])

    def interrupt_at(self, folder, point):
        """Starts a walk in its own process group and sends SIGINT to the
        group, as a terminal's Ctrl+C does (or with "term" SIGTERM to the walk
        alone), at `point`: ("request", n) when the site has had n more
        requests, or ("tables", k) once round k's run has made its tables.
        Returns the walk's exit status and standard error."""
        self.site.clear_log()
        walk = subprocess.Popen([ws.BINARY, "--walk", "3", "--pause", "0", "--from",
                                 self.graph.root], cwd=folder, env=ws.walk_env(self.site),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                start_new_session=True)
        kind, n = point[:2]
        round_folder = folder if n == 1 else os.path.join(folder, "round%d" % n)

        def ready():
            if walk.poll() is not None:
                return True
            if kind == "request":
                return len(self.site.log()) >= n
            return os.path.exists(os.path.join(round_folder, "data.dbf"))

        ws.wait_for(ready)
        if walk.poll() is None:
            if point[2:] == ("term",):
                os.kill(walk.pid, signal.SIGTERM)
            else:
                os.killpg(walk.pid, signal.SIGINT)
        _, err = walk.communicate(timeout=120)
        return walk.returncode, err

    def test_interrupted_walks_end_as_an_uninterrupted_one(self):
        whole = self.scratch.file("whole")
        done = ws.walk(self.site, whole, 3, "--from", self.graph.root)
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = ws.snapshot(whole)
        points = [("request", 1), ("tables", 1), ("request", 3), ("tables", 2),
                  ("request", 25), ("request", 60, "term"), ("tables", 3)]
        cut = self.scratch.file("cut")
        os.makedirs(cut)
        interrupted = 0
        asked = []
        for point in points:
            status, err = self.interrupt_at(cut, point)
            asked += self.targets()
            self.assertIn(status, (0, 130), (point, err))
            if status == 130:
                interrupted += 1
                self.assertIn(b"the walk was interrupted", err)
        self.assertGreater(interrupted, 0)
        self.site.clear_log()
        done = ws.walk(self.site, cut, 3, "--from", self.graph.root)
        self.assertEqual(done.returncode, 0, done.stderr)
        asked += self.targets()
        got = ws.snapshot(cut)
        self.assertEqual(sorted(got), sorted(expected))
        for name in expected:
            if name.endswith(".dbf"):
                continue  # the tables carry the day they were written
            self.assertEqual(got[name], expected[name], name)
        # A request cut short is asked again; nothing else is.
        self.assertLessEqual(len(asked), ws.lower_bound(self.graph, self.graph.root, 3) + interrupted)

    def test_a_missing_page_stops_the_walk_until_it_is_there(self):
        folder = self.scratch.file("walk")
        lost = self.graph.citing(self.graph.root)[0]
        self.site.add_fault(pn_path(lost), "404")
        done = ws.walk(self.site, folder, 3, "--from", self.graph.root)
        self.assertEqual(done.returncode, 4, done.stderr)
        self.assertIn(b"the document of " + lost.encode(), done.stderr)
        self.assertIn(b"round 2: the fetch into ", done.stderr)
        self.assertEqual(done.stdout.decode().count("\n"), 1)
        self.site.clear_faults()
        done = ws.walk(self.site, folder, 3, "--from", self.graph.root)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(ws.citations(folder), ws.expected_citations(self.graph, self.graph.root, 3, ws.documents(folder)))

    def test_a_run_with_an_error_report_stops_the_walk_until_it_is_gone(self):
        folder = self.scratch.file("walk")
        # A folder where round 2's run writes its first text page: the run
        # cannot create it, and without a keyboard the alert box takes "Quit".
        os.makedirs(os.path.join(folder, "round2", "p1.txt"))
        done = ws.walk(self.site, folder, 3, "--from", self.graph.root)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(b"BASE/1004", done.stderr)
        self.assertIn(b"round 2: ", done.stderr)
        self.assertEqual(done.stdout.decode().count("\n"), 1)
        os.rmdir(os.path.join(folder, "round2", "p1.txt"))
        done = ws.walk(self.site, folder, 3, "--from", self.graph.root)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(ws.citations(folder), ws.expected_citations(self.graph, self.graph.root, 3, ws.documents(folder)))


class BigCountTest(unittest.TestCase):
    """A patent cited by 1000 or more: the run keeps its rows with TC ***
    and writes them no URL; the walk asks for those patents all the same."""

    def test_a_count_of_1000_or_more_loses_no_citing_patent(self):
        site = ws.make_site(size=140, big_hits=1005)
        self.addCleanup(site.stop)
        scratch = Scratch(prefix="citewalk-walk-")
        self.addCleanup(scratch.close)
        folder = scratch.file("walk")
        big = site.graph.big
        done = ws.walk(site, folder, 2, "--from", big, "--no-documents")
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = ws.citing_rows(folder)
        self.assertEqual({r[2] for r in rows}, set(site.graph.citing(big)))
        with open(os.path.join(folder, "round2", "list.txt"), "rb") as f:
            walked = set(f.read().decode().split())
        self.assertTrue(set(site.graph.citing(big)) <= walked)


if __name__ == "__main__":
    unittest.main()

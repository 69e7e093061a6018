"""citewalk --fetch against the stand-in site on 127.0.0.1: the documents the
URLs of list2.txt open and the hit lists they link, every hit page; faults
and hostile answers end in the right page or a named missing one, never a
wrong page under a page's name; caps; resuming; stops by signal; the lock,
folders that are links; the progress line."""
import collections
import os
import pty
import re
import select
import signal
import subprocess
import time
import unittest

from tests.support.scratch import Scratch
from tests.support.standin_site import (StandinSite, hit_list_path, parse_query, pn_path,
                                        ref_path)

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")
# Fast retries for the tests: the documented settings.
FAST = {"CITEWALK_FETCH_RETRIES": "2", "CITEWALK_FETCH_BACKOFF": "0.05",
        "CITEWALK_FETCH_TIMEOUT": "1"}


def environment(site, extra=None):
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                 "all_proxy"):
        env.pop(name, None)
    env.update(FAST)
    env["CITEWALK_SEARCH_SERVER"] = site.url
    env.update(extra or {})
    return env


class FetchCase(unittest.TestCase):
    def setUp(self):
        self.site = StandinSite(seed=3, size=200).start()
        self.graph = self.site.graph
        self.scratch = Scratch(prefix="citewalk-fetch-")
        self.earlier = []
        self.out = self.scratch.file("round2")
        # The root's citing patents and a one-hit search, as a run lists them.
        self.citing = self.graph.citing(self.graph.root)
        self.write_list([pn_path(p) for p in self.citing] + [ref_path(self.graph.single)])

    def tearDown(self):
        self.site.stop()
        for scratch in self.earlier + [self.scratch]:
            scratch.close()

    def write_list(self, paths):
        """list2.txt as a run writes it: CR LF after each URL, then 0x1A."""
        self.urls = [self.site.url + p for p in paths]
        self.scratch.write("list2.txt", b"".join(u.encode() + b"\r\n" for u in self.urls), b"\x1a")

    def fetch(self, *options, env=None, timeout=120):
        return subprocess.run([BINARY, "--fetch", "round2", "--pause", "0"] + list(options),
                              cwd=self.scratch.path, env=environment(self.site, env),
                              capture_output=True, timeout=timeout)

    def fresh(self):
        """A new folder of the same list, for a fetch of its own."""
        self.earlier.append(self.scratch)
        self.scratch = Scratch(prefix="citewalk-fetch-")
        self.out = self.scratch.file("round2")
        self.write_list([u[len(self.site.url):] for u in self.urls])

    def cited_one(self):
        """A patent of the list whom several patents cite."""
        return next(p for p in self.citing if len(self.graph.citing(p)) >= 2)

    def log(self):
        """fetch.log's entries: page -> URL asked."""
        entries = {}
        path = os.path.join(self.out, "fetch.log")
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    fields = line.split()
                    entries[int(fields[0])] = fields[4]
        return entries

    def assert_only_right_pages(self):
        """Every page and document on disk is the site's right answer to what
        it was asked for, and no part file is left."""
        for top in (self.out, os.path.join(self.scratch.path, "documents")):
            names = os.listdir(top) if os.path.isdir(top) else []
            self.assertEqual([n for n in names if n.endswith(".part")], [])
        log = self.log()
        for name in os.listdir(self.out) if os.path.isdir(self.out) else []:
            match = re.fullmatch(r"p(\d+)\.htm", name)
            if match:
                with open(os.path.join(self.out, name), "rb") as f:
                    got = f.read()
                url = log[int(match.group(1))]
                self.assertEqual(got, self.site.page_for(url[len(self.site.url):]), name)
        documents = os.path.join(self.scratch.path, "documents")
        for name in os.listdir(documents) if os.path.isdir(documents) else []:
            if name.endswith(".htm"):
                with open(os.path.join(documents, name), "rb") as f:
                    got = f.read()
                self.assertEqual(got, self.site.page_for(pn_path(name[:-4])), name)

    def expected_pages(self):
        """The hit pages this list must bring, in order: each cited patent's,
        the one hit of a reference query first."""
        pages = []
        walked = self.graph.citing(self.graph.single) + list(self.citing)
        for patent in walked:
            count = len(self.graph.citing(patent))
            pages += [patent] * (0 if count == 0 else max(1, (count + 49) // 50))
        return pages

    def assert_complete(self, done):
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assert_only_right_pages()
        with open(os.path.join(self.out, "list.txt"), "rb") as f:
            self.assertEqual(f.read().decode().split("\r\n")[:-1], self.expected_pages())


class ProtocolTest(FetchCase):
    def test_documents_then_their_hit_lists_each_once(self):
        done = self.fetch()
        self.assert_complete(done)
        targets = [e["target"] for e in self.site.log()]
        self.assertEqual([t for t, n in collections.Counter(targets).items() if n > 1], [])
        documents = [t for t in targets if parse_query(t)[0] in ("document", "hit")]
        cited = [p for p in self.expected_pages()]
        self.assertEqual(len(documents), len(self.citing) + 1)
        self.assertEqual(len(targets) - len(documents), len(cited))
        self.assertRegex(done.stdout.decode(), r"^citewalk: %d pages in round2; %d documents "
                         r"fetched, %d requests, 0 patents left out\n$"
                         % (len(cited), len(documents), len(targets)))
        # Started again, nothing is asked and nothing changes.
        self.site.clear_log()
        again = self.fetch()
        self.assert_complete(again)
        self.assertEqual(self.site.log(), [])
        # Without documents: the hit lists directly, and the one-hit document.
        self.site.clear_log()
        os.rename(self.scratch.file("documents"), self.scratch.file("documents.old"))
        os.rename(self.out, self.scratch.file("round2.old"))
        direct = self.fetch("--no-documents")
        self.assertEqual(direct.returncode, 0, direct.stderr)
        targets = [e["target"] for e in self.site.log()]
        self.assertEqual(sum(parse_query(t)[0] == "document" for t in targets), 0)
        self.assertEqual(sum(parse_query(t)[0] == "hit" for t in targets), 1)
        for patent in self.citing:
            self.assertIn(hit_list_path(patent), targets)

    def test_the_pages_lead_and_caps_hold(self):
        hub = self.graph.hub
        small = next(p for p in self.citing if 2 <= len(self.graph.citing(p)) <= 40)
        # A first page that claims a million hits and links on for ever: the
        # cap stops the search and says how many hits it left.
        self.write_list([pn_path(hub), pn_path(small)])
        self.site.add_fault(hit_list_path(hub), "count")
        self.site.add_fault("S1=%s.UREF.&Page=Next" % hub, "count")
        # A next link past the last page: the site's Error #2000 ends the search.
        self.site.add_fault(hit_list_path(small), "count", times=1)
        done = self.fetch(env={"CITEWALK_FETCH_MAX_HIT_PAGES": "4"})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"the hit list of %s stops after 4 hit pages (CITEWALK_FETCH_MAX_HIT_PAGES); "
                      b"999800 of its 1000000 hits are left out" % hub.encode(), done.stderr)
        self.assertIn(b"the hit list of %s ends at hit page 1" % small.encode(), done.stderr)
        with open(os.path.join(self.out, "list.txt"), "rb") as f:
            self.assertEqual(f.read().decode(), (hub + "\r\n") * 4 + small + "\r\n")

    def test_hostile_answers_are_retried_then_named_and_never_kept(self):
        target = self.cited_one()
        cases = [
            # kind, where, the words on standard error once the tries are done
            ("503", pn_path(target), b"HTTP 503 after 3 tries"),
            ("429", hit_list_path(target), b"HTTP 429 after 3 tries"),
            ("500", pn_path(target), b"HTTP 500 after 3 tries"),
            ("reset", pn_path(target), b"after 3 tries"),
            ("truncate", hit_list_path(target), b"after 3 tries"),
            ("stall", pn_path(target), b"timed out"),
            ("cut", pn_path(target), b"cut short after"),
            ("empty", hit_list_path(target), b"an empty answer after 3 tries"),
            ("wrong", pn_path(target), b"where %s was asked" % target.encode()),
            ("wrong", hit_list_path(target), b"of the patents citing %s was asked" % target.encode()),
            ("captcha", pn_path(target), b"a page of no known kind"),
            ("gzip", hit_list_path(target), b"a page of no known kind"),
            ("404", pn_path(target), b"HTTP 404"),
            ("redirect", pn_path(target), b"redirect"),
            ("huge", pn_path(target), b"larger than 100000 bytes"),
        ]
        for kind, where, words in cases:
            with self.subTest(kind=kind, where=where[-30:]):
                for times in (1, None):
                    self.fresh()
                    self.site.clear_faults()
                    # A stall outlasts the 1-second stall timeout by far, so
                    # that a busy machine still sees the timeout first.
                    seconds = 8 if kind == "stall" else 3
                    self.site.add_fault(where, kind, times=times, seconds=seconds, size=200000)
                    done = self.fetch(env={"CITEWALK_FETCH_MAX_PAGE_BYTES": "100000"})
                    self.assert_only_right_pages()
                    if times is None or kind in ("404", "redirect", "huge"):
                        self.assertEqual(done.returncode, 4, done.stderr)
                        self.assertIn(words, done.stderr)
                        self.assertIn(b"pages missing for round2", done.stderr)
                    else:
                        self.assert_complete(done)
                self.site.clear_faults()
                self.assert_complete(self.fetch())

    def test_resume_asks_only_for_what_is_missing(self):
        lost = self.citing[2]
        self.site.add_fault(pn_path(lost), "404")
        done = self.fetch()
        self.assertEqual(done.returncode, 4, done.stderr)
        first = [e["target"] for e in self.site.log()]
        self.site.clear_faults()
        self.site.clear_log()
        self.assert_complete(self.fetch())
        second = [e["target"] for e in self.site.log()]
        self.assertIn(pn_path(lost), second)
        self.assertEqual([t for t in second if t in first], [pn_path(lost)])


class SetupTest(FetchCase):
    def test_setup_errors_stop_before_any_request(self):
        os.remove(self.scratch.file("list2.txt"))
        done = self.fetch()
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot read ./list2.txt", done.stderr)
        self.assertEqual(self.site.log(), [])

    def test_folders_that_are_links_are_refused(self):
        for name in ("round2", "documents"):
            with self.subTest(name=name):
                self.fresh()
                elsewhere = self.scratch.file("elsewhere")
                os.makedirs(elsewhere)
                link = self.scratch.file(name)
                os.symlink(elsewhere, link)
                done = self.fetch()
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(b"symbolic link", done.stderr)
                self.assertEqual(os.listdir(elsewhere), [])
                os.remove(link)

    def test_one_fetch_at_a_time(self):
        self.site.add_fault(pn_path(self.citing[0]), "slow", seconds=0.2)
        first = subprocess.Popen([BINARY, "--fetch", "round2", "--pause", "0"],
                                 cwd=self.scratch.path, env=environment(self.site),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        while not self.site.log():
            time.sleep(0.01)
        second = self.fetch()
        self.assertEqual(second.returncode, 1)
        self.assertIn(b"another walk or fetch holds this folder (process %d)" % first.pid,
                      second.stderr)
        first.communicate(timeout=120)
        self.assertEqual(first.returncode, 0)

    def test_usage_errors(self):
        for options in (["--fetch"], ["--no-documents"], ["--from", "123"]):
            done = subprocess.run([BINARY] + options, cwd=self.scratch.path, capture_output=True)
            self.assertEqual(done.returncode, 2, options)


class StopTest(FetchCase):
    def test_a_stop_leaves_no_partial_page_and_the_next_fetch_completes(self):
        slow = hit_list_path(self.cited_one())
        self.site.add_fault(slow, "slow", seconds=0.05)
        for sig in (signal.SIGINT, signal.SIGTERM):
            fetch = subprocess.Popen([BINARY, "--fetch", "round2", "--pause", "0"],
                                     cwd=self.scratch.path, env=environment(self.site),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            end = time.monotonic() + 60
            while not any(slow in e["target"] for e in self.site.log()):
                self.assertLess(time.monotonic(), end)
                time.sleep(0.005)
            time.sleep(0.1)
            fetch.send_signal(sig)
            _, err = fetch.communicate(timeout=60)
            self.assertEqual(fetch.returncode, 130, err)
            self.assertIn(b"fetch stopped", err)
            self.assert_only_right_pages()
            self.site.clear_log()
        self.site.clear_faults()
        self.assert_complete(self.fetch())


class ProgressTest(FetchCase):
    def test_the_progress_line_shows_on_a_terminal_only(self):
        done = self.fetch()
        self.assertNotIn(b"\r", done.stderr)
        os.rename(self.out, self.scratch.file("old"))
        os.rename(self.scratch.file("documents"), self.scratch.file("documents.old"))
        master, slave = pty.openpty()
        fetch = subprocess.Popen([BINARY, "--fetch", "round2", "--pause", "0"],
                                 cwd=self.scratch.path, env=environment(self.site),
                                 stdout=subprocess.DEVNULL, stderr=slave)
        os.close(slave)
        seen = b""
        while True:
            ready, _, _ = select.select([master], [], [], 30)
            if not ready:
                break
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
        fetch.wait(timeout=60)
        os.close(master)
        self.assertEqual(fetch.returncode, 0, seen)
        self.assertRegex(seen, rb"\rfetch round2: \d+ pages, \d+ documents, \d+ requests\x1b\[K")


if __name__ == "__main__":
    unittest.main()

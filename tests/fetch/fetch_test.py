"""citewalk --fetch against the stand-in site on 127.0.0.1: faults end in the
right page or a named missing page, never a wrong page; repeated URLs,
list.txt and the log; resuming; stops by signal; the progress line; the
further hit pages of a long results list and the run over them."""
import os
import pty
import re
import select
import signal
import subprocess
import time
import unittest

from tests.support.scratch import Scratch
from tests.support.standin_site import StandinSite, pn_path, ref_path

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")
# Fast retries for the tests: the documented settings.
FAST = {"CITEWALK_FETCH_RETRIES": "2", "CITEWALK_FETCH_BACKOFF": "0.05",
        "CITEWALK_FETCH_TIMEOUT": "1"}


def environment(extra=None):
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                 "all_proxy"):
        env.pop(name, None)
    env.update(FAST)
    env.update(extra or {})
    return env


class FetchCase(unittest.TestCase):
    def setUp(self):
        self.site = StandinSite(seed=3).start()
        self.graph = self.site.graph
        self.scratch = Scratch(prefix="citewalk-fetch-")
        self.out = self.scratch.file("round2")

    def tearDown(self):
        self.site.stop()
        self.scratch.close()

    def write_list(self, paths):
        """list2.txt as a run writes it: CR LF after each URL, then 0x1A."""
        self.urls = [self.site.url + p for p in paths]
        self.scratch.write("list2.txt", b"".join(u.encode() + b"\r\n" for u in self.urls), b"\x1a")

    def fetch(self, *options, env=None, timeout=120):
        return subprocess.run([BINARY, "--fetch", "round2"] + list(options), cwd=self.scratch.path,
                              env=environment(env), capture_output=True, timeout=timeout)

    def start_fetch(self, *options, env=None):
        return subprocess.Popen([BINARY, "--fetch", "round2"] + list(options),
                                cwd=self.scratch.path, env=environment(env),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def page(self, k):
        path = os.path.join(self.out, "p%d.htm" % k)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def right_page(self, url):
        return self.site.page_for(url[len(self.site.url):])

    def assert_no_wrong_page(self):
        """Every page on disk is the right answer to its URL, and no part file is left."""
        names = os.listdir(self.out) if os.path.isdir(self.out) else []
        self.assertEqual([n for n in names if n.endswith(".part")], [])
        log = self.log_urls()
        for name in names:
            match = re.fullmatch(r"p(\d+)\.htm", name)
            if match:
                k = int(match.group(1))
                url = self.urls[k - 1] if k <= len(self.urls) else log[k]
                self.assertEqual(self.page(k), self.right_page(url), name)

    def log_urls(self):
        urls = {}
        path = os.path.join(self.out, "fetch.log")
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    fields = line.rstrip("\n").split(" ", 4)
                    urls[int(fields[0])] = fields[4]
        return urls

    def snapshot(self):
        """The pages and list.txt of the output folder."""
        return {n: self.scratch.read(os.path.join("round2", n)) for n in os.listdir(self.out)
                if n != "fetch.log"}


class FaultTest(FetchCase):
    def test_every_fault_ends_in_the_right_page_or_a_named_missing_one(self):
        # (fault, times, options, what stderr says for a missing page or None)
        cases = [
            ("503", 2, {}, None),
            ("503", None, {}, "HTTP 503 after 3 tries"),
            ("429", 1, {}, None),
            ("500", None, {}, "HTTP 500 after 3 tries"),
            ("404", None, {}, "HTTP 404"),
            ("reset", 2, {}, None),
            ("reset", None, {}, "after 3 tries"),
            ("stall", 1, {"seconds": 4}, None),
            ("stall", None, {"seconds": 4}, "timed out"),
            ("truncate", 1, {}, None),
            ("truncate", None, {}, "after 3 tries"),
            ("slow", None, {"seconds": 0.02}, None),
            ("empty", 1, {}, None),
            ("empty", None, {}, "empty page after 3 tries"),
        ]
        hit = self.graph.single
        self.write_list([pn_path(hit), ref_path(self.graph.root)])
        for kind, times, options, missing in cases:
            with self.subTest(fault=kind, times=times):
                self.scratch.close()
                self.scratch = Scratch(prefix="citewalk-fetch-")
                self.out = self.scratch.file("round2")
                self.write_list([pn_path(hit), ref_path(self.graph.root)])
                self.site.clear_faults()
                self.site.clear_log()
                self.site.add_fault("S1=%s.PN." % hit, kind, times=times, retry_after="0",
                                    **options)
                done = self.fetch("--pause", "0")
                err = done.stderr.decode()
                self.assert_no_wrong_page()
                self.assertEqual(self.page(2), self.right_page(self.urls[1]))
                if missing is None:
                    self.assertEqual(done.returncode, 0, err)
                    self.assertEqual(self.page(1), self.right_page(self.urls[0]))
                else:
                    self.assertEqual(done.returncode, 4, err)
                    self.assertIsNone(self.page(1))
                    self.assertIn("citewalk: p1.htm: %s: " % self.urls[0], err)
                    self.assertIn(missing, err)
                    self.assertIn("1 of 2 pages missing", err)
                    self.assertNotIn(1, self.log_urls())
                if kind == "404":
                    tries = [r for r in self.site.log() if ("S1=%s.PN." % hit) in r["target"]]
                    self.assertEqual(len(tries), 1)

    def test_retry_after_is_waited_for(self):
        self.write_list([pn_path(self.graph.single)])
        self.site.add_fault("S1=", "503", times=1, retry_after="1")
        done = self.fetch("--pause", "0")
        self.assertEqual(done.returncode, 0, done.stderr)
        first, second = self.site.log()
        self.assertGreaterEqual(second["start"] - first["end"], 0.9)

    def test_a_server_that_is_not_there_leaves_named_missing_pages(self):
        self.write_list([pn_path("4000001")])
        port = self.site.url.rsplit(":", 1)[1]
        self.site.stop()
        done = self.fetch("--pause", "0")
        self.assertEqual(done.returncode, 4)
        self.assertIn("p1.htm: http://127.0.0.1:%s/" % port, done.stderr.decode())
        self.assertIn("after 3 tries", done.stderr.decode())
        self.assertIsNone(self.page(1))


class ListTest(FetchCase):
    def test_repeated_urls_are_fetched_once_and_written_under_each_number(self):
        g = self.graph
        paths = [ref_path(g.root), pn_path(g.single), ref_path(g.root), ref_path(g.uncited),
                 pn_path(g.single)]
        self.write_list(paths)
        done = self.fetch("--pause", "0.2")
        self.assertEqual(done.returncode, 0, done.stderr)
        requests = self.site.log()
        self.assertEqual(sorted(r["target"] for r in requests), sorted(set(paths)))
        for earlier, later in zip(requests, requests[1:]):
            self.assertGreaterEqual(later["start"] - earlier["end"], 0.15)  # one at a time, paused
        self.assertTrue(all(r["agent"].startswith("citewalk/") for r in requests))
        self.assertEqual(self.page(3), self.page(1))
        self.assertEqual(self.page(5), self.page(2))
        self.assert_no_wrong_page()
        with open(os.path.join(self.out, "list.txt"), "rb") as f:
            numbers = [g.root, g.single, g.root, g.uncited, g.single]
            self.assertEqual(f.read(), b"".join(n.encode() + b"\r\n" for n in numbers))
        self.assertEqual(sorted(self.log_urls()), [1, 2, 3, 4, 5])
        self.assertEqual(done.stdout, b"citewalk: 5 pages in round2 (0 of them further hit pages)\n")

    def test_resume_fetches_only_what_is_missing_or_changed(self):
        g = self.graph
        self.write_list([ref_path(g.root), pn_path(g.single), pn_path(g.hub), ref_path(g.uncited)])
        self.assertEqual(self.fetch("--pause", "0").returncode, 0)
        whole = self.snapshot()
        self.site.clear_log()
        self.assertEqual(self.fetch("--pause", "0").returncode, 0)
        self.assertEqual(self.site.log(), [])
        # One byte changed (same size), one page removed, one page replaced
        # by a link to a file outside.
        changed = bytearray(self.page(2))
        changed[10] ^= 1
        self.scratch.write("round2/p2.htm", bytes(changed))
        os.remove(os.path.join(self.out, "p4.htm"))
        self.scratch.write("outside.htm", whole["p3.htm"])
        os.remove(os.path.join(self.out, "p3.htm"))
        os.symlink(self.scratch.file("outside.htm"), os.path.join(self.out, "p3.htm"))
        os.symlink(self.scratch.file("outside.htm"), os.path.join(self.out, "p4.htm.part"))
        self.site.clear_log()
        done = self.fetch("--pause", "0")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(r["target"] for r in self.site.log()),
                         sorted([pn_path(g.single), ref_path(g.uncited)]))
        self.assertEqual(self.snapshot(), whole)
        self.assertEqual(self.scratch.read("outside.htm"), whole["p3.htm"])

    def test_a_shorter_list_leaves_no_earlier_page_past_its_end(self):
        g = self.graph
        self.write_list([ref_path(g.root), pn_path(g.single), ref_path(g.uncited)])
        self.assertEqual(self.fetch("--pause", "0").returncode, 0)
        self.scratch.write("round2/fetch.log", self.scratch.read("round2/fetch.log")[:-3])
        self.write_list([pn_path(g.hub)])
        done = self.fetch("--pause", "0")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(n for n in os.listdir(self.out) if n.endswith(".htm")), ["p1.htm"])
        self.assert_no_wrong_page()
        self.site.clear_log()
        self.assertEqual(self.fetch("--pause", "0").returncode, 0)
        self.assertEqual(self.site.log(), [])  # the log's cut line did not spoil the next entry

    def test_a_long_results_list_brings_its_further_hit_pages_and_the_run_reads_them(self):
        g = self.graph
        citing = g.citing(g.hub)
        self.assertGreater(len(citing), 100)
        self.write_list([pn_path(g.single), ref_path(g.hub), ref_path(g.root)])
        done = self.fetch("--pause", "0")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.page(4), self.site.page_for(ref_path(g.hub, 2)))
        self.assertEqual(self.page(5), self.site.page_for(ref_path(g.hub, 3)))
        self.assertIsNone(self.page(6))
        with open(os.path.join(self.out, "list.txt"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[:5],
                             [n.encode() for n in (g.single, g.hub, g.root, g.hub, g.hub)])
        self.assertIn(b"5 pages in round2 (2 of them further hit pages)", done.stdout)
        # Resumed, the further pages are kept too.
        self.site.clear_log()
        self.assertEqual(self.fetch("--pause", "0").returncode, 0)
        self.assertEqual(self.site.log(), [])
        # The run over the fetched folder writes a URL for every citing patent.
        run = subprocess.run([BINARY], input=b"5\r", cwd=self.out, capture_output=True,
                             env=dict(environment(), CITEWALK_SEARCH_SERVER=self.site.url),
                             timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(self.out, "list2.txt"), "rb") as f:
            urls = f.read().decode()
        for number in citing + g.citing(g.root):
            self.assertIn(pn_path(number), urls)


class SetupTest(FetchCase):
    def test_setup_errors_stop_before_any_request(self):
        cases = [
            ("no list2.txt", None, {}, "cannot read list2.txt"),
            ("a file named like the folder", b"file", {}, "cannot make the folder round2"),
            ("bad retries", None, {"CITEWALK_FETCH_RETRIES": "x"}, "CITEWALK_FETCH_RETRIES"),
            ("bad timeout", None, {"CITEWALK_FETCH_TIMEOUT": "0"}, "CITEWALK_FETCH_TIMEOUT"),
        ]
        for name, folder_file, env, message in cases:
            with self.subTest(name):
                self.scratch.close()
                self.scratch = Scratch(prefix="citewalk-fetch-")
                if name != "no list2.txt":
                    self.write_list([pn_path(self.graph.single)])
                if folder_file is not None:
                    self.scratch.write("round2", folder_file)
                self.site.clear_log()
                done = self.fetch(env=env)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(message, done.stderr.decode())
                self.assertEqual(self.site.log(), [])

    def test_a_folder_the_user_may_not_write(self):
        self.write_list([pn_path(self.graph.single)])
        os.mkdir(self.out)
        os.chmod(self.scratch.path, 0o777)
        os.chmod(self.out, 0o555)
        done = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               BINARY, "--fetch", "round2"], cwd=self.scratch.path,
                              env=environment(), capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("access denied", done.stderr.decode())
        self.assertEqual(self.site.log(), [])

    def test_usage_errors(self):
        for arguments in (["--fetch"], ["--fetch", "d", "--pause", "soon"], ["--pause", "1"]):
            done = subprocess.run([BINARY] + arguments, cwd=self.scratch.path, capture_output=True)
            self.assertEqual(done.returncode, 2, arguments)
            self.assertIn(b"Try 'citewalk --help'", done.stderr)


class StopTest(FetchCase):
    def uninterrupted(self, paths):
        """The folder an uninterrupted fetch of `paths` leaves."""
        self.write_list(paths)
        self.assertEqual(self.fetch("--pause", "0").returncode, 0)
        whole = self.snapshot()
        self.scratch.close()
        self.scratch = Scratch(prefix="citewalk-fetch-")
        self.out = self.scratch.file("round2")
        self.write_list(paths)
        return whole

    def wait_for_requests(self, count, limit=20):
        end = time.monotonic() + limit
        while len(self.site.log()) < count:
            self.assertLess(time.monotonic(), end, "the fetch made no request")
            time.sleep(0.02)

    def test_a_stop_leaves_no_partial_page_and_the_next_fetch_completes(self):
        g = self.graph
        paths = [ref_path(g.root), pn_path(g.single), ref_path(g.hub), pn_path(g.hub)]
        # (signal, where it comes, pause, fault on the second URL)
        cases = [
            (signal.SIGINT, "during a stall", "0", ("stall", {"seconds": 30})),
            (signal.SIGTERM, "during a stall", "0", ("stall", {"seconds": 30})),
            (signal.SIGINT, "during a pause", "30", None),
            (signal.SIGTERM, "during a pause", "30", None),
            (signal.SIGHUP, "during a slow body", "0", ("slow", {"seconds": 3})),
            (signal.SIGINT, "during a retry's wait", "0", ("503", {"retry_after": "30"})),
        ]
        for sig, where, pause, fault in cases:
            with self.subTest(signal=sig.name, where=where):
                self.site.clear_faults()
                whole = self.uninterrupted(paths)
                self.site.clear_log()
                if fault is not None:
                    self.site.add_fault("S1=%s.PN." % g.single, fault[0], times=None, **fault[1])
                process = self.start_fetch("--pause", pause,
                                           env={"CITEWALK_FETCH_TIMEOUT": "60",
                                                "CITEWALK_FETCH_RETRIES": "5"})
                self.wait_for_requests(2 if fault else 1)
                time.sleep(0.5)
                sent = time.monotonic()
                process.send_signal(sig)
                out, err = process.communicate(timeout=30)
                self.assertLess(time.monotonic() - sent, 5, "the stop took too long")
                self.assertEqual(process.returncode, 130, err)
                self.assertIn(b"fetch stopped", err)
                self.assert_no_wrong_page()
                self.assertIsNone(self.page(2))
                self.site.clear_faults()
                done = self.fetch("--pause", "0")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(self.snapshot(), whole)


class ProgressTest(FetchCase):
    def test_the_progress_line_shows_on_a_terminal_only(self):
        g = self.graph
        self.write_list([ref_path(g.root), pn_path(g.single), ref_path(g.uncited)])
        redirected = self.fetch("--pause", "0")
        self.assertEqual(redirected.returncode, 0)
        self.assertEqual(redirected.stderr, b"")
        os.remove(os.path.join(self.out, "fetch.log"))
        master, slave = pty.openpty()
        process = subprocess.Popen([BINARY, "--fetch", "round2", "--pause", "0.2"],
                                   cwd=self.scratch.path, env=environment(),
                                   stdout=subprocess.PIPE, stderr=slave)
        os.close(slave)
        shown = b""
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
            shown += chunk
        process.wait(30)
        os.close(master)
        self.assertEqual(process.returncode, 0)
        self.assertIn(b"\rfetch: 0/3 pages", shown)
        self.assertIn(b"\rfetch: 3/3 pages", shown)
        self.assertRegex(shown, rb"fetch: [12]/3 pages, [0-9.]+ pages/s, about \d+ s left")
        self.assertTrue(shown.endswith(b"\r\x1b[K"), shown[-40:])


if __name__ == "__main__":
    unittest.main()

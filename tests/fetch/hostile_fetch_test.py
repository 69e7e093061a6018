"""citewalk --fetch against a hostile stand-in site, beyond the stand-in's own
faults that the fetch's tests take: pages of no known kind, hit pages that do
not continue the first, redirects anywhere, counts of any length, URLs that
name no patent. Nothing but the page asked for is kept under any name; a
wrong answer is retried like a failed transfer, then named on standard error
and counted missing (exit status 4)."""
import os
import re
import subprocess
import unittest

from tests.support import standin_site as standin
from tests.support.hostile_site import (LOGIN, RATE_LIMITED, Elsewhere, HostileSite, counting,
                                        page, redirect)
from tests.support.scratch import Scratch

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")
RETRIES = 2


def environment(site, extra=None):
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                 "all_proxy"):
        env.pop(name, None)
    env.update({"CITEWALK_SEARCH_SERVER": site.url, "CITEWALK_FETCH_RETRIES": str(RETRIES),
                "CITEWALK_FETCH_BACKOFF": "0.01", "CITEWALK_FETCH_TIMEOUT": "5"})
    env.update(extra or {})
    return env


class HostileFetchCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = HostileSite(seed=5).start()
        cls.graph = cls.site.graph
        cls.hub = cls.graph.hub
        cls.era = standin.era_of(cls.hub, cls.site.era)

    @classmethod
    def tearDownClass(cls):
        cls.site.stop()

    def setUp(self):
        self.fresh()

    def fresh(self):
        """A new site state and a new folder to fetch in (one per case)."""
        self.site.clear()
        self.scratch = Scratch(prefix="citewalk-hostile-fetch-")
        self.addCleanup(self.scratch.close)
        self.out = self.scratch.file("round2")

    def fetch(self, paths, env=None):
        """--fetch round2 from a list2.txt of these URLs of the site."""
        urls = [self.site.url + p for p in paths]
        self.scratch.write("list2.txt", b"".join(u.encode() + b"\r\n" for u in urls), b"\x1a")
        return subprocess.run([BINARY, "--fetch", "round2", "--pause", "0"],
                              cwd=self.scratch.path, env=environment(self.site, env),
                              capture_output=True, timeout=300)

    def document_path(self):
        return standin.pn_path(self.hub)

    def hit_list_paths(self):
        return [standin.hit_list_path(self.hub), standin.next_path(self.hub, 2, self.era)]

    def log(self):
        """fetch.log's entries: page -> (URL, final URL or None)."""
        entries = {}
        path = os.path.join(self.out, "fetch.log")
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    words = line.split()
                    if len(words) >= 5:
                        entries[int(words[0])] = (words[4], words[5] if len(words) > 5 else None)
        return entries

    def assert_only_right_pages(self):
        """Every page the fetch kept is the site's own page for what it
        asked, every document is its patent's document, no part file is
        left and nothing lies elsewhere."""
        log = self.log()
        for top, _, names in os.walk(self.scratch.path):
            for name in names:
                path = os.path.join(top, name)
                relative = os.path.relpath(path, self.scratch.path)
                self.assertFalse(name.endswith(".part"), relative)
                with open(path, "rb") as f:
                    data = f.read()
                kept = re.fullmatch(r"round2/p(\d+)\.htm", relative)
                document = re.fullmatch(r"documents/(\w+)\.htm", relative)
                if kept:
                    url = log[int(kept.group(1))][0]
                    self.assertEqual(data, self.site.page_for(url[len(self.site.url):]), relative)
                elif document:
                    self.assertEqual(data, self.site.page_for(standin.pn_path(document.group(1))),
                                     relative)
                elif not name.startswith(".citewalk"):  # a lock file
                    self.assertIn(relative, ("list2.txt", "round2/list.txt", "round2/fetch.log",
                                             "documents/documents.log"))


class NotThePageTest(HostileFetchCase):
    def cases(self):
        """The answers beside the stand-in's own faults (which the fetch's
        tests take in turn): more pages of no known kind, and hit pages
        after the first that do not continue it."""
        document, first, second = [self.document_path()] + self.hit_list_paths()
        on_first = "hit page 1 of %s" % self.hub
        on_second = "hit page 2 of %s" % self.hub
        return [
            # (name, the request it takes, a fault of the stand-in or an answer of the
            # test's own, what standard error says of it)
            ("rate limited", document, page(RATE_LIMITED), ["a page of no known kind"]),
            ("login page", first, page(LOGIN), [on_first, "a page of no known kind"]),
            ("error text for a first hit page", first, page(standin.ERROR_2000),
             [on_first, "error text"]),
            ("a hit page again", second, lambda site, target:
             (200, [], site.page_for(standin.hit_list_path(self.hub))), [on_second]),
            ("compressed hit page", second, "gzip", [on_second, "a page of no known kind"]),
            ("hit page cut short", second, "cut", [on_second, "cut short after"]),
        ]

    def take(self, match, fault, times=None):
        if isinstance(fault, str):
            self.site.add_fault(match, fault, times=times)
        else:
            left = [times]

            def once(target):
                if match not in target or left[0] == 0:
                    return False
                if left[0] is not None:
                    left[0] -= 1
                return True
            self.site.answer(once, fault)

    def test_a_wrong_answer_is_retried_then_named_and_never_kept(self):
        for name, match, fault, said in self.cases():
            with self.subTest(name):
                self.fresh()
                self.take(match, fault)
                done = self.fetch([self.document_path()])
                self.assertEqual(done.returncode, 4, done.stderr)
                for words in said:
                    self.assertIn(words.encode(), done.stderr)
                self.assertEqual(self.site.asked(match), 1 + RETRIES)
                self.assert_only_right_pages()

    def test_a_wrong_answer_once_is_retried_into_the_right_page(self):
        for name, match, fault, _ in self.cases():
            with self.subTest(name):
                self.fresh()
                self.take(match, fault, times=1)
                done = self.fetch([self.document_path()])
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(self.site.asked(match), 2)
                self.assertEqual(len(self.log()), 3)  # the hub's three hit pages
                self.assert_only_right_pages()

    def test_a_url_that_names_no_patent_number_is_left_out(self):
        escape = "../../escape"
        path = standin.RUN_QUERY + escape + ".PN.&OS=pn/" + escape + "&RS=PN/" + escape
        done = self.fetch([path, self.document_path()])
        self.assertIn(b"names no patent number", done.stderr)
        self.assertEqual(self.site.asked("escape"), 0)
        self.assertFalse(os.path.exists(self.scratch.file("escape.htm")))
        self.assert_only_right_pages()


class RedirectTest(HostileFetchCase):
    def test_a_redirect_off_the_site_is_named_and_never_followed(self):
        other_host = Elsewhere("127.0.0.2", self.site.port)
        other_port = Elsewhere("127.0.0.1")
        self.addCleanup(other_host.stop)
        self.addCleanup(other_port.stop)
        document = self.document_path()
        cases = [
            # (name, where the site redirects to, in stderr)
            ("another host", None, "redirected to another site: http://127.0.0.2:%d/"
             % self.site.port),
            ("another port", "http://127.0.0.1:%d" % other_port.port,
             "redirected to another site: http://127.0.0.1:%d/" % other_port.port),
            ("another scheme", "https://127.0.0.1:%d" % self.site.port,
             "redirected to another site: https://127.0.0.1:"),
        ]
        for name, base, what in cases:
            with self.subTest(name):
                self.fresh()
                if base is None:
                    self.site.add_fault(document, "redirect")  # the stand-in's own: 127.0.0.2
                else:
                    self.site.answer(document, redirect(lambda site, target, b=base: b + target))
                done = self.fetch([document])
                self.assertEqual(done.returncode, 4, done.stderr)
                self.assertIn(what.encode(), done.stderr)
                self.assertEqual(self.site.asked(document), 1)  # not worth a retry
                self.assertEqual(other_host.targets + other_port.targets, [])
                self.assert_only_right_pages()

    def test_a_redirect_on_the_site_is_followed_and_logged_where_it_ended(self):
        first = self.hit_list_paths()[0]
        moved = "/moved" + first
        self.site.answer(lambda target: target == first, redirect(lambda site, t: moved, 301))
        done = self.fetch([self.document_path()])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assert_only_right_pages()
        self.assertEqual(self.log()[1], (self.site.url + first, self.site.url + moved))

    def test_more_than_five_redirects_on_the_site_are_a_failure(self):
        first = self.hit_list_paths()[0]
        self.site.answer(lambda target: target.endswith(first),
                         redirect(lambda site, target: "/again" + target, 307))
        done = self.fetch([self.document_path()])
        self.assertEqual(done.returncode, 4, done.stderr)
        self.assertIn(b"more than 5 redirects", done.stderr)
        self.assertEqual(self.site.asked(first), 6 * (1 + RETRIES))
        self.assert_only_right_pages()


class HugeCountTest(HostileFetchCase):
    def test_a_huge_count_is_read_whole_and_followed_only_within_the_cap(self):
        cases = [
            # (count reported, the cap, stderr)
            (1000000, None, "stops after 200 hit pages (CITEWALK_FETCH_MAX_HIT_PAGES); "
             "990000 of its 1000000 hits are left out"),
            (10 ** 20 - 1, 3, "stops after 3 hit pages"),
            (10 ** 400, 3, "stops after 3 hit pages"),
        ]
        for count, cap, what in cases:
            with self.subTest(count=len(str(count)), cap=cap):
                self.fresh()
                self.site.answer(lambda target: "f=S" in target, counting(count))
                env = {} if cap is None else {"CITEWALK_FETCH_MAX_HIT_PAGES": str(cap)}
                done = self.fetch([self.document_path()], env=env)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(what.encode(), done.stderr)
                hit_requests = [e for e in self.site.log() if "f=S" in e["target"]]
                self.assertEqual(len(hit_requests), cap or 200)


if __name__ == "__main__":
    unittest.main()

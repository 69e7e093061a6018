#!/usr/bin/python3
"""citewalk.exe --fetch under Wine (WinHTTP) against the stand-in site:
faults retried into the right pages, a page that stays missing named with
status 4, repeated URLs, the further hit pages, and a second fetch that
asks for nothing.

  python3 -m tests.windows.wine_fetch --wine WINE --windows-binary EXE --work-dir DIR

Run by ctest in the Windows build (cmake/windows-tests.cmake)."""
import argparse
import os
import shutil
import subprocess
import sys
import unittest

from tests.support.standin_site import StandinSite, pn_path, ref_path

ARGS = None
RUN_LIMIT = 180  # seconds; Wine's first start is slow
FAST = {"CITEWALK_FETCH_RETRIES": "2", "CITEWALK_FETCH_BACKOFF": "0.05",
        "CITEWALK_FETCH_TIMEOUT": "2"}


class WineFetchTest(unittest.TestCase):
    def setUp(self):
        self.site = StandinSite(seed=5).start()
        self.work = os.path.join(ARGS.work_dir, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)

    def tearDown(self):
        self.site.stop()

    def fetch(self, paths):
        urls = [self.site.url + p for p in paths]
        with open(os.path.join(self.work, "list2.txt"), "wb") as f:
            f.write(b"".join(u.encode() + b"\r\n" for u in urls) + b"\x1a")
        env = dict(os.environ, **FAST)
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
            env.pop(name, None)
        return subprocess.run([ARGS.wine, ARGS.windows_binary, "--fetch", "round2", "--pause", "0"],
                              cwd=self.work, env=env, capture_output=True, timeout=RUN_LIMIT)

    def page(self, k):
        path = os.path.join(self.work, "round2", "p%d.htm" % k)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def test_faults_repeats_and_further_hit_pages(self):
        g = self.site.graph
        paths = [ref_path(g.root), pn_path(g.single), ref_path(g.hub), pn_path(g.hub),
                 ref_path(g.root)]
        self.site.add_fault("S1=%s.PN." % g.single, "503", times=1, retry_after="0")
        self.site.add_fault("S1=%s.PN." % g.hub, "truncate", times=1)
        self.site.add_fault("S1=%s.UREF." % g.root, "reset", times=1)
        done = self.fetch(paths)
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = paths + [ref_path(g.hub, 2), ref_path(g.hub, 3)]
        for k, path in enumerate(expected, start=1):
            self.assertEqual(self.page(k), self.site.page_for(path), "p%d.htm" % k)
        self.assertIsNone(self.page(len(expected) + 1))
        self.assertEqual([n for n in os.listdir(os.path.join(self.work, "round2"))
                          if n.endswith(".part")], [])
        self.site.clear_log()
        self.assertEqual(self.fetch(paths).returncode, 0)
        self.assertEqual(self.site.log(), [])

    def test_a_page_that_stays_missing_is_named(self):
        g = self.site.graph
        self.site.add_fault("S1=%s.PN." % g.single, "404")
        done = self.fetch([pn_path(g.hub), pn_path(g.single)])
        self.assertEqual(done.returncode, 4, done.stderr)
        err = done.stderr.replace(b"\r\n", b"\n").decode()
        self.assertIn("p2.htm: %s%s: HTTP 404" % (self.site.url, pn_path(g.single)), err)
        self.assertIn("1 of 2 pages missing", err)
        self.assertIsNone(self.page(2))
        self.assertEqual(self.page(1), self.site.page_for(pn_path(g.hub)))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--windows-binary", required=True)
    parser.add_argument("--work-dir", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""citewalk.exe --fetch under Wine (WinHTTP) against the stand-in site:
documents and their hit lists with every hit page, faults and a wrong page
retried into the right pages, a page that stays missing named with status
4, and a second fetch that asks for nothing.

  python3 -m tests.windows.wine_fetch --wine WINE --windows-binary EXE --work-dir DIR

Run by ctest in the Windows build (cmake/windows-tests.cmake)."""
import argparse
import os
import shutil
import subprocess
import sys
import unittest

from tests.support.standin_site import StandinSite, hit_list_path, pn_path, ref_path

ARGS = None
RUN_LIMIT = 180  # seconds; Wine's first start is slow
FAST = {"CITEWALK_FETCH_RETRIES": "2", "CITEWALK_FETCH_BACKOFF": "0.05",
        "CITEWALK_FETCH_TIMEOUT": "2"}


class WineFetchTest(unittest.TestCase):
    def setUp(self):
        self.site = StandinSite(seed=5, size=200).start()
        self.work = os.path.join(ARGS.work_dir, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)

    def tearDown(self):
        self.site.stop()

    def fetch(self, paths):
        urls = [self.site.url + p for p in paths]
        with open(os.path.join(self.work, "list2.txt"), "wb") as f:
            f.write(b"".join(u.encode() + b"\r\n" for u in urls) + b"\x1a")
        env = dict(os.environ, CITEWALK_SEARCH_SERVER=self.site.url, **FAST)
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

    def test_faults_are_retried_into_the_right_pages(self):
        g = self.site.graph
        paths = [ref_path(g.single), pn_path(g.hub)]
        self.site.add_fault(pn_path(g.hub), "503", times=1, retry_after="0")
        self.site.add_fault(hit_list_path(g.hub), "truncate", times=1)
        self.site.add_fault(ref_path(g.single), "reset", times=1)
        done = self.fetch(paths)
        self.assertEqual(done.returncode, 0, done.stderr)
        sole = g.citing(g.single)[0]
        expected = [hit_list_path(sole)] if g.citing(sole) else []
        expected += [hit_list_path(g.hub)]
        self.assertEqual(self.page(len(expected)), self.site.page_for(expected[-1]))
        with open(os.path.join(self.work, "round2", "list.txt"), "rb") as f:
            self.assertEqual(f.read().count(g.hub.encode()), 3)
        self.assertEqual([n for n in os.listdir(os.path.join(self.work, "round2"))
                          if n.endswith(".part")], [])
        self.site.clear_log()
        self.assertEqual(self.fetch(paths).returncode, 0)
        self.assertEqual(self.site.log(), [])

    def test_a_page_that_stays_missing_is_named(self):
        g = self.site.graph
        self.site.add_fault(pn_path(g.hub), "404")
        done = self.fetch([pn_path(g.hub)])
        self.assertEqual(done.returncode, 4, done.stderr)
        err = done.stderr.replace(b"\r\n", b"\n").decode()
        self.assertIn("the document of %s: %s%s: HTTP 404" % (g.hub, self.site.url, pn_path(g.hub)),
                      err)
        self.assertIsNone(self.page(1))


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

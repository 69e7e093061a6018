#!/usr/bin/python3
"""A walk of the Windows build under Wine against the stand-in search site
on 127.0.0.1: citewalk.exe --walk 3 --from the site's root finds exactly
the citations of the site's graph within three generations at the fewest
requests, as the Linux build does (its fetches go through WinHTTP).

  wine_walk.py --wine tests/windows/wine_run.sh --windows-binary citewalk.exe
               --work-dir DIR

Run by ctest in the Windows build (cmake/windows-tests.cmake) or by
`make wine-test`.
"""
import argparse
import os
import shutil
import subprocess
import sys
import unittest

from tests.walk import walk_support as ws

ARGS = None


class WineWalkTest(unittest.TestCase):
    def test_three_generations_find_the_graphs_citations(self):
        site = ws.make_site()
        self.addCleanup(site.stop)
        folder = os.path.join(ARGS.work_dir, "walk")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        command = [ARGS.wine, ARGS.windows_binary, "--walk", "3", "--from", site.graph.root,
                   "--pause", "0"]
        done = subprocess.run(command, cwd=folder, env=ws.walk_env(site), capture_output=True,
                              timeout=1800)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(ws.citations(folder), ws.expected_citations(
            site.graph, site.graph.root, 3, ws.documents(folder)))
        self.assertEqual(len(site.log()), ws.lower_bound(site.graph, site.graph.root, 3))
        lines = done.stdout.decode().replace("\r\n", "\n").splitlines()
        self.assertEqual([line.split(":")[0] for line in lines], ["round 1", "round 2", "round 3"])
        # Started again, it resumes: nothing is fetched or run.
        site.clear_log()
        again = subprocess.run(command,
                               cwd=folder, env=ws.walk_env(site), capture_output=True,
                               timeout=600)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(site.log(), [])
        # The same rounds, with nothing fetched now.
        first = done.stdout.decode().replace("\r\n", "\n").splitlines()
        resumed = again.stdout.decode().replace("\r\n", "\n").splitlines()
        self.assertEqual([line.split(";")[0] for line in resumed],
                         [line.split(";")[0] for line in first])
        self.assertTrue(all(line.endswith("; 0 documents fetched, 0 requests, 0 patents left out")
                            for line in resumed), resumed)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--wine", required=True, help="runner: tests/windows/wine_run.sh")
    parser.add_argument("--windows-binary", required=True)
    parser.add_argument("--work-dir", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.wine = os.path.abspath(ARGS.wine)
    ARGS.windows_binary = os.path.abspath(ARGS.windows_binary)
    os.makedirs(ARGS.work_dir, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""End-to-end tests of the Windows build under Wine.

  wine_e2e.py [options] compare   The same working directories, run by the
                                  Linux build and by citewalk.exe with the same
                                  answer piped in, give identical files
                                  (tables with their date bytes, text pages,
                                  URL lists), identical standard output and
                                  standard error, and the same exit status.
  wine_e2e.py [options] sharing   Files held by another Windows program (the
                                  hold helper, no sharing) give the report
                                  with OS code 32, or the quiet failure of the
                                  file facilities.

Run by ctest in the Windows build (cmake/windows-tests.cmake) or by
`make wine-test`.
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
import unittest

from tests.support.pages import (many_pages, mixed_pages, no_match_page, odd_line_end_pages,
                                 results_page, sample_answer, sample_files, single_page)

ARGS = None
RUN_LIMIT = 120  # seconds for one run; Wine's first start is slow

OUTPUT_FILES = ("temp.dbf", "data.dbf", "citing.dbf", "cited.dbf", "list0.txt", "list2.txt")


# ---------------------------------------------------------------------------
# Running

def make_dir(path, files, directories=()):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for name, data in files.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)
    for name in directories:
        os.makedirs(os.path.join(path, name))


def environment():
    env = dict(os.environ)
    env["CITEWALK_SEARCH_SERVER"] = "http://search.test"
    return env


def run(command, cwd, answer):
    done = subprocess.run(command, cwd=cwd, input=answer, capture_output=True,
                          env=environment(), timeout=RUN_LIMIT)
    return done.returncode, done.stdout, done.stderr


def run_windows(cwd, answer):
    return run([ARGS.wine, ARGS.windows_binary], cwd, answer)


def run_linux(cwd, answer):
    return run([ARGS.linux_binary], cwd, answer)


def snapshot(path):
    """Every file of a working directory with its bytes; directories as None."""
    files = {}
    for name in sorted(os.listdir(path)):
        full = os.path.join(path, name)
        if os.path.isdir(full):
            files[name] = None
        else:
            with open(full, "rb") as f:
                files[name] = f.read()
    return files


def today():
    return datetime.date.today()


# ---------------------------------------------------------------------------
# Tests

class CompareWithLinux(unittest.TestCase):
    """Linux and Windows builds give the same bytes for the same directory."""

    CASES = [
        # name, files, directories, answer
        ("mixed", mixed_pages, (), b"4\r"),
        ("more pages than files", mixed_pages, (), b"6\r"),
        ("fractional count", mixed_pages, (), b"2.9\r"),
        ("count after blanks", mixed_pages, (), b"  3\r"),
        ("empty answer", mixed_pages, (), b"\r"),
        ("no number", mixed_pages, (), b"abc\r"),
        ("no input at all", mixed_pages, (), b""),
        ("typing corrections", mixed_pages, (), b"9\b3\x1b[A\r"),
        ("odd line ends", odd_line_end_pages, (), b"5\r"),
        ("two-digit page numbers", many_pages, (), b"12abc\r"),
        ("no list.txt", lambda: {"p1.htm": no_match_page()}, (), b"1\r"),
        ("citing.dbf is a directory", mixed_pages, ("citing.dbf",), b"2\r"),
        ("list0.txt is a directory", mixed_pages, ("list0.txt",), b"2\r"),
        ("Alt+C at the prompt", mixed_pages, (), b"4\x1bc"),
    ]

    def compare(self, name, files, directories, answer):
        base = os.path.join(ARGS.work_dir, "compare", name.replace(" ", "-"))
        linux_dir = os.path.join(base, "linux")
        windows_dir = os.path.join(base, "windows")
        make_dir(linux_dir, files, directories)
        make_dir(windows_dir, files, directories)
        day = today()
        linux = run_linux(linux_dir, answer)
        windows = run_windows(windows_dir, answer)
        linux_files = snapshot(linux_dir)
        windows_files = snapshot(windows_dir)
        if today() != day:
            self.skipTest("the date changed during the run")
        self.assertEqual(windows[0], linux[0], "exit status")
        self.assertEqual(windows[1], linux[1], "standard output")
        self.assertEqual(windows[2], linux[2], "standard error")
        self.assertEqual(sorted(windows_files), sorted(linux_files), "files in the directory")
        for file_name, data in linux_files.items():
            self.assertEqual(windows_files[file_name], data, file_name)

    def test_generated_directories(self):
        for name, files, directories, answer in self.CASES:
            with self.subTest(name):
                self.compare(name, files(), directories, answer)

    def test_sample(self):
        files = sample_files(ARGS.source_dir)
        if not any(name.endswith(".htm") for name in files):
            files = mixed_pages()
        self.compare("sample", files, (), sample_answer(files))


class HeldByAnotherProgram(unittest.TestCase):
    """Files held with no sharing by another Windows program."""

    def hold_and_run(self, name, files, held, answer):
        work = os.path.join(ARGS.work_dir, "sharing", name.replace(" ", "-"))
        make_dir(work, files)
        holder = subprocess.Popen([ARGS.wine, ARGS.hold_binary, held], cwd=work,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  env=environment())
        try:
            self.assertEqual(holder.stdout.readline(), b"held\n", "the helper holds " + held)
            status, out, err = run_windows(work, answer)
        finally:
            holder.stdin.close()
            holder.wait(timeout=RUN_LIMIT)
        self.assertEqual(holder.returncode, 0)
        return status, out, err, snapshot(work)

    def test_reports_with_os_code_32(self):
        cases = [
            # file held, the report's first line, its levels
            ("citing.dbf", b"Error DBFNTX/1004  Create error: citing.dbf (DOS Error 32)",
             b"Called from CITEWALK(65)  "),
            ("temp.dbf", b"Error DBFNTX/1004  Create error: temp.dbf (DOS Error 32)",
             b"Called from CITEWALK(39)  "),
            ("list0.txt", b"Error TERM/2013  Create error: list0.txt (DOS Error 32)",
             b"Called from CITEWALK(146)  "),
        ]
        for held, message, level in cases:
            with self.subTest(held):
                files = mixed_pages()
                files[held] = b"kept"
                status, _, err, after = self.hold_and_run("report " + held, files, held, b"2\r")
                self.assertEqual(status, 1)
                self.assertIn(b"\r\n" + message + b"\r\n", err)
                self.assertTrue(err.endswith(level), err)
                self.assertEqual(after[held], b"kept", "the held file is untouched")

    def test_held_page_file_is_reported_then_default_gives_empty_text_page(self):
        # The conversion reports the page it cannot open; "Default" reads it
        # as empty.
        files = mixed_pages()
        status, out, err, after = self.hold_and_run("page file", files, "p1.htm", b"2\rd")
        self.assertEqual(status, 0, err)
        self.assertTrue(err.startswith(b"\r\nError BASE/1001  Open error: p1.htm\r\n"
                                       b"(DOS Error 32)\r\n[Quit] [Retry] [Default]"), err)
        self.assertEqual(after["p1.txt"], b"")
        self.assertNotIn(b"7654321", after["list0.txt"])
        self.assertIn(b"4567890", after["list0.txt"])
        self.assertNotIn("data.dbf", after)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--wine", required=True, help="runner: tests/windows/wine_run.sh")
    parser.add_argument("--windows-binary", required=True)
    parser.add_argument("--hold-binary", required=True)
    parser.add_argument("--linux-binary")
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("suite", choices=["compare", "sharing"])
    ARGS, _ = parser.parse_known_args()
    for option in ("wine", "windows_binary", "hold_binary", "linux_binary", "source_dir",
                   "work_dir"):
        if getattr(ARGS, option):
            setattr(ARGS, option, os.path.abspath(getattr(ARGS, option)))
    if ARGS.suite == "compare" and not (ARGS.linux_binary and os.access(ARGS.linux_binary, os.X_OK)):
        parser.error("compare needs --linux-binary, a built Linux citewalk")
    suite = CompareWithLinux if ARGS.suite == "compare" else HeldByAnotherProgram
    tests = unittest.defaultTestLoader.loadTestsFromTestCase(suite)
    result = unittest.TextTestRunner(verbosity=2).run(tests)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

"""Pages and lists that nobody checked: control sequences in link texts,
binary pages, a page of 1 GiB without a line break, a page count of
100,000 with no page files, a list.txt of 10 million lines, patent numbers
longer than their fields and counts that do not fit. And folders and
streams an attacker could set up: symbolic links under the names the run
writes, FIFOs under the names it reads, closed standard streams."""
import fcntl
import os
import pty
import random
import struct
import subprocess
import termios
import threading
import time
import unittest

from tests.reliability.reliability_support import (BINARY, NOBODY, SERVER, Run, Scratch, all_table_problems, pn_url,
                                 ref_url, results_page, run, sanitized, table_problems)

LIST = b"1234567\r\n"


def peak_kib(pid):
    """The peak resident size of the program that process `pid` runs now."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_measured(scratch, keys):
    """Runs citewalk to its end; returns its exit status, standard error,
    peak memory in KiB and the seconds it took. The peak is read from the
    process while it runs, as the rusage of a child also counts what the
    forking test process had."""
    process = subprocess.Popen([BINARY], cwd=scratch.path, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=dict(os.environ, CITEWALK_SEARCH_SERVER=SERVER))
    started = time.monotonic()
    errors = []
    reader = threading.Thread(target=lambda: errors.append(process.stderr.read()), daemon=True)
    reader.start()
    process.stdin.write(keys)
    process.stdin.close()
    peak = 0
    while process.poll() is None:
        peak = max(peak, peak_kib(process.pid))
        time.sleep(0.01)
    seconds = time.monotonic() - started
    reader.join(10)
    process.stderr.close()
    return process.returncode, errors[0].decode("latin-1"), peak, seconds


def citing_rows(data):
    count = struct.unpack_from("<I", data, 4)[0]
    return [data[130 + 34 * n:130 + 34 * (n + 1)] for n in range(count)]


class HostileInputTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()

    def tearDown(self):
        self.scratch.close()

    def test_control_sequences_in_link_texts_reach_no_terminal(self):
        sequences = [b"\x1b]0;x\x07", b"\x1b[2J", b"\x9b31m", b"\x1bP1\x1b\\", b"\x7f\x08\x0e"]
        numbers = [b"6" + s for s in sequences]
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", results_page(b"5\x1b[5m", b"5", numbers))
        master, slave = pty.openpty()

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        process = subprocess.Popen([BINARY], cwd=self.scratch.path, stdin=slave, stdout=slave,
                                   stderr=subprocess.PIPE, preexec_fn=controlling_terminal,
                                   env=dict(os.environ, CITEWALK_SEARCH_SERVER=SERVER))
        screen = bytearray()

        def read_screen():
            while True:
                try:
                    piece = os.read(master, 65536)
                except OSError:
                    return
                if not piece:
                    return
                screen.extend(piece)

        reader = threading.Thread(target=read_screen, daemon=True)
        reader.start()
        time.sleep(0.2)
        os.write(master, b"1\r")
        self.assertEqual(process.wait(60), 0)
        os.close(slave)
        reader.join(10)
        os.close(master)
        process.stderr.close()

        urls = [pn_url(n.decode("latin-1")).encode("latin-1") for n in numbers]
        self.assertEqual(self.scratch.read("list0.txt"),
                         b"".join(b"\r\n" + u for u in urls) + b"\r\n\x1a")
        shown = bytes(screen[screen.index(b"\r\nhttp://"):])
        for url in urls:
            safe = bytes(b if 0x20 <= b < 0x7f or b >= 0xa0 else 0x3f for b in url)
            self.assertIn(b"\r\n" + safe, shown)
        for byte in shown:
            self.assertTrue(byte in b"\r\n" or 0x20 <= byte < 0x7f or byte >= 0xa0, shown)

    def test_binary_pages(self):
        rng = random.Random(6)
        self.scratch.write("list.txt", rng.randbytes(4096))
        for n in range(1, 9):
            page = rng.randbytes(rng.randrange(1, 300000))
            if n % 2:  # markers among the noise
                page = results_page(b"5" + rng.randbytes(9), b"5", [rng.randbytes(8)] * 5) + page
            self.scratch.write("p%d.htm" % n, page)
        result = run(self.scratch, b"8\r")
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(all_table_problems(self.scratch), [])
        self.assertEqual(self.scratch.read("list0.txt")[-3:], b"\r\n\x1a")

    def test_a_page_of_one_gib_without_a_line_break(self):
        # A sparse file reads as zero bytes: no line break anywhere.
        size = (256 if sanitized() else 1024) << 20
        self.scratch.write("list.txt", LIST)
        with open(self.scratch.file("p1.htm"), "wb") as f:
            f.truncate(size)
        status, report, peak_kib, _ = run_measured(self.scratch, b"1\r")
        self.assertEqual(status, 0, report)
        self.assertEqual(os.path.getsize(self.scratch.file("p1.txt")), size)
        self.assertEqual(self.scratch.read("list0.txt"), b"\r\n\x1a")
        self.assertEqual(self.scratch.read("citing.dbf")[4:8], b"\0\0\0\0")
        if not sanitized():
            self.assertLess(peak_kib, 32 * 1024)

    def test_a_page_count_of_100000_without_page_files(self):
        self.scratch.write("list.txt", LIST)
        status, report, _, seconds = run_measured(self.scratch, b"100000\r")
        self.assertEqual(status, 0, report)
        self.assertEqual(report, "")
        names = os.listdir(self.scratch.path)
        self.assertEqual(len(names), 100000 + 6)  # and list.txt, three tables, two lists
        self.assertEqual(os.path.getsize(self.scratch.file("p100000.txt")), 0)
        self.assertEqual(self.scratch.read("list0.txt"), b"\r\n\x1a")
        self.assertEqual(all_table_problems(self.scratch), [])
        self.assertLess(seconds, 120)

    def test_a_list_of_ten_million_lines(self):
        lines = 10000000
        with open(self.scratch.file("list.txt"), "wb") as f:
            for first in range(0, lines, 100000):
                f.write(b"".join(b"%07d\r\n" % n for n in range(first, first + 100000)))
        status, report, peak_kib, _ = run_measured(self.scratch, b"0\r")
        self.assertEqual(status, 0, report)
        self.assertEqual(table_problems(self.scratch.file("cited.dbf"), deep=False), [])
        with open(self.scratch.file("cited.dbf"), "rb") as f:
            head = f.read(66 + 32)
            f.seek(66 + 16 * (lines - 1))
            tail = f.read()
        self.assertEqual(struct.unpack_from("<I", head, 4)[0], lines)
        self.assertEqual(head[66:], b" 0000000        " + b" 0000001        ")
        self.assertEqual(tail, b" %07d        \x1a" % (lines - 1))
        if not sanitized():
            self.assertLess(peak_kib, 64 * 1024)

    def test_patent_numbers_longer_than_their_fields(self):
        long_number = b"12345678901234567890"
        self.scratch.write("list.txt", b"US" + long_number + b"\r\n")
        self.scratch.write("p1.htm", results_page(long_number, b"2", [b"7654321", b"7012345"]))
        self.scratch.write("p2.htm", b"<TITLE>Single Document</TITLE>\n"
                           b"<A HREF=\"/x?s=REF/" + long_number + b"\">x</A>\n")
        result = run(self.scratch, b"2\r")
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(self.scratch.read("cited.dbf")[66:], b" US1234567890123\x1a")
        cut = long_number[:15].decode()
        rows = citing_rows(self.scratch.read("citing.dbf"))
        self.assertEqual([r[1:16] for r in rows], [cut.encode()] * 3)
        self.assertEqual(self.scratch.read("list0.txt"),
                         ("\r\n" + pn_url("7654321") + "\r\n" + pn_url("7012345") + "\r\n" +
                          ref_url(cut) + "\r\n\x1a").encode())

    def test_counts_that_do_not_fit(self):
        def page(count):
            return results_page(b"5123456", count, [b"7654321", b"7012345"])
        cases = [
            # count, keys after the answer, exit status, stored TC of each row
            (b"1,234", b"", 0, [b"  1"]),
            (b"99999", b"dd", 0, [b"***", b"***"]),
            (b"99999", b"q", 1, [b"***"]),
        ]
        for count, keys, status, stored in cases:
            with self.subTest(count=count, keys=keys):
                self.scratch.close()
                self.scratch = Scratch()
                self.scratch.write("list.txt", LIST)
                self.scratch.write("p1.htm", page(count))
                result = run(self.scratch, b"1\r" + keys)
                self.assertEqual(result.process.returncode, status, result.report)
                # Each box shows the error, and so does the report after Quit.
                self.assertEqual(result.report.count("Data width error: TC"),
                                 len(keys) + (status == 1))
                rows = citing_rows(self.scratch.read("citing.dbf"))
                self.assertEqual([r[16:19] for r in rows], stored)
                self.assertEqual(all_table_problems(self.scratch), [])
                if status == 1:
                    self.assertTrue(result.report.endswith(
                        "\r\nError DBFNTX/1021  Data width error: TC\r\n"
                        "Called from CITEWALK(132)  "), result.report)
                    self.assertTrue(self.scratch.exists("data.dbf"))
                elif count == b"1,234":
                    self.assertEqual(self.scratch.read("list0.txt"),
                                     ("\r\n" + ref_url("5123456") + "\r\n\x1a").encode())


class HostileFolderTest(unittest.TestCase):
    """The run as the unprivileged user, in a folder that user can no longer
    write, with a symbolic link under one of the names the run writes."""

    WRITTEN = ["p1.txt", "temp.dbf", "data.dbf", "citing.dbf", "cited.dbf", "list0.txt",
               "list2.txt"]
    PAGE = results_page(b"5123456", b"2", [b"7654321", b"7012345"])

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to run citewalk as another user")
        self.outside = Scratch()
        self.outside.write("target", b"outside bytes")
        self.outside.give_to_nobody()
        os.chmod(self.outside.file("target"), 0o666)

    def tearDown(self):
        self.outside.close()

    def test_no_write_through_a_symbolic_link(self):
        for name in self.WRITTEN:
            for dangling in [False, True]:
                with self.subTest(name=name, dangling=dangling):
                    self.link_case(name, dangling)

    def link_case(self, name, dangling):
        scratch = Scratch()
        self.addCleanup(scratch.close)
        scratch.write("list.txt", LIST)
        scratch.write("p1.htm", self.PAGE)
        scratch.give_to_nobody()
        # A first run leaves every file the run writes, so that in the
        # read-only folder only the link stands in the way.
        first = run(scratch, b"1\r", as_nobody=True)
        self.assertEqual(first.process.returncode, 0, first.report)
        scratch.write("data.dbf", scratch.read("citing.dbf"))
        os.chown(scratch.file("data.dbf"), 65534, 65534)
        os.remove(scratch.file(name))
        target = self.outside.file("made" if dangling else "target")
        os.symlink(target, scratch.file(name))
        os.lchown(scratch.file(name), 65534, 65534)
        os.chmod(scratch.path, 0o555)

        result = run(scratch, b"1\r" + b"d" * 8, as_nobody=True)
        self.assertIsNotNone(result.process.returncode)
        self.assertEqual(self.outside.read("target"), b"outside bytes")
        self.assertFalse(self.outside.exists("made"))
        self.assertTrue(os.path.islink(scratch.file(name)))
        first_box = result.report.split("\r\n")[1:3]
        self.assertRegex(first_box[0], r"^Error \S+  Create error: %s$" % name.replace(".", r"\."))
        self.assertEqual(first_box[1], "(DOS Error 5)")
        tables = [n for n in os.listdir(scratch.path)
                  if n.endswith(".dbf") and not os.path.islink(scratch.file(n))]
        for table in tables:
            self.assertEqual(table_problems(scratch.file(table)), [], table)

    def test_pages_and_list_are_read_through_links(self):
        scratch = Scratch()
        self.addCleanup(scratch.close)
        self.outside.write("page.htm", self.PAGE)
        self.outside.write("list.txt", LIST)
        os.symlink(self.outside.file("page.htm"), scratch.file("p1.htm"))
        os.symlink(self.outside.file("list.txt"), scratch.file("list.txt"))
        result = run(scratch, b"1\r")
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(scratch.read("list0.txt"), ("\r\n" + pn_url("7654321") + "\r\n" +
                                                     pn_url("7012345") + "\r\n\x1a").encode())
        self.assertEqual(len(scratch.read("cited.dbf")), 67 + 16)


class HostileStreamTest(unittest.TestCase):
    """FIFOs under the names the run reads and closed standard streams: the
    run never waits for them."""

    def setUp(self):
        self.scratch = Scratch()

    def tearDown(self):
        self.scratch.close()

    def test_a_fifo_list_is_reported_not_waited_for(self):
        os.mkfifo(self.scratch.file("list.txt"))
        result = run(self.scratch, b"0\rd")
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertIn("Error SDF/1001  Open error: list.txt\r\n(DOS Error 5)", result.report)
        self.assertEqual(len(self.scratch.read("cited.dbf")), 67)
        self.assertEqual(all_table_problems(self.scratch), [])

    def run_with_closed(self, fd, keys):
        process = subprocess.Popen([BINARY], cwd=self.scratch.path, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   preexec_fn=lambda: os.close(fd),
                                   env=dict(os.environ, CITEWALK_SEARCH_SERVER=SERVER))
        try:
            out, err = process.communicate(keys, timeout=20)
        finally:
            if process.poll() is None:  # a run that hangs fails the test, and ends
                process.kill()
                process.communicate()
        return process.returncode, out, err

    def test_closed_standard_streams(self):
        page = results_page(b"5123456", b"2", [b"7654321", b"7012345"])
        urls = ("\r\n" + pn_url("7654321") + "\r\n" + pn_url("7012345") + "\r\n").encode()
        # A closed input is the end of input: the empty answer, no page. A
        # closed output or error stream loses only what goes there.
        for fd, keys, list0 in [(0, b"", b"\r\n\x1a"), (1, b"1\r", urls + b"\x1a"),
                                (2, b"1\rd", urls + b"\x1a")]:
            with self.subTest(fd=fd):
                self.scratch.close()
                self.scratch = Scratch()
                self.scratch.write("p1.htm", page)
                if fd != 2:  # the missing list.txt asks at an alert box on the closed stream
                    self.scratch.write("list.txt", LIST)
                status, out, err = self.run_with_closed(fd, keys)
                self.assertEqual(status, 0, err)
                self.assertEqual(self.scratch.read("list0.txt"), list0)
                self.assertEqual(self.scratch.read("list2.txt"), list0[2:])
                self.assertEqual(all_table_problems(self.scratch), [])
                self.assertEqual(sorted(os.listdir(self.scratch.path)),
                                 sorted(["p1.htm", "p1.txt", "temp.dbf", "citing.dbf", "cited.dbf",
                                         "list0.txt", "list2.txt"] + (["list.txt"] if fd != 2 else [])
                                        if fd != 0 else
                                        ["p1.htm", "list.txt", "temp.dbf", "citing.dbf",
                                         "cited.dbf", "list0.txt", "list2.txt"]))
                if fd == 1:
                    self.assertEqual(err, b"")
                if fd == 2:
                    self.assertEqual(out, b"\r\n How many patents are to be processed? " + urls)


if __name__ == "__main__":
    unittest.main()

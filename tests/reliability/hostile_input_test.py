"""Pages and lists that nobody checked: control sequences in link texts,
binary pages, a page of 1 GiB without a line break, a page count of
100,000 with no page files, a list.txt of 10 million lines, patent numbers
longer than their fields and counts that do not fit."""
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

from reliability_support import (BINARY, SERVER, Scratch, all_table_problems, pn_url, ref_url,
                                 results_page, run, sanitized, table_problems)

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


if __name__ == "__main__":
    unittest.main()

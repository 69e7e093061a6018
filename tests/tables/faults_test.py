"""Faults of the table set-up as a user meets them, with the real binary.

The alert box is answered through standard input (pipe mode: a letter takes
the first choice with that letter, the end of input takes "Quit")."""
import fcntl
import os
import resource
import unittest

from tests.tables.tables_support import Scratch, is_complete_table, run

REPORT_79 = "\r\nCalled from __DBSDF(0)  \r\nCalled from CITEWALK(79)  "


def sanitized():
    with open(os.environ.get("CITEWALK_BINARY", ""), "rb") as f:
        return b"__asan_init" in f.read()


class FaultsTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()

    def tearDown(self):
        self.scratch.close()

    def held(self, name):
        """Holds the file with an exclusive lock, as another program."""
        handle = open(self.scratch.file(name), "ab")
        fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
        self.addCleanup(handle.close)

    def give_to_nobody(self, *names):
        for name in ("",) + names:
            os.chown(self.scratch.file(name), 65534, 65534)

    def assert_tables_complete(self, *names):
        for name in names:
            self.assertTrue(is_complete_table(self.scratch.read(name)), name)

    def test_missing_list_quit_ends_with_the_report_and_keeps_the_tables(self):
        result = run(self.scratch, b"0\rq")
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.decode().endswith(
            "\r\nError SDF/1001  Open error: list.txt (DOS Error 2)" + REPORT_79), result.stderr)
        self.assertEqual(len(self.scratch.read("cited.dbf")), 67)
        self.assertEqual(len(self.scratch.read("temp.dbf")), 181)
        self.assert_tables_complete("data.dbf", "citing.dbf", "cited.dbf", "temp.dbf")

    def test_missing_list_retry_then_default_goes_on_with_an_empty_cited_table(self):
        result = run(self.scratch, b"0\rrd")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.decode().count("Open error: list.txt"), 2)
        self.assertEqual(len(self.scratch.read("cited.dbf")), 67)
        self.assertFalse(self.scratch.exists("data.dbf"))

    def test_a_list_that_cannot_be_read_is_reported_not_skipped(self):
        cases = [("held by another program", 32), ("without read permission", 5)]
        for name, code in cases:
            with self.subTest(name):
                self.scratch.close()
                self.scratch = Scratch()
                self.scratch.write("list.txt", b"1234567\r\n")
                if code == 32:
                    self.held("list.txt")
                    result = run(self.scratch, b"0\r")
                else:
                    os.chmod(self.scratch.file("list.txt"), 0)
                    self.give_to_nobody()
                    result = run(self.scratch, b"0\r", as_nobody=True)
                self.assertEqual(result.returncode, 1)
                self.assertTrue(result.stderr.decode().endswith(
                    "\r\nError SDF/1001  Open error: list.txt (DOS Error %d)" % code + REPORT_79),
                    result.stderr)
                self.assert_tables_complete("cited.dbf")

    def test_read_only_directory_create_error_then_default(self):
        self.scratch.write("list.txt", b"1\r\n")
        self.give_to_nobody("list.txt")
        os.chmod(self.scratch.path, 0o555)
        result = run(self.scratch, b"0\rd", as_nobody=True)
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1)
        self.assertIn("Error DBFNTX/1004  Create error: temp.dbf", err)
        self.assertIn("(DOS Error 5)", err)
        # "Default" leaves area 1 without a table: the append fails next.
        self.assertTrue(err.endswith(
            "\r\nError DBCMD/2001  Workarea not in use: DBAPPEND\r\n"
            "Called from DBAPPEND(0)  \r\nCalled from CITEWALK(40)  "), err)

    def test_a_table_held_by_another_program_cannot_be_created(self):
        # The directory is read-only, so the old temp.dbf cannot be deleted.
        self.scratch.write("list.txt", b"1\r\n")
        self.scratch.write("temp.dbf", b"")
        self.give_to_nobody("list.txt", "temp.dbf")
        self.held("temp.dbf")
        os.chmod(self.scratch.path, 0o555)
        result = run(self.scratch, b"0\r", as_nobody=True)
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.decode().endswith(
            "\r\nError DBFNTX/1004  Create error: temp.dbf (DOS Error 32)\r\n"
            "Called from __DBCREATE(0)  \r\nCalled from CITEWALK(39)  "), result.stderr)
        self.assertEqual(self.scratch.read("temp.dbf"), b"")

    def test_full_disk_is_a_write_error(self):
        self.scratch.write("list.txt", b"".join(b"%07d\r\n" % i for i in range(10000)))
        result = run(self.scratch, b"0\r", file_size_limit=64 * 1024)
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.decode().endswith(
            "\r\nError DBFNTX/1011  Write error: cited.dbf (DOS Error 112)" + REPORT_79),
            result.stderr)
        self.assertTrue(self.scratch.exists("data.dbf"))

    def test_a_huge_line_is_never_held_in_memory(self):
        # Without a fork of this process (no pre-exec hook), the peak size
        # counted for the child is that of citewalk alone.
        block = b"x" * (1 << 20)
        self.scratch.write("list.txt", b"1234567\r\n", *([block] * 64), b"\r\n7654321\r\n")
        result = run(self.scratch, b"0\r")
        self.assertEqual(result.returncode, 0, result.stderr)
        cited = self.scratch.read("cited.dbf")
        self.assertEqual(cited[66:],
                         b" 1234567         " + b"x" * 15 + b" 7654321        \x1a")
        if not sanitized():
            peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            self.assertLess(peak_kib, 16 * 1024)


if __name__ == "__main__":
    unittest.main()

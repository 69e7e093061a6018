"""Faults in every phase of a real run: files missing, unreadable, read-only,
held by another program, and a full disk. Each case answers the alert box
through standard input as a user would, then checks the exit status, the
report and every file left behind; every table must stay readable.

Some faults are met later than they happen, with the run stopped at an
earlier alert box meanwhile (a missing list.txt): the test changes the
working directory while the box waits, as another program would."""
import os
import unittest

from reliability_support import (Holder, Run, Scratch, all_table_problems, pn_url, ref_url,
                                 results_page, run)

PAGE = results_page(b"5123456", b"2", [b"7,654,321", b"7012345"])
URLS = "\r\n" + pn_url("7654321") + "\r\n" + pn_url("7012345") + "\r\n\x1a"
LIST = b"1234567\r\n"


def called_from(*levels):
    return "".join("\r\nCalled from %s(%d)  " % level for level in levels)


class FaultCase(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()

    def need_root(self):
        """Runs as the unprivileged user need root to start them."""
        if os.geteuid() != 0:
            self.skipTest("needs root to run citewalk as another user")

    def tearDown(self):
        self.scratch.close()

    def fresh(self, **options):
        self.scratch.close()
        self.scratch = Scratch(**options)
        return self.scratch

    def assert_tables_readable(self):
        self.assertEqual(all_table_problems(self.scratch), [])

    def assert_finished(self, result, list0=URLS.encode("latin-1")):
        """A run that went to its end with page 1 = PAGE."""
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(self.scratch.read("list0.txt"), list0)
        self.assertEqual(self.scratch.read("list2.txt"), list0[2:])
        self.assertFalse(self.scratch.exists("data.dbf"))
        self.assert_tables_readable()

    def stall_at_missing_list(self, keys=b"1\r", **options):
        """Starts a run that stops at the box for the missing list.txt."""
        started = Run(self.scratch, keys, **options)
        self.addCleanup(started.finish)
        self.assertTrue(started.wait_for_error_text("Open error: list.txt"), started.report)
        self.assertTrue(started.wait_for_error_text("[Default]"), started.report)
        return started


class MissingFileTest(FaultCase):
    def test_missing_page_file_gives_an_empty_text_page_and_no_rows(self):
        self.scratch.write("list.txt", LIST)
        result = run(self.scratch, b"1\r")
        self.assertEqual(result.process.returncode, 0)
        self.assertEqual(result.report, "")
        self.assertEqual(self.scratch.read("p1.txt"), b"")
        self.assertEqual(self.scratch.read("list0.txt"), b"\r\n\x1a")
        self.assert_tables_readable()

    def test_missing_list_each_choice(self):
        report = ("\r\nError SDF/1001  Open error: list.txt (DOS Error 2)" +
                  called_from(("__DBSDF", 0), ("CITEWALK", 79)))
        for keys, status, cited in [(b"q", 1, 0), (b"d", 0, 0), (b"r", 0, 1)]:
            with self.subTest(keys):
                self.fresh()
                self.scratch.write("p1.htm", PAGE)
                started = self.stall_at_missing_list()
                if keys == b"r":
                    self.scratch.write("list.txt", LIST)  # it appears meanwhile
                started.send(keys)
                self.assertEqual(started.finish(), status, started.report)
                if status == 1:
                    self.assertTrue(started.report.endswith(report), started.report)
                    self.assertTrue(self.scratch.exists("data.dbf"))
                else:
                    self.assert_finished(started)
                self.assertEqual(len(self.scratch.read("cited.dbf")), 67 + 16 * cited)
                self.assert_tables_readable()

    def test_text_page_gone_before_its_analysis_then_retry(self):
        self.scratch.write("p1.htm", PAGE)
        started = self.stall_at_missing_list()
        os.remove(self.scratch.file("p1.txt"))
        started.send(b"d")
        self.assertTrue(started.wait_for_error_text("Open error: p1.txt\n(DOS Error 2)"))
        self.assertTrue(started.wait_for_error_text("[Default]"))
        self.scratch.write("p1.txt", PAGE.replace(b"\n", b"\r\n"))
        started.send(b"r")
        self.assertEqual(started.finish(), 0, started.report)
        self.assert_finished(started)


class UnreadableFileTest(FaultCase):
    """The run as the unprivileged user, so that a permission really is refused."""

    def setUp(self):
        super().setUp()
        self.need_root()

    def test_page_file_without_read_permission_is_lost_quietly(self):
        # Nothing in the conversion reports a page it cannot read: the text
        # page is empty and the page gives no rows, without a word.
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", PAGE)
        os.chmod(self.scratch.file("p1.htm"), 0)
        self.scratch.give_to_nobody()
        result = run(self.scratch, b"1\r", as_nobody=True)
        self.assertEqual(result.process.returncode, 0)
        self.assertEqual(result.report, "")
        self.assertEqual(self.scratch.read("p1.txt"), b"")
        self.assertEqual(self.scratch.read("list0.txt"), b"\r\n\x1a")

    def test_unreadable_list_and_text_page_are_reported_and_retried(self):
        for name in ["list.txt", "p1.txt"]:
            with self.subTest(name):
                self.fresh()
                self.scratch.write("p1.htm", PAGE)
                self.scratch.give_to_nobody()
                started = self.stall_at_missing_list(as_nobody=True)
                self.scratch.write("list.txt", LIST)
                os.chown(self.scratch.file("list.txt"), 65534, 65534)
                os.chmod(self.scratch.file(name), 0)
                started.send(b"r" if name == "list.txt" else b"d")
                self.assertTrue(started.wait_for_error_text(
                    "Open error: %s\n(DOS Error 5)" % name), started.report)
                self.assertTrue(started.wait_for_error_text("[Default]"))
                os.chmod(self.scratch.file(name), 0o644)
                started.send(b"r")
                self.assertEqual(started.finish(), 0, started.report)
                self.assert_finished(started)


class ReadOnlyTest(FaultCase):
    def setUp(self):
        super().setUp()
        self.need_root()

    def test_read_only_directory_from_the_start(self):
        # The old text page cannot be replaced (quietly), then the structure
        # table cannot be created: reported; Retry once the directory is
        # writable again goes on with the old text page.
        old_page = results_page(b"4444444", b"1", [b"4000000"]).replace(b"\n", b"\r\n")
        for keys in [b"q", b"r"]:
            with self.subTest(keys):
                self.fresh()
                self.scratch.write("list.txt", LIST)
                self.scratch.write("p1.htm", PAGE)
                self.scratch.write("p1.txt", old_page)
                os.chmod(self.scratch.file("p1.txt"), 0o444)
                self.scratch.give_to_nobody()
                os.chmod(self.scratch.path, 0o555)
                started = Run(self.scratch, b"1\r", as_nobody=True)
                self.assertTrue(started.wait_for_error_text(
                    "Create error: temp.dbf\n(DOS Error 5)\n[Quit] [Retry] [Default]"),
                    started.report)
                if keys == b"r":
                    os.chmod(self.scratch.path, 0o755)
                started.send(keys)
                status = started.finish()
                self.assertEqual(self.scratch.read("p1.txt"), old_page)
                if keys == b"q":
                    self.assertEqual(status, 1)
                    self.assertTrue(started.report.endswith(
                        "\r\nError DBFNTX/1004  Create error: temp.dbf (DOS Error 5)" +
                        called_from(("__DBCREATE", 0), ("CITEWALK", 39))), started.report)
                    self.assertEqual(sorted(os.listdir(self.scratch.path)),
                                     ["list.txt", "p1.htm", "p1.txt"])
                else:
                    self.assert_finished(
                        started, ("\r\n" + ref_url("4444444") + "\r\n\x1a").encode())

    def test_directory_read_only_before_the_url_list(self):
        # An old read-only list0.txt that can be neither deleted nor cut.
        for keys in [b"d", b"r"]:
            with self.subTest(keys):
                self.fresh()
                self.scratch.write("p1.htm", PAGE)
                self.scratch.write("list0.txt", b"old list")
                os.chmod(self.scratch.file("list0.txt"), 0o444)
                self.scratch.give_to_nobody()
                started = self.stall_at_missing_list(as_nobody=True)
                os.chmod(self.scratch.path, 0o555)
                started.send(b"d")
                self.assertTrue(started.wait_for_error_text(
                    "Error TERM/2013  Create error: list0.txt\n(DOS Error 5)\n"
                    "[Quit] [Retry] [Default]"), started.report)
                if keys == b"r":
                    os.chmod(self.scratch.file("list0.txt"), 0o644)
                started.send(keys)
                self.assertEqual(started.finish(), 0, started.report)
                self.assertIn(pn_url("7012345").encode(), bytes(started.out))
                self.assertEqual(self.scratch.read("list0.txt"),
                                 URLS.encode() if keys == b"r" else b"old list")
                # In the read-only directory list2.txt cannot be made and
                # data.dbf cannot be deleted; neither is reported.
                self.assertFalse(self.scratch.exists("list2.txt"))
                self.assertTrue(self.scratch.exists("data.dbf"))
                self.assert_tables_readable()


class HeldFileTest(FaultCase):
    """Another program holds a file with an exclusive lock."""

    def hold(self, name, content=b""):
        if not self.scratch.exists(name):
            self.scratch.write(name, content)
        holder = Holder(self.scratch.file(name))
        self.addCleanup(holder.release)
        return holder

    def test_held_table_list_or_url_list_then_retry_after_release(self):
        cases = [
            ("temp.dbf", "Error DBFNTX/1004  Create error: temp.dbf"),
            ("data.dbf", "Error DBFNTX/1004  Create error: data.dbf"),
            ("citing.dbf", "Error DBFNTX/1004  Create error: citing.dbf"),
            ("cited.dbf", "Error DBFNTX/1004  Create error: cited.dbf"),
            ("list.txt", "Error SDF/1001  Open error: list.txt"),
            ("list0.txt", "Error TERM/2013  Create error: list0.txt"),
        ]
        for name, message in cases:
            with self.subTest(name):
                self.fresh()
                self.scratch.write("list.txt", LIST)
                self.scratch.write("p1.htm", PAGE)
                holder = self.hold(name, b"held bytes")
                started = Run(self.scratch, b"1\r")
                self.assertTrue(started.wait_for_error_text(
                    message + "\n(DOS Error 32)\n[Quit] [Retry] [Default]"), started.report)
                self.assertEqual(self.scratch.read(name),
                                 LIST if name == "list.txt" else b"held bytes")
                holder.release()
                started.send(b"r")
                self.assertEqual(started.finish(), 0, started.report)
                self.assert_finished(started)
                self.assertEqual(len(self.scratch.read("cited.dbf")), 67 + 16)

    def test_held_table_then_quit_keeps_what_was_made(self):
        self.scratch.write("list.txt", LIST)
        self.hold("citing.dbf", b"held bytes")
        result = run(self.scratch, b"0\rq")
        self.assertEqual(result.process.returncode, 1)
        self.assertTrue(result.report.endswith(
            "Create error: citing.dbf (DOS Error 32)" +
            called_from(("__DBCREATE", 0), ("CITEWALK", 65))), result.report)
        self.assertEqual(self.scratch.read("citing.dbf"), b"held bytes")
        self.assertEqual(len(self.scratch.read("data.dbf")), 67)
        problems = all_table_problems(self.scratch)
        for name in ["temp.dbf", "data.dbf"]:  # citing.dbf is the holder's file
            self.assertEqual([p for p in problems if name in p], [], name)

    def test_held_page_file_is_lost_quietly(self):
        # The conversion cannot open the page and writes an empty text page.
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", PAGE)
        self.hold("p1.htm")
        result = run(self.scratch, b"1\r")
        self.assertEqual(result.process.returncode, 0)
        self.assertEqual(result.report, "")
        self.assertEqual(self.scratch.read("p1.txt"), b"")
        self.assertEqual(self.scratch.read("list0.txt"), b"\r\n\x1a")

    def test_held_text_page_is_reported_at_its_analysis(self):
        # The conversion cannot replace it (quietly); the analysis cannot
        # read it (reported); after the release Retry reads the old page.
        old_page = PAGE.replace(b"\n", b"\r\n")
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", b"new page")
        holder = self.hold("p1.txt", old_page)
        started = Run(self.scratch, b"1\r")
        self.assertTrue(started.wait_for_error_text(
            "Error SDF/1001  Open error: p1.txt\n(DOS Error 32)\n[Quit] [Retry] [Default]"),
            started.report)
        holder.release()
        started.send(b"r")
        self.assertEqual(started.finish(), 0, started.report)
        self.assertEqual(self.scratch.read("p1.txt"), old_page)
        self.assert_finished(started)

    def test_held_url_list_then_default_goes_to_the_console_only(self):
        # The finishing cannot read the held list either: list2.txt is empty.
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", PAGE)
        self.hold("list0.txt", b"held bytes")
        result = run(self.scratch, b"1\rd")
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(bytes(result.out).split(b"processed? ", 1)[1], URLS[:-1].encode())
        self.assertEqual(self.scratch.read("list0.txt"), b"held bytes")
        self.assertEqual(self.scratch.read("list2.txt"), b"")
        self.assertFalse(self.scratch.exists("data.dbf"))
        self.assert_tables_readable()

    def test_held_finished_list_keeps_its_old_content_quietly(self):
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", PAGE)
        self.hold("list2.txt", b"old finished list")
        result = run(self.scratch, b"1\r")
        self.assertEqual(result.process.returncode, 0)
        self.assertEqual(result.report, "")
        self.assertEqual(self.scratch.read("list0.txt"), URLS.encode())
        self.assertEqual(self.scratch.read("list2.txt"), b"old finished list")
        self.assert_tables_readable()


class FullDiskTest(FaultCase):
    """A small tmpfs as the working directory (root only), or a file-size
    limit that makes every write past it fail."""

    def on_small_disk(self, size):
        scratch = self.fresh(tmpfs_bytes=size)
        if not scratch.mounted:
            self.skipTest("cannot mount a tmpfs here (needs root)")
        return scratch

    def assert_write_error_quit(self, result, name, statement=None, levels=()):
        """Quit at the write error on `name`; raised in `statement` when given
        (a table may hold records back until it is closed)."""
        self.assertEqual(result.process.returncode, 1)
        message = "\r\nError DBFNTX/1011  Write error: %s (DOS Error 112)" % name
        if statement is None:
            self.assertIn(message + "\r\nCalled from ", result.report)
        else:
            self.assertTrue(result.report.endswith(
                message + called_from(*levels, ("CITEWALK", statement))), result.report)
        self.assertIn("(DOS Error 112)\r\n[Quit]\r\n", result.report)  # only Quit offered
        self.assertTrue(self.scratch.exists("data.dbf"))
        self.assert_tables_readable()

    def test_list_load_fills_the_disk(self):
        self.on_small_disk(512 * 1024)
        self.scratch.write("list.txt", b"".join(b"%07d\r\n" % i for i in range(40000)))
        result = run(self.scratch, b"0\r")
        self.assert_write_error_quit(result, "cited.dbf", 79, [("__DBSDF", 0)])
        self.assertGreater(len(self.scratch.read("cited.dbf")), 67)  # the rows that fit stay

    def test_page_load_fills_the_disk(self):
        self.on_small_disk(1024 * 1024)
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", b"x\n" * 3000)
        result = run(self.scratch, b"1\r")
        self.assert_write_error_quit(result, "data.dbf")

    def test_text_page_cut_by_the_full_disk_goes_unnoticed_until_the_tables(self):
        # The conversion's failed writes are not reported: the text page is
        # cut; the first table write then meets the full disk.
        self.on_small_disk(256 * 1024)
        self.scratch.write("p1.htm", b"y" * (200 * 1024))
        result = run(self.scratch, b"1\r")
        self.assertEqual(result.process.returncode, 1)
        self.assertLess(len(self.scratch.read("p1.txt")), 200 * 1024)
        self.assertIn("Error DBFNTX/", result.report)
        self.assertIn("(DOS Error 112)", result.report)
        self.assert_tables_readable()

    def test_file_size_limit_cuts_the_url_lists_quietly(self):
        # Failed writes to list0.txt and list2.txt are not reported: the run
        # ends normally with both lists cut at the limit.
        numbers = [b"%07d" % (6000000 + n) for n in range(30)]
        pages = 30
        for page in range(1, pages + 1):
            self.scratch.write("p%d.htm" % page, results_page(b"5%06d" % page, b"30", numbers))
        self.scratch.write("list.txt", LIST)
        limit = 128 * 1024
        result = run(self.scratch, b"%d\r" % pages, file_size_limit=limit)
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(result.report, "")
        self.assertEqual(bytes(result.out).count(b"\r\nhttp://"), pages * 30)
        self.assertEqual(len(self.scratch.read("list0.txt")), limit)
        self.assertNotEqual(self.scratch.read("list0.txt")[-1:], b"\x1a")
        self.assertEqual(len(self.scratch.read("list2.txt")), limit - 2)
        self.assert_tables_readable()
        self.assertEqual(len(self.scratch.read("citing.dbf")), 130 + 34 * pages * 30 + 1)

    def test_file_size_limit_on_a_table_is_a_write_error(self):
        self.scratch.write("list.txt", b"".join(b"%07d\r\n" % i for i in range(10000)))
        result = run(self.scratch, b"0\r", file_size_limit=64 * 1024 + 5)
        self.assert_write_error_quit(result, "cited.dbf", 79, [("__DBSDF", 0)])


if __name__ == "__main__":
    unittest.main()

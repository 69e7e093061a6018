"""Faults in every phase of a real run: files missing, unreadable, read-only,
held by another program, and a full disk. Each case answers the alert box
through standard input as a user would, then checks the exit status, the
report and every file left behind; every table must stay readable.

Some faults are met later than they happen, with the run stopped at an
earlier alert box meanwhile (a missing list.txt): the test changes the
working directory while the box waits, as another program would."""
import os
import re
import resource
import unittest

from tests.reliability.reliability_support import (Holder, Injector, Run, Scratch, all_table_problems, pn_url, ref_url,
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

    def test_unreadable_page_file_is_reported_each_choice(self):
        # A page file that exists but cannot be read (no permission, a FIFO
        # without a writer, a directory) is the conversion's open error.
        report = ("\r\nError BASE/1001  Open error: p1.htm (DOS Error 5)" +
                  called_from(("FOPEN", 0), ("CITEWALK", 17)))
        for kind, keys in [("no permission", b"r"), ("FIFO", b"d"), ("directory", b"q")]:
            with self.subTest(kind):
                self.fresh()
                self.scratch.write("list.txt", LIST)
                if kind == "FIFO":
                    os.mkfifo(self.scratch.file("p1.htm"))
                elif kind == "directory":
                    os.mkdir(self.scratch.file("p1.htm"))
                else:
                    self.scratch.write("p1.htm", PAGE)
                    os.chmod(self.scratch.file("p1.htm"), 0)
                self.scratch.give_to_nobody()
                started = Run(self.scratch, b"1\r", as_nobody=True)
                self.assertTrue(started.wait_for_error_text(
                    "Error BASE/1001  Open error: p1.htm\n(DOS Error 5)\n"
                    "[Quit] [Retry] [Default]"), started.report)
                if keys == b"r":
                    os.chmod(self.scratch.file("p1.htm"), 0o644)
                started.send(keys)
                status = started.finish(timeout=20)
                if keys == b"q":
                    self.assertEqual(status, 1)
                    self.assertTrue(started.report.endswith(report), started.report)
                    self.assertEqual(sorted(os.listdir(self.scratch.path)), ["list.txt", "p1.htm"])
                elif keys == b"d":
                    self.assertEqual(status, 0, started.report)
                    self.assertEqual(self.scratch.read("p1.txt"), b"")
                    self.assert_finished(started, b"\r\n\x1a")
                else:
                    self.assert_finished(started)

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
        # The old text page cannot be replaced, then the structure table
        # cannot be created: both reported; Retry once the directory is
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
                # The old text page can be neither deleted nor cut: reported;
                # "Default" goes on without it.
                started = Run(self.scratch, b"1\r", as_nobody=True)
                self.assertTrue(started.wait_for_error_text(
                    "Error BASE/1004  Create error: p1.txt\n(DOS Error 5)\n"
                    "[Quit] [Retry] [Default]"), started.report)
                started.send(b"d")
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
                self.assertTrue(started.wait_for_error_text(
                    "Error BASE/1004  Create error: list2.txt\n(DOS Error 5)\n"
                    "[Quit] [Retry] [Default]"), started.report)
                started.send(b"d")
                self.assertEqual(started.finish(), 0, started.report)
                self.assertIn(pn_url("7012345").encode(), bytes(started.out))
                self.assertEqual(self.scratch.read("list0.txt"),
                                 URLS.encode() if keys == b"r" else b"old list")
                # In the read-only directory list2.txt cannot be made
                # (reported, "Default" taken) and data.dbf cannot be deleted
                # (not reported: nothing is lost).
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
            ("p1.htm", "Error BASE/1001  Open error: p1.htm"),
            ("p1.txt", "Error BASE/1004  Create error: p1.txt"),
            ("list2.txt", "Error BASE/1004  Create error: list2.txt"),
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
                                 {"list.txt": LIST, "p1.htm": PAGE}.get(name, b"held bytes"))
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

    def test_held_text_page_default_then_reported_at_its_analysis(self):
        # The conversion cannot replace it ("Default" taken); the analysis
        # cannot read it either; after the release Retry reads the old page.
        old_page = PAGE.replace(b"\n", b"\r\n")
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", b"new page")
        holder = self.hold("p1.txt", old_page)
        started = Run(self.scratch, b"1\r")
        self.assertTrue(started.wait_for_error_text(
            "Error BASE/1004  Create error: p1.txt\n(DOS Error 32)\n[Quit] [Retry] [Default]"),
            started.report)
        started.send(b"d")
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

    def test_page_load_fills_the_disk_at_the_load(self):
        # The line table holds its records in memory, yet the full disk
        # shows where they are loaded, as if each had been written there.
        self.on_small_disk(1024 * 1024)
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", b"x\n" * 3000)
        result = run(self.scratch, b"1\r")
        self.assert_write_error_quit(result, "data.dbf", 88, [("__DBSDF", 0)])

    def test_room_a_smaller_page_gives_back_is_there_for_the_url_list(self):
        # On a nearly full disk the line table gives back the room that a
        # smaller page no longer needs, as a pack does: here the URL list
        # fits only into room that page 1's many lines took and page 2 gave
        # back.
        long_server = {"CITEWALK_SEARCH_SERVER": "http://search.test/" + "s" * 1500}
        numbers = [b"%07d" % (6000000 + n) for n in range(375)]
        inputs = {"p1.htm": b"x\n" * 3000, "list.txt": LIST,
                  "p2.htm": results_page(b"5000002", b"375", numbers)}
        for name, content in inputs.items():
            self.scratch.write(name, content)
        normal = run(self.scratch, b"2\r", env=long_server)
        self.assertEqual(normal.process.returncode, 0, normal.report)
        list0 = self.scratch.read("list0.txt")
        self.on_small_disk(8 << 20)
        for name, content in inputs.items():
            self.scratch.write(name, content)
        page1_table = 67 + 1000 * 3000 + 1
        room = page1_table + (512 << 10)
        self.assertLess(room, page1_table + 2 * len(list0))  # too little without the give-back
        disk = os.statvfs(self.scratch.path)
        self.scratch.write("filler", b"f" * (disk.f_bavail * disk.f_frsize - room))
        result = run(self.scratch, b"2\r", env=long_server)
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(self.scratch.read("list0.txt"), list0)
        self.assert_tables_readable()

    def test_text_page_write_error_then_retry_when_there_is_room(self):
        # The conversion's short write is reported at the write; once there
        # is room again Retry writes what the page is still missing.
        page = b"y" * (200 * 1024)
        for keys in [b"q", b"r"]:
            with self.subTest(keys):
                self.on_small_disk(512 * 1024)
                self.scratch.write("list.txt", LIST)
                self.scratch.write("p1.htm", page)
                self.scratch.write("filler", b"f" * (200 * 1024))
                started = Run(self.scratch, b"1\r")
                self.assertTrue(started.wait_for_error_text(
                    "Error BASE/1011  Write error: p1.txt\n(DOS Error 112)\n[Quit] [Retry]"),
                    started.report)
                os.remove(self.scratch.file("filler"))
                started.send(keys)
                status = started.finish()
                if keys == b"q":
                    self.assertEqual(status, 1)
                    self.assertTrue(started.report.endswith(
                        "\r\nError BASE/1011  Write error: p1.txt (DOS Error 112)" +
                        called_from(("FWRITE", 0), ("CITEWALK", 30))), started.report)
                    self.assertLess(len(self.scratch.read("p1.txt")), len(page))
                    self.assertFalse(self.scratch.exists("temp.dbf"))
                else:
                    self.assertEqual(status, 0, started.report)
                    self.assertEqual(self.scratch.read("p1.txt"), page)
                    self.assert_finished(started, b"\r\n\x1a")

    def url_list_pages(self, pages=30):
        numbers = [b"%07d" % (6000000 + n) for n in range(30)]
        for page in range(1, pages + 1):
            self.scratch.write("p%d.htm" % page, results_page(b"5%06d" % page, b"30", numbers))
        self.scratch.write("list.txt", LIST)
        return b"%d\r" % pages

    def test_file_size_limit_on_the_url_list_then_retry_with_the_limit_raised(self):
        # The first file past the limit is list0.txt: its write error is
        # reported at the line that met it; Retry, once the limit is raised,
        # writes what the list is still missing.
        limit = 128 * 1024
        for keys in [b"q", b"r"]:
            with self.subTest(keys):
                self.fresh()
                answer = self.url_list_pages()
                started = Run(self.scratch, answer, file_size_limit=limit)
                self.assertTrue(started.wait_for_error_text(
                    "Error TERM/2014  Write error: list0.txt\n(DOS Error 112)\n[Quit] [Retry]"),
                    started.report)
                if keys == b"r":
                    resource.prlimit(started.process.pid, resource.RLIMIT_FSIZE,
                                     (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
                started.send(keys)
                status = started.finish()
                list0 = self.scratch.read("list0.txt")
                if keys == b"q":
                    self.assertEqual(status, 1)
                    self.assertTrue(started.report.endswith(
                        "\r\nError TERM/2014  Write error: list0.txt (DOS Error 112)" +
                        called_from(("QOUT", 0), ("CITEWALK", 156))), started.report)
                    self.assertLessEqual(len(list0), limit)
                    self.assertFalse(self.scratch.exists("list2.txt"))
                    self.assertTrue(self.scratch.exists("data.dbf"))
                    self.assert_tables_readable()
                else:
                    self.assertEqual(status, 0, started.report)
                    self.assertEqual(list0.count(b"\r\nhttp://"), 30 * 30)
                    self.assertGreater(len(list0), limit)
                    self.assert_finished(started, list0)
                    self.assertTrue(list0.endswith(b"\r\n\x1a"))

    def test_file_size_limit_in_every_phase_names_the_first_file_it_cuts(self):
        # A normal run gives the size each file reaches (data.dbf: the
        # largest page it holds). Under a limit just below one of them the
        # run must report the first file, in the order the run writes them,
        # that outgrows the limit, end with status 1 and leave every table
        # readable; at the largest size it runs through unchanged.
        long_server = {"CITEWALK_SEARCH_SERVER": "http://search.test/" + "s" * 1500}
        order = ["p1.txt", "p2.txt", "p3.txt", "temp.dbf", "cited.dbf", "data.dbf",
                 "citing.dbf", "list0.txt", "list2.txt"]
        answer = self.url_list_pages(3)
        self.scratch.write("p1.htm", self.scratch.read("p1.htm") + b"<!-- %s -->" % (b"-" * 9000))
        normal = run(self.scratch, answer, env=long_server)
        self.assertEqual(normal.process.returncode, 0, normal.report)
        reached = {name: len(self.scratch.read(name)) for name in order if name != "data.dbf"}
        reached["data.dbf"] = max(67 + 1000 * self.scratch.read("p%d.txt" % n).count(b"\r\n") + 1
                                  for n in range(1, 4))
        files = {name: self.scratch.read(name) for name in reached if name != "data.dbf"}
        self.assertLess(reached["data.dbf"], reached["list0.txt"])
        for limit in sorted({size - 1 for size in reached.values()} | {max(reached.values())}):
            with self.subTest(limit=limit):
                for name in os.listdir(self.scratch.path):
                    if not name.endswith(".htm") and name != "list.txt":
                        os.remove(self.scratch.file(name))
                result = run(self.scratch, answer, env=long_server, file_size_limit=limit)
                cut = [name for name in order if reached[name] > limit]
                self.assert_tables_readable()
                if not cut:
                    self.assertEqual(result.process.returncode, 0, result.report)
                    for name, content in files.items():
                        self.assertEqual(self.scratch.read(name), content, name)
                    continue
                self.assertEqual(result.process.returncode, 1, result.report)
                first = result.report.split("\r\n")[1]
                self.assertRegex(first, r"^Error \S+  Write error: %s$" % cut[0].replace(".", r"\."))

    def test_small_disks_never_end_with_status_0_and_a_file_cut_short(self):
        # Disks with growing room left, each full somewhere in the run: the
        # report names a file that the run could not write in full, every
        # table stays readable, and a run that ends with status 0 has
        # written every file as a run on a large disk does.
        long_server = {"CITEWALK_SEARCH_SERVER": "http://search.test/" + "s" * 1500}
        answer = self.url_list_pages(3)
        normal = run(self.scratch, answer, env=long_server)
        self.assertEqual(normal.process.returncode, 0, normal.report)
        files = {name: self.scratch.read(name) for name in os.listdir(self.scratch.path)}
        for kib in [4, 8, 16, 32, 64, 128, 192, 256, 384, 1024]:
            with self.subTest(kib=kib):
                self.on_small_disk(2 << 20)
                for name, content in files.items():
                    if name.endswith(".htm") or name == "list.txt":
                        self.scratch.write(name, content)
                disk = os.statvfs(self.scratch.path)
                self.scratch.write("filler", b"f" * (disk.f_bavail * disk.f_frsize - kib * 1024))
                result = run(self.scratch, answer, env=long_server)
                self.assert_tables_readable()
                if result.process.returncode == 0:
                    for name, content in files.items():
                        self.assertEqual(self.scratch.read(name), content, name)
                    continue
                self.assertEqual(result.process.returncode, 1, result.report)
                found = re.match(r"\r\nError \S+  (?:Write|Create) error: (\S+)\r\n"
                                 r"\(DOS Error 112\)", result.report)
                self.assertIsNotNone(found, result.report)
                name = found.group(1)
                if not name.endswith(".dbf"):
                    self.assertLess(len(self.scratch.read(name)), len(files[name]), name)

    def test_file_size_limit_on_a_table_is_a_write_error(self):
        self.scratch.write("list.txt", b"".join(b"%07d\r\n" % i for i in range(10000)))
        result = run(self.scratch, b"0\r", file_size_limit=64 * 1024 + 5)
        self.assert_write_error_quit(result, "cited.dbf", 79, [("__DBSDF", 0)])


class InjectedFaultTest(FaultCase):
    """Single system calls failed on purpose (Injector), one failure point
    after another, where neither a full disk nor a size limit reaches."""

    def setUp(self):
        super().setUp()
        if not Injector.works():
            self.skipTest("strace cannot trace here")
        self.injector = Injector()
        self.addCleanup(self.injector.close)

    def sample_inputs(self):
        self.scratch.write("list.txt", LIST)
        self.scratch.write("p1.htm", PAGE)

    def test_every_failed_write_or_cut_of_the_structure_table_leaves_every_table_sound(self):
        # temp.dbf is written, packed twice (statements 51 and 60) and closed
        # during the set-up. Each failure point in turn: Quit at the write
        # error leaves every table sound; past the last point the run ends
        # as a clean one does.
        for calls, error in [("pwrite64", "ENOSPC"), ("pwrite64", "EIO"), ("ftruncate", "EIO")]:
            when = 0
            while True:
                when += 1
                with self.subTest(calls=calls, error=error, when=when):
                    self.fresh()
                    self.sample_inputs()
                    wrapper = self.injector.wrapper(calls, error, str(when),
                                                    path=self.scratch.file("temp.dbf"))
                    result = run(self.scratch, b"1\rq", wrapper=wrapper)
                    self.assert_tables_readable()
                    if self.injector.injected() == 0:
                        self.assert_finished(result)
                        self.assertGreater(when, 1)
                        break
                    self.assertEqual(result.process.returncode, 1, result.report)
                    self.assertIn("Error DBFNTX/1011  Write error: temp.dbf (DOS Error ",
                                  result.report)
                self.assertLess(when, 100)

    def test_interrupted_cuts_and_reservations_are_made_again(self):
        # Every cut and every reservation of every table is interrupted
        # once: the run ends as a clean one does.
        for calls in ["ftruncate", "fallocate"]:
            with self.subTest(calls):
                self.fresh()
                self.sample_inputs()
                wrapper = self.injector.wrapper(calls, "EINTR", "1+2")
                result = run(self.scratch, b"1\r", wrapper=wrapper)
                self.assertGreater(self.injector.injected(), 0)
                self.assert_finished(result)


if __name__ == "__main__":
    unittest.main()

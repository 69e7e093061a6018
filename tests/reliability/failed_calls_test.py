"""Calls that fail under a sample run, one at a time: every read of a file
(EIO), every close of a written file (EIO), standard output on a full disk
and on /dev/full, NUL streams where an answer is awaited, and files that
another program holds with a POSIX record lock.

Every case holds the run to its promise: exit status 0 only with the clean
run's output, every table left sound, and no run alive past its deadline.
The failing calls come from a small preloaded library that the test builds
from fail_call_shim.c; it is never part of citewalk."""
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import fcntl
import unittest

from tests.reliability.reliability_support import (BINARY, SERVER, Run, Scratch,
                                                   all_table_problems, run, sanitized)

SOURCE_DIR = os.environ.get("CITEWALK_SOURCE_DIR", os.getcwd())
SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample")
PAGES = 7
OUTPUTS = ["list0.txt", "list2.txt"] + ["p%d.txt" % n for n in range(1, PAGES + 1)]
DEADLINE = 60


def build_shim(into):
    """The preload library, or None when no C compiler is there."""
    compiler = shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        return None
    library = os.path.join(into, "fail_call_shim.so")
    subprocess.run([compiler, "-shared", "-fPIC", "-O1", "-o", library,
                    os.path.join(SOURCE_DIR, "tests", "reliability", "fail_call_shim.c"), "-ldl"],
                   check=True)
    return library


def sample(scratch):
    for name in os.listdir(SAMPLE):
        shutil.copy(os.path.join(SAMPLE, name), scratch.file(name))


def outputs(scratch, result):
    files = {name: scratch.read(name) if scratch.exists(name) else None for name in OUTPUTS}
    return files, bytes(result.out)


class PromiseCase(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()
        sample(self.scratch)

    def tearDown(self):
        self.scratch.close()

    def fresh(self):
        self.scratch.close()
        self.scratch = Scratch()
        sample(self.scratch)

    def finish(self, started):
        """Waits for the run; a run alive past the deadline fails the case."""
        try:
            started.process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            started.process.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            started.finish(1)
            self.fail("run alive past its deadline: " + started.report)
        started.finish()
        return started

    def clean_outputs(self):
        scratch = Scratch()
        try:
            sample(scratch)
            result = run(scratch, b"%d\r" % PAGES)
            self.assertEqual(result.process.returncode, 0, result.report)
            return outputs(scratch, result)
        finally:
            scratch.close()

    def assert_promise(self, result, clean, what):
        """Status 0 only with the clean output; every table sound."""
        if result.process.returncode == 0:
            self.assertEqual(outputs(self.scratch, result), clean, what + result.report)
        self.assertEqual(all_table_problems(self.scratch), [], what + result.report)


class InjectedFailureTest(PromiseCase):
    """Each read of a file, and each close of a written file, fails in turn."""

    @classmethod
    def setUpClass(cls):
        if sanitized():
            raise unittest.SkipTest("the sanitizer runtime takes the calls first")
        cls.build = tempfile.mkdtemp(prefix="citewalk-shim-")
        cls.shim = build_shim(cls.build)
        if cls.shim is None:
            raise unittest.SkipTest("no C compiler for the preload library")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.build, ignore_errors=True)

    def shimmed(self, call, at, keys, count_file=None):
        env = {"LD_PRELOAD": self.shim, "FAIL_CALL": call, "FAIL_AT": str(at)}
        if count_file:
            env["FAIL_COUNT"] = count_file
        return self.finish(Run(self.scratch, keys, env=env))

    def calls_of_clean_run(self, call):
        count_file = os.path.join(self.build, call + ".count")
        result = self.shimmed(call, 0, b"%d\r" % PAGES, count_file)
        self.assertEqual(result.process.returncode, 0, result.report)
        with open(count_file) as f:
            return int(f.read())

    def test_every_call_fails_once(self):
        clean = self.clean_outputs()
        # A run that answers Retry where it is offered, and one that quits.
        for call, answers in [("read", [b"r\n", b""]), ("close", [b""])]:
            calls = self.calls_of_clean_run(call)
            self.assertGreater(calls, PAGES, call)
            for at in range(1, calls + 1):
                for answer in answers:
                    with self.subTest(call=call, at=at, answer=answer):
                        self.fresh()
                        result = self.shimmed(call, at, b"%d\r" % PAGES + answer)
                        self.assert_promise(result, clean, "%s %d: " % (call, at))
                        if result.process.returncode != 0:
                            self.assertRegex(result.report, r"Error \w+/\d+ ")

    def test_page_read_error_is_reported_and_default_ends_the_page(self):
        os.remove(self.scratch.file("p1.htm"))
        os.symlink("/proc/self/mem", self.scratch.file("p1.htm"))  # reads fail: EIO
        for answer, status in [(b"", 1), (b"d\n", 0)]:
            with self.subTest(answer=answer):
                result = self.finish(Run(self.scratch, b"1\r" + answer))
                self.assertEqual(result.process.returncode, status, result.report)
                self.assertIn("Error BASE/1010  Read error: p1.htm\r\n(DOS Error 31)",
                              result.report)
                self.assertEqual(self.scratch.read("p1.txt"), b"")
                self.assertEqual(all_table_problems(self.scratch), [])


class StandardOutputTest(PromiseCase):
    FAULT = "citewalk: standard output: No space left on device\n"

    def test_full_output_fails_the_run_after_its_files(self):
        clean_files, clean_out = self.clean_outputs()
        small = Scratch(tmpfs_bytes=64 * 1024)
        self.addCleanup(small.close)
        targets = ["/dev/full"] + ([small.file("urls.txt")] if small.mounted else [])
        if small.mounted:
            filler = os.open(small.file("filler"), os.O_WRONLY | os.O_CREAT)
            try:
                while os.write(filler, b"x" * 4096) > 0:  # until no room is left
                    pass
            except OSError:
                pass
            os.close(filler)
        for target in targets:
            with self.subTest(target=target):
                self.fresh()
                with open(target, "wb") as out:
                    result = self.finish(Run(self.scratch, b"%d\r" % PAGES, stdout=out))
                self.assertEqual(result.process.returncode, 1)
                self.assertTrue(result.report.endswith(self.FAULT), result.report)
                self.assertEqual(outputs(self.scratch, result)[0], clean_files)
                self.assertEqual(all_table_problems(self.scratch), [])

    def test_help_version_and_check_into_a_full_device(self):
        for option in ["--help", "--version", "--check"]:
            with self.subTest(option=option), open("/dev/full", "wb") as out:
                done = subprocess.run([BINARY, option], stdout=out, stderr=subprocess.PIPE,
                                      cwd=self.scratch.path, timeout=DEADLINE)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr.decode(), self.FAULT)

    def test_a_closed_reader_keeps_status_0(self):
        reader, writer = os.pipe()
        os.close(reader)
        with os.fdopen(writer, "wb") as out:
            result = self.finish(Run(self.scratch, b"%d\r" % PAGES, stdout=out))
        self.assertEqual(result.process.returncode, 0, result.report)
        self.assertEqual(result.report, "")


class NulStreamTest(PromiseCase):
    """NULs that never end: the prompt and the alert box give up on them."""

    def feed_nuls(self, started):
        def write():
            try:
                while started.process.poll() is None:
                    started.process.stdin.write(b"\0" * 65536)
            except (BrokenPipeError, ValueError, OSError):
                pass
        threading.Thread(target=write, daemon=True).start()

    def test_nuls_end_the_input(self):
        os.remove(self.scratch.file("list.txt"))  # an alert box after the pages
        # At the prompt the NULs are an empty answer: no page, then the box.
        for where, keys, page in [("prompt", b"", False), ("alert box", b"%d\r" % PAGES, True)]:
            with self.subTest(where=where):
                started = Run(self.scratch, keys, stdout=subprocess.DEVNULL)
                self.feed_nuls(started)
                try:
                    started.process.wait(DEADLINE)
                except subprocess.TimeoutExpired:
                    started.finish(1)
                    self.fail("spins on NULs at the " + where)
                started.finish()
                self.assertEqual(started.process.returncode, 1, started.report)
                self.assertEqual(self.scratch.exists("p%d.txt" % PAGES), page)
                self.assertEqual(all_table_problems(self.scratch), [])


class RecordLockTest(PromiseCase):
    """Another program holds a file with a POSIX record lock: held is held."""

    SCRIPT = ("import fcntl,struct,sys\n"
              "f=open(sys.argv[1],'r+b')\n"
              "lock=struct.pack('hhqqi4x',fcntl.F_WRLCK,0,0,0,0)\n"
              "fcntl.fcntl(f,{'fcntl':fcntl.F_SETLK,'ofd':fcntl.F_OFD_SETLK}[sys.argv[2]],lock)\n"
              "print('held',flush=True)\n"
              "sys.stdin.read()\n")

    def hold(self, name, kind):
        holder = subprocess.Popen(["python3", "-c", self.SCRIPT, self.scratch.file(name), kind],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(lambda: (holder.stdin.close(), holder.wait(10), holder.stdout.close()))
        self.assertEqual(holder.stdout.readline(), b"held\n")

    def test_a_held_file_is_not_overwritten(self):
        for name, report in [("p1.txt", "Error BASE/1004  Create error: p1.txt"),
                             ("list0.txt", "Error TERM/2013  Create error: list0.txt"),
                             ("citing.dbf", "Error DBFNTX/1004  Create error: citing.dbf")]:
            for kind in ["fcntl", "ofd"]:
                with self.subTest(name=name, kind=kind):
                    self.fresh()
                    self.scratch.write(name, b"theirs")
                    self.hold(name, kind)
                    result = self.finish(Run(self.scratch, b"%d\r" % PAGES,
                                             stdout=subprocess.DEVNULL))
                    self.assertEqual(result.process.returncode, 1, result.report)
                    self.assertIn(report + "\r\n(DOS Error 32)", result.report)
                    self.assertEqual(self.scratch.read(name), b"theirs")
                    self.assertEqual([p for p in all_table_problems(self.scratch)
                                      if not p.startswith(self.scratch.file(name))], [])


if __name__ == "__main__":
    unittest.main()

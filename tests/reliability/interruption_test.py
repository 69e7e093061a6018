"""A run stopped in the middle of each phase: Ctrl+Break (SIGINT), Alt+C
typed on standard input, SIGTERM, SIGHUP and SIGQUIT, on a pipe and on a terminal.

The test watches which files the running process holds open to know its
phase, lets it run on for a seeded random moment, stops it, checks that it
is still in that phase and then delivers the interruption. Afterwards: the
cancel report names a statement of that phase, the exit status is 0, every
table on disk is complete and readable, data.dbf stays once it was made,
and phases that had not run left nothing behind."""
import fcntl
import os
import pty
import random
import re
import signal
import subprocess
import termios
import threading
import time
import unittest
import zlib

from tests.reliability.reliability_support import BINARY, SERVER, Run, Scratch, all_table_problems, results_page

PHASES = {
    # name: (statements, test on the names of the files held open and the
    # directory). The analysis holds a text page open only briefly while it
    # loads it; it is told by the tables held open after the list load and
    # before the URL list exists.
    "conversion": (range(10, 36), lambda held, d: any(n.endswith(".htm") for n in held)),
    "list load": (range(79, 80), lambda held, d: "list.txt" in held),
    "analysis": (range(81, 140), lambda held, d: "cited.dbf" in held and "list.txt" not in held
                 and not os.path.exists(os.path.join(d, "list0.txt"))),
    "URL list": (range(142, 164),
                 lambda held, d: "list0.txt" in held and "list2.txt" not in held),
    "finishing": (range(165, 190), lambda held, d: "list2.txt" in held),
}
WAYS = ["SIGINT", "Alt+C", "SIGTERM", "SIGHUP", "SIGQUIT"]
NUMBERS = [b"%07d" % (6000000 + n) for n in range(250)]


def prepare(scratch, phase):
    """Writes a working directory whose `phase` takes long enough to be
    caught; returns the answer to the count prompt and extra settings."""
    if phase == "conversion":
        scratch.write("list.txt", b"")
        with open(scratch.file("p1.htm"), "wb") as f:
            f.truncate(64 << 20)
        return b"1\r", {}
    if phase == "list load":
        scratch.write("list.txt", b"".join(b"%07d\r\n" % i for i in range(2000000)))
        return b"0\r", {}
    if phase == "analysis":
        scratch.write("list.txt", b"1234567\r\n")
        # Results pages whose rows (999 each) keep the analysis busy.
        rows = b"".join(b"<TD valign=top><A>%d</A></TD>\n" % i for i in range(2000))
        page = b"<B>Results of Search for REF/5123456</B>: 999 patents.\n" + rows
        for n in range(1, 201):
            scratch.write("p%d.htm" % n, page)
        return b"200\r", {}
    scratch.write("list.txt", b"1234567\r\n")
    for n in range(1, 5):
        scratch.write("p%d.htm" % n, results_page(b"512345%d" % n, b"250", NUMBERS))
    if phase == "finishing":  # long URLs make a long list to copy
        return b"4\r", {"CITEWALK_SEARCH_SERVER": SERVER + "/" + "x" * 65536}
    return b"4\r", {}


def held_files(pid, directory):
    """Names of the files of `directory` that process `pid` holds open."""
    names = set()
    fd_dir = "/proc/%d/fd" % pid
    try:
        fds = os.listdir(fd_dir)
    except OSError:
        return names
    for fd in fds:
        try:
            target = os.readlink(os.path.join(fd_dir, fd))
        except OSError:
            continue
        if os.path.dirname(target) == directory:
            names.add(os.path.basename(target))
    return names


def interrupt_in_phase(pid, directory, phase, rng, deliver, timeout=60):
    """Delivers the interruption at a random moment inside `phase`; returns
    the files held open at that moment, or None when the phase was missed."""
    in_phase = PHASES[phase][1]
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if in_phase(held_files(pid, directory), directory):
            time.sleep(rng.uniform(0, 0.02))
            os.kill(pid, signal.SIGSTOP)
            try:
                held = held_files(pid, directory)
                if in_phase(held, directory):
                    deliver()
                    return held
            finally:
                os.kill(pid, signal.SIGCONT)
        try:
            if os.waitpid(pid, os.WNOHANG) != (0, 0):
                return None
        except ChildProcessError:
            return None
        time.sleep(0.001)
    return None


class InterruptionCase(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()

    def tearDown(self):
        self.scratch.close()

    def check_after(self, phase, report, status):
        """What must hold after a run interrupted in `phase`."""
        self.assertEqual(status, 0, report)
        found = re.fullmatch(r"\r\nCancelled at: (?:\S+ \(0\)\r\n)*CITEWALK \((\d+)\) in citewalk"
                             r"\r\n", report)
        self.assertIsNotNone(found, repr(report))
        self.assertIn(int(found.group(1)), PHASES[phase][0], report)
        self.assertEqual(all_table_problems(self.scratch), [])
        files = set(os.listdir(self.scratch.path))
        made_tables = phase != "conversion"
        for table in ["temp.dbf", "data.dbf", "citing.dbf", "cited.dbf"]:
            self.assertEqual(table in files, made_tables, table)
        self.assertEqual("list0.txt" in files, phase in ("URL list", "finishing"))
        self.assertEqual("list2.txt" in files, phase == "finishing")
        if "list0.txt" in files:
            # The URL list is closed as at its end: the end-of-file byte.
            self.assertEqual(self.scratch.read("list0.txt")[-1:], b"\x1a")
        if phase == "finishing":
            list0 = self.scratch.read("list0.txt")
            self.assertTrue(list0.endswith(b"\r\n\x1a"))
            self.assertTrue(list0[2:].startswith(self.scratch.read("list2.txt")))


class PipeInterruptionTest(InterruptionCase):
    def test_every_phase_every_way(self):
        for phase in PHASES:
            for way in WAYS:
                with self.subTest(phase=phase, way=way):
                    self.scratch.close()
                    self.scratch = Scratch()
                    self.interrupt(phase, way, seed=zlib.crc32((phase + way).encode()) & 0xFFFF)

    def interrupt(self, phase, way, seed):
        answer, env = prepare(self.scratch, phase)
        # The URL list meets a full output pipe, read only after the signal;
        # other phases' output is not looked at.
        hold_output = phase == "URL list"
        run = Run(self.scratch, answer, env=env,
                  stdout=subprocess.PIPE if hold_output else subprocess.DEVNULL,
                  hold_output=hold_output)
        pid = run.process.pid

        def deliver():
            if way == "Alt+C":
                run.send(b"\x1bc")
            else:
                os.kill(pid, getattr(signal, way))

        held = interrupt_in_phase(pid, self.scratch.path, phase, random.Random(seed), deliver)
        if hold_output:
            time.sleep(0.1)  # a key is read at the next look at the keyboard, not at once
        run.release_output()
        status = run.finish()
        self.assertIsNotNone(held, "phase %s not caught (seed %d): %s" % (phase, seed, run.report))
        self.check_after(phase, run.report, status)


class FullPipeTest(InterruptionCase):
    """Standard output into a pipe that nobody reads: the run stalls writing
    the URL list, and a signal must end it within a second all the same, as
    a cancel, with its tables complete."""

    def test_signals_end_a_run_stalled_on_a_full_pipe(self):
        for way in ["SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT"]:
            with self.subTest(way=way):
                self.scratch.close()
                self.scratch = Scratch()
                answer, env = prepare(self.scratch, "URL list")
                run = Run(self.scratch, answer, env=env, stdout=subprocess.PIPE, hold_output=True)
                self.addCleanup(run.finish, 10)
                pid = run.process.pid
                deadline = time.monotonic() + 60
                while "list0.txt" not in held_files(pid, self.scratch.path):
                    self.assertLess(time.monotonic(), deadline, run.report)
                    time.sleep(0.01)
                time.sleep(0.3)
                with open("/proc/%d/stat" % pid) as f:
                    self.assertEqual(f.read().rsplit(")", 1)[1].split()[0], "S")  # waiting
                sent = time.monotonic()
                os.kill(pid, getattr(signal, way))
                try:
                    run.process.wait(1.0)
                except subprocess.TimeoutExpired:
                    self.fail("%s: still running a second later" % way)
                self.assertLess(time.monotonic() - sent, 1.0)
                self.check_after("URL list", run.report, run.finish())


class AlertBoxSignalTest(InterruptionCase):
    """A signal while an alert box waits for its answer takes "Quit" at once."""

    def test_signals_at_an_alert_box_take_quit(self):
        for way in ["SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT"]:
            with self.subTest(way=way):
                self.scratch.close()
                self.scratch = Scratch()
                run = Run(self.scratch, b"0\r")  # list.txt is missing
                self.addCleanup(run.finish, 10)
                self.assertTrue(run.wait_for_error_text("[Quit] [Retry] [Default]"), run.report)
                os.kill(run.process.pid, getattr(signal, way))
                try:
                    run.process.wait(1.0)
                except subprocess.TimeoutExpired:
                    self.fail("%s: still waiting at the box a second later" % way)
                self.assertEqual(run.finish(), 1)
                self.assertTrue(run.report.endswith(
                    "\r\nError SDF/1001  Open error: list.txt (DOS Error 2)\r\n"
                    "Called from __DBSDF(0)  \r\nCalled from CITEWALK(79)  "), run.report)
                self.assertEqual(all_table_problems(self.scratch), [])


class TerminalInterruptionTest(InterruptionCase):
    """On a terminal the modes must come back exactly as they were."""

    def test_keys_and_signals_on_a_terminal(self):
        cases = [("conversion", b"\x03"), ("list load", b"\x1bc"), ("analysis", signal.SIGTERM),
                 ("URL list", signal.SIGHUP)]
        for phase, way in cases:
            with self.subTest(phase=phase, way=way):
                self.scratch.close()
                self.scratch = Scratch()
                self.interrupt(phase, way)

    def interrupt(self, phase, way):
        answer, env = prepare(self.scratch, phase)
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        before = termios.tcgetattr(slave)

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        process = subprocess.Popen([BINARY], cwd=self.scratch.path, stdin=slave, stdout=slave,
                                   stderr=subprocess.PIPE, preexec_fn=controlling_terminal,
                                   env=dict(os.environ, **dict({"CITEWALK_SEARCH_SERVER": SERVER}, **env)))
        screen = bytearray()
        reading = threading.Event()

        def read_screen():
            while True:
                reading.wait()
                try:
                    piece = os.read(master, 65536)
                except OSError:
                    return
                if not piece:
                    return
                screen.extend(piece)

        reader = threading.Thread(target=read_screen, daemon=True)
        reader.start()
        errors = []
        err_reader = threading.Thread(target=lambda: errors.append(process.stderr.read()),
                                      daemon=True)
        err_reader.start()
        if phase != "URL list":
            reading.set()  # the URL list instead stalls on a full terminal
        time.sleep(0.2)
        os.write(master, answer)

        def deliver():
            if isinstance(way, bytes):
                os.write(master, way)
            else:
                os.kill(process.pid, way)

        held = interrupt_in_phase(process.pid, self.scratch.path, phase,
                                  random.Random(len(phase)), deliver)
        reading.set()
        try:
            status = process.wait(120)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        err_reader.join(10)
        after = termios.tcgetattr(slave)
        os.close(slave)
        report = errors[0].decode("latin-1") if errors else ""
        self.assertIsNotNone(held, "phase %s not caught: %s" % (phase, report))
        self.check_after(phase, report, status)
        self.assertEqual(before, after)


if __name__ == "__main__":
    unittest.main()

"""Signals across the whole of `citewalk --check`: from its survey to the
last byte of its report. A check that a signal reaches ends as cancelled
(status 1) with its scratch folder removed; one that it reaches too late
to matter has written its whole report. The scratch folder and its copies
are the user's alone whatever the umask."""
import os
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from tests.reliability.reliability_support import BINARY, SERVER, Scratch, results_page

SIGNALS = ["SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT"]
NUMBERS = [b"%07d" % (6000000 + n) for n in range(50)]
PAGES = 60
DEADLINE = 60


class CheckSignalTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()
        self.scratch.write("list.txt", b"1234567\r\n")
        for n in range(1, PAGES + 1):  # a report far larger than a pipe holds
            self.scratch.write("p%d.htm" % n, results_page(b"51234%02d" % n, b"50", NUMBERS))
        self.temp = tempfile.mkdtemp(prefix="citewalk-tmp-")

    def tearDown(self):
        self.scratch.close()
        os.rmdir(self.temp)

    def start(self, umask=None):
        return subprocess.Popen(
            [BINARY, "--check", str(PAGES)], cwd=self.scratch.path, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=dict(os.environ, CITEWALK_SEARCH_SERVER=SERVER, TMPDIR=self.temp),
            preexec_fn=(lambda: os.umask(umask)) if umask is not None else None)

    def end(self, process):
        try:
            out, err = process.communicate(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail("check alive past its deadline")
        self.assertEqual(os.listdir(self.temp), [], "scratch folder left")
        return out, err.decode()

    def wait_for_handler(self, pid, signal_number):
        """Waits until the process catches the signal: from then on it is
        citewalk's to handle, not the start-up's of the process."""
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            with open("/proc/%d/status" % pid) as f:
                caught = [line for line in f if line.startswith("SigCgt:")]
            if caught and int(caught[0].split()[1], 16) >> (signal_number - 1) & 1:
                return
            time.sleep(0.001)
        self.fail("signal %d never caught" % signal_number)

    def test_a_signal_at_any_point_cancels(self):
        clean = self.start()
        started = time.monotonic()
        report, _ = self.end(clean)
        took = time.monotonic() - started
        for way in SIGNALS:
            for point in range(1, 13):
                with self.subTest(way=way, point=point):
                    check = self.start()
                    self.wait_for_handler(check.pid, getattr(signal, way))
                    # Points spread over the whole check; the last ones meet
                    # it blocked on the full pipe of its report, unread.
                    time.sleep(took * point / 10)
                    check.send_signal(getattr(signal, way))
                    out, err = self.end(check)
                    if check.returncode == 1:
                        self.assertIn("--check cancelled", err)
                    else:
                        self.assertEqual(out, report, "too late, yet not the whole report")

    def test_the_scratch_folder_is_private(self):
        check = self.start(umask=0)
        seen = None
        deadline = time.monotonic() + DEADLINE
        while seen is None and check.poll() is None and time.monotonic() < deadline:
            folders = os.listdir(self.temp)
            # Once the run writes its first text page, every copy is made.
            if folders and "p1.txt" in os.listdir(os.path.join(self.temp, folders[0])):
                os.kill(check.pid, signal.SIGSTOP)
                try:
                    folder = os.path.join(self.temp, folders[0])
                    seen = {name: stat.S_IMODE(os.stat(os.path.join(folder, name)).st_mode)
                            for name in os.listdir(folder) if name.endswith(".htm")}
                    seen[""] = stat.S_IMODE(os.stat(folder).st_mode)
                finally:
                    os.kill(check.pid, signal.SIGCONT)
        self.end(check)
        self.assertIsNotNone(seen, "scratch folder not seen")
        self.assertEqual(seen.pop(""), 0o700)
        self.assertEqual(set(seen.values()), {0o600})


if __name__ == "__main__":
    unittest.main()

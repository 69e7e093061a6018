"""citewalk on processors other than this machine's, under Debian's
user-mode emulation (qemu-user, `qemu-x86_64 -cpu MODEL`): one without AVX2,
one with SSE2 alone, one with AVX2 but without BMI, and one with all of
them. On each the program takes the vector level its processor offers, and
gives the same files, console output and exit status as the native run,
byte for byte, on the sample and on folders made to reach every vector way:
long lines and long pages for the 32- and 64-byte steps, line ends of every
kind at every place of a block, bytes from 0x80 on, and (from the
benchmark's generator, where the build has it) a few dozen realistic pages.

Run from the source root as python3 -m tests.vector.emulated_cpu_test, with
CITEWALK_BINARY naming the x86-64 build (not the sanitized one: the
sanitizers' memory layout does not start under the emulator, so the
sanitize test preset leaves this test out); CITEWALK_MAKE_WORKDIR may name the
benchmark's make_workdir. Without qemu-x86_64 the tests are skipped, except
under CI, where they fail.
"""
import datetime
import os
import shutil
import subprocess
import unittest

from tests.support import pages
from tests.support.scratch import Scratch

BINARY = os.path.abspath(os.environ.get("CITEWALK_BINARY", "citewalk"))
MAKE_WORKDIR = os.environ.get("CITEWALK_MAKE_WORKDIR", "")
QEMU = shutil.which("qemu-x86_64")
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN_LIMIT = 300  # seconds for one emulated run on a busy machine

# The emulated processors: qemu's model with features taken away, and the
# level the program must take on it.
PROCESSORS = [
    ("Westmere", "sse2"),                                           # no AVX at all
    ("qemu64,-sse3,-ssse3,-sse4.1,-sse4.2,-popcnt,-sse4a", "sse2"),  # SSE2 alone
    ("max,-bmi1,-bmi2", "sse2"),                                    # AVX2 without BMI
    ("max", "avx2"),
]


def long_line_pages():
    """Pages whose markers and line ends stand at every place of the blocks
    the vector ways take at once, among long runs without them."""
    files = {"list.txt": b"".join(b"%07d\r\n" % (6000000 + n) for n in range(40))}
    fill = bytes(range(0x80, 0x100)) + b"abcdefghij" * 30
    for n in range(1, 9):
        lines = [b"<HTML><BODY>", b"<B>Results of Search</B> for: <B>REF/%07d</B>: 3 patents."
                 % (6000000 + n), b"<TABLE>"]
        for k in range(3):
            pad = fill[: (n * 37 + k * 61) % len(fill)]
            lines.append(b"<TR><TD valign=top>%d</TD>" % (k + 1) + pad)
            lines.append(pad[: 70 - n] + b"<TD valign=top><A HREF=/cgi/parser?d=%d>9,%03d,%03d</A></TD>"
                         % (k, n, k))
        lines.append(b"</TABLE></BODY></HTML>")
        ends = [b"\r\n", b"\n", b"\r", b"\r\r\n", b"\r\n\r\n"]
        body = b"".join(line + ends[(i + n) % len(ends)] for i, line in enumerate(lines))
        files["p%d.htm" % n] = body + b" " * (n * 40)
    return files


def generated_pages(path, count, seed):
    """The benchmark generator's pages in `path`; False when it is not built."""
    if not MAKE_WORKDIR or not os.access(MAKE_WORKDIR, os.X_OK):
        return False
    subprocess.run([MAKE_WORKDIR, path, str(count), str(seed)], check=True,
                   capture_output=True, timeout=120)
    return True


def snapshot(path):
    files = {}
    for name in sorted(os.listdir(path)):
        with open(os.path.join(path, name), "rb") as f:
            files[name] = f.read()
    return files


def run(command, cwd, answer, extra_env=None):
    env = dict(os.environ, CITEWALK_SEARCH_SERVER="http://search.test")
    env.pop("CITEWALK_VECTOR", None)
    env.update(extra_env or {})
    done = subprocess.run(command, cwd=cwd, input=answer, capture_output=True, env=env,
                          timeout=RUN_LIMIT)
    # The emulator's own warnings (features of a model it cannot offer).
    err = b"".join(line for line in done.stderr.splitlines(keepends=True)
                   if not line.startswith(b"qemu-x86_64: warning:"))
    return done.returncode, done.stdout, err


def emulated(model):
    return [QEMU, "-cpu", model, BINARY]


@unittest.skipIf(QEMU is None and not os.environ.get("CI"),
                 "qemu-x86_64 is not installed (Debian's qemu-user)")
class EmulatedProcessors(unittest.TestCase):

    def test_each_processor_takes_the_level_it_offers(self):
        for model, level in PROCESSORS:
            with self.subTest(model):
                status, out, err = run(emulated(model) + ["--version"], None, b"",
                                       {"CITEWALK_VECTOR_REPORT": "1"})
                self.assertEqual(status, 0, err)
                self.assertEqual(err, b"citewalk: vector level %s\n" % level.encode())

    def test_a_level_the_processor_lacks_is_refused(self):
        status, _, err = run(emulated("Westmere"), None, b"", {"CITEWALK_VECTOR": "avx2"})
        self.assertEqual(status, 1)
        self.assertIn(b"CITEWALK_VECTOR=avx2", err)

    def compare(self, files_or_maker, answer):
        """Runs the same folder natively and on every emulated processor."""
        scratch = Scratch()
        try:
            native_dir = scratch.file("native")
            os.makedirs(native_dir)
            if callable(files_or_maker):
                if not files_or_maker(native_dir):
                    self.skipTest("the benchmark's make_workdir is not built")
            else:
                for name, data in files_or_maker.items():
                    with open(os.path.join(native_dir, name), "wb") as f:
                        f.write(data)
            pristine = snapshot(native_dir)
            day = datetime.date.today()
            native = run([BINARY], native_dir, answer)
            expected = snapshot(native_dir)
            for model, _ in PROCESSORS:
                with self.subTest(model):
                    work = scratch.file(model.split(",")[0] + str(len(model)))
                    os.makedirs(work)
                    for name, data in pristine.items():
                        with open(os.path.join(work, name), "wb") as f:
                            f.write(data)
                    got = run(emulated(model), work, answer)
                    if datetime.date.today() != day:
                        self.skipTest("the date changed during the runs")
                    self.assertEqual(got[0], native[0], "exit status")
                    self.assertEqual(got[1], native[1], "standard output")
                    self.assertEqual(got[2], native[2], "standard error")
                    found = snapshot(work)
                    self.assertEqual(sorted(found), sorted(expected), "files")
                    for name, data in expected.items():
                        self.assertEqual(found[name], data, name)
        finally:
            scratch.close()

    def test_sample(self):
        files = pages.sample_files(SOURCE_DIR)
        self.compare(files, pages.sample_answer(files))

    def test_made_up_folders(self):
        cases = [
            ("mixed", pages.mixed_pages(), b"4\r"),
            ("odd line ends", pages.odd_line_end_pages(), b"5\r"),
            ("many pages", pages.many_pages(), b"12\r"),
            ("long lines", long_line_pages(), b"8\r"),
        ]
        for name, files, answer in cases:
            with self.subTest(name):
                self.compare(files, answer)

    def test_generated_pages(self):
        self.compare(lambda path: generated_pages(path, 30, 11), b"30\r")


if __name__ == "__main__":
    unittest.main()

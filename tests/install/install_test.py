"""The install rules and the manual page: cmake --install with a prefix and
DESTDIR puts bin/citewalk and share/man/man1/citewalk.1 under DESTDIR, the
installed program runs, and the manual page renders without a warning."""
import os
import shutil
import subprocess
import tempfile
import unittest

BINARY = os.environ["CITEWALK_BINARY"]
SOURCE = os.environ["CITEWALK_SOURCE_DIR"]
MANUAL = os.path.join(SOURCE, "doc", "citewalk.1")


class InstallTest(unittest.TestCase):
    def test_install_honours_prefix_and_destdir(self):
        destdir = tempfile.mkdtemp(prefix="citewalk-install-")
        try:
            env = dict(os.environ, DESTDIR=destdir)
            done = subprocess.run(["cmake", "--install", os.path.dirname(BINARY),
                                   "--prefix", "/opt/cw"], env=env, capture_output=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            program = os.path.join(destdir, "opt/cw/bin/citewalk")
            manual = os.path.join(destdir, "opt/cw/share/man/man1/citewalk.1")
            self.assertTrue(os.access(program, os.X_OK))
            with open(manual, "rb") as installed, open(MANUAL, "rb") as source:
                self.assertEqual(installed.read(), source.read())
            version = subprocess.run([program, "--version"], capture_output=True)
            self.assertEqual(version.returncode, 0)
            self.assertTrue(version.stdout.startswith(b"citewalk "), version.stdout)
        finally:
            shutil.rmtree(destdir, ignore_errors=True)

    def test_manual_renders_without_warnings(self):
        linters = []
        if shutil.which("groff"):
            linters.append(["groff", "-man", "-ww", "-z", MANUAL])
        if shutil.which("mandoc"):
            linters.append(["mandoc", "-Tlint", "-W", "warning", MANUAL])
        self.assertTrue(linters, "neither groff nor mandoc is installed")
        for linter in linters:
            done = subprocess.run(linter, capture_output=True)
            self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""), linter)

    def test_manual_has_its_sections(self):
        with open(MANUAL, encoding="ascii") as page:
            headings = [line[4:].strip() for line in page if line.startswith(".SH ")]
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "THE PROMPT AND KEYS",
                        "FILES", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"):
            self.assertIn(section, headings)


if __name__ == "__main__":
    unittest.main()

"""The install rules and the manual page: cmake --install with a prefix and
DESTDIR puts bin/citewalk and share/man/man1/citewalk.1 under DESTDIR, the
installed program runs, make uninstall takes it all away again, and the
manual page renders without a warning or a stray macro."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

BINARY = os.environ["CITEWALK_BINARY"]
SOURCE = os.environ["CITEWALK_SOURCE_DIR"]
MANUAL = os.path.join(SOURCE, "doc", "citewalk.1")


def tree(folder):
    """Every file and folder under `folder`, with the bytes of each file."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs:
            found[os.path.relpath(os.path.join(root, name), folder)] = None
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                found[os.path.relpath(os.path.join(root, name), folder)] = f.read()
    return found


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

    def test_make_uninstall_leaves_the_folder_as_before(self):
        stage = tempfile.mkdtemp(prefix="citewalk-stage-")
        build = os.path.dirname(BINARY)
        try:
            # A folder of the prefix that was there before, with a file of its own.
            os.makedirs(os.path.join(stage, "usr/bin"))
            with open(os.path.join(stage, "usr/bin/other"), "w") as other:
                other.write("not ours\n")
            before = tree(stage)
            env = dict(os.environ, DESTDIR=stage)
            done = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], env=env,
                                  capture_output=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertTrue(os.path.exists(os.path.join(stage, "usr/share/man/man1/citewalk.1")))

            def uninstall(prefix):
                return subprocess.run(["make", "-s", "-C", SOURCE, "uninstall", "PREFIX=" + prefix,
                                       "DESTDIR=" + stage, "INSTALL_BUILD=" + build],
                                      capture_output=True, env=dict(os.environ, MAKEFLAGS=""))

            other_prefix = uninstall("/usr/local")
            self.assertNotEqual(other_prefix.returncode, 0)
            self.assertIn(b"give make uninstall the PREFIX and DESTDIR", other_prefix.stderr)
            self.assertTrue(os.path.exists(os.path.join(stage, "usr/bin/citewalk")))
            done = uninstall("/usr")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(tree(stage), before)
            self.assertNotEqual(uninstall("/usr").returncode, 0)  # nothing left to remove
        finally:
            shutil.rmtree(stage, ignore_errors=True)

    def test_manual_renders_without_stray_macros(self):
        done = subprocess.run(["groff", "-man", "-Tutf8", "-P-c", "-P-b", "-P-u", MANUAL],
                              capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        text = done.stdout.decode("utf-8")
        self.assertIn("EXIT STATUS", text)
        stray = [
            (r"(^|\s)\.(B|I|R|BR|BI|IB|IR|RB|RI|SM|SB|TP|IP|HP|PP|LP|P|SH|SS|TH|br|sp|RS|RE|EX|EE|"
             r"UR|UE|MT|ME|nf|fi|in|ti|ad|na|ne)(\s|$)", "a macro in the text"),
            (r"\\f[BIRP(\[]", "a font escape"),
            (r"\\\(|\\\[|\\\*", "a character or string escape"),
            (r"\\-|\\&|\\e", "an escape"),
        ]
        for pattern, what in stray:
            for number, line in enumerate(text.splitlines(), 1):
                self.assertIsNone(re.search(pattern, line), "%s on line %d: %r" % (what, number, line))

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

"""What --help, the manual page and the README tell agree: the same exit
statuses, each status the binary gives for a form is among them, and the
built-in search server and its settings are named."""
import os
import re
import subprocess
import tempfile
import unittest

BINARY = os.environ["CITEWALK_BINARY"]
SOURCE = os.environ["CITEWALK_SOURCE_DIR"]


def read(name):
    with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
        return f.read()


def help_text():
    done = subprocess.run([BINARY, "--help"], capture_output=True, check=True)
    return done.stdout.decode("ascii")


def help_statuses():
    section = help_text().split("Exit status:\n", 1)[1]
    return {int(m) for m in re.findall(r"^  (\d+)  ", section, re.MULTILINE)}


def manual_statuses():
    section = read("doc/citewalk.1").split(".SH EXIT STATUS", 1)[1].split(".SH ", 1)[0]
    return {int(m) for m in re.findall(r"^\.TP\n\.B (\d+)$", section, re.MULTILINE)}


def readme_statuses():
    section = read("README.md").split("## Errors and exit status", 1)[1].split("\n## ", 1)[0]
    return {int(m) for m in re.findall(r"^\| (\d+) \|", section, re.MULTILINE)}


class DocumentedTest(unittest.TestCase):
    def test_help_manual_and_readme_list_the_same_statuses(self):
        statuses = help_statuses()
        self.assertEqual(manual_statuses(), statuses)
        self.assertEqual(readme_statuses(), statuses)

    def test_every_status_a_form_gives_is_listed(self):
        cases = [
            (["--help"], b"", 0),
            (["--version"], b"", 0),
            (["--bogus"], b"", 2),
            (["--check", "abc"], b"", 2),
            (["--check", "100000"], b"", 2),
            (["--check"], b"", 3),  # no p1.htm
            (["--fetch"], b"", 2),
            (["--fetch", "round2"], b"", 1),  # no list2.txt before the run
            ([], b"0\r", 0),
        ]
        statuses = help_statuses()
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "list.txt"), "wb").close()
            for arguments, given, status in cases:
                with self.subTest(arguments=arguments):
                    done = subprocess.run([BINARY] + arguments, input=given, cwd=folder,
                                          capture_output=True)
                    self.assertEqual(done.returncode, status, done.stderr)
                    self.assertIn(status, statuses)
            bad = dict(os.environ, CITEWALK_SEARCH_SERVER="ftp://x")
            done = subprocess.run([BINARY, "--check"], cwd=folder, env=bad, capture_output=True)
            self.assertEqual(done.returncode, 1)
            self.assertIn(1, statuses)

    def test_the_built_in_search_server_and_the_settings_are_named(self):
        text = help_text()
        for part in ("http://localhost", "CITEWALK_DEFAULT_SEARCH_SERVER",
                     "CITEWALK_SEARCH_SERVER", "NO_COLOR"):
            self.assertIn(part, text)
        for document in ("doc/citewalk.1", "README.md"):
            content = read(document).replace("\\-", "-")
            for part in ("http://localhost", "CITEWALK_DEFAULT_SEARCH_SERVER", "NO_COLOR"):
                self.assertIn(part, content, document)


if __name__ == "__main__":
    unittest.main()

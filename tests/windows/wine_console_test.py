#!/usr/bin/python3
"""The Windows build's interactive console, met as a user meets it.

citewalk.exe runs under 64-bit Wine inside a tmux session of fixed size,
which Wine gives the program as its Windows console. The test types with
`tmux send-keys` and reads the screen with `tmux capture-pane` (with its
colours where they matter), waiting for each effect until a generous
deadline: Wine's first start is slow and the machine is shared. A small
shell wrapper inside tmux runs the program with standard error going to a
file and writes its exit status to another.

Covered: the count prompt on a line of its own, the echo of typed keys and
of rub-outs (also across a line start), keys that change nothing, 256 keys
keeping 255, Alt+C and Ctrl+C at the prompt and while a long run writes its
URL list; the alert box (centred, bright white on red, the current choice on
blue) with its keys, the screen under it put back, Retry after the file is
let go, and Quit with its report; the files of a finished run equal those of
the Linux build given the same answer.

Where Wine cannot deliver a key or show an effect the test is skipped with
the reason: Ctrl+Break (a terminal has no such key; Ctrl+C reaches the
program as the console's Ctrl+C event instead), a mouse click (Wine's
console asks the terminal for no mouse reports) and a start below the
terminal's first row (Wine's console counts rows from the terminal's top).

Run by ctest in the Windows build (cmake/windows-tests.cmake) or by
`make wine-test`.
"""

import argparse
import datetime
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest


from tests.windows import wine_e2e as pages  # page files and directory snapshots

ARGS = None
START_LIMIT = 120  # seconds until the prompt shows; Wine's first start is slow
STEP_LIMIT = 30  # seconds for one key's effect on a busy machine
SERVER = "http://search.test"

PROMPT = " How many patents are to be processed? "
# The wrapper writes this on the terminal's first row before the program
# starts. Wine's console takes the terminal's first row for its own first
# row, whatever stood on the terminal before, so the wrapper writes no more.
BEFORE = "ready>"
CANCEL_AT_PROMPT = "\r\nCancelled at: __ACCEPT (0)\r\nCITEWALK (4) in citewalk\r\n"
CANCEL_REPORT = re.compile(
    r"\r\nCancelled at: (?:\S+ \(0\)\r\n)*CITEWALK \((\d+)\) in citewalk\r\n")
URL_LIST_STATEMENTS = range(142, 164)

RED, BLUE, BRIGHT_WHITE = 1, 4, 15  # colour numbers of the 16-colour palette


# ---------------------------------------------------------------------------
# The screen as tmux shows it

class Cell:
    __slots__ = ("char", "fg", "bg")

    def __init__(self, char=" ", fg=None, bg=None):
        self.char, self.fg, self.bg = char, fg, bg


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


class Screen:
    """A captured pane: characters with their colours, and the cursor."""

    def __init__(self, text, columns, rows, cursor, cursor_visible):
        self.columns, self.rows = columns, rows
        self.cursor, self.cursor_visible = cursor, cursor_visible
        self.cells = [[Cell() for _ in range(columns)] for _ in range(rows)]
        fg = bg = None
        bold = False
        for y, line in enumerate(text.split("\n")[:rows]):
            x, at = 0, 0
            while at < len(line):
                style = SGR.match(line, at)
                if style:
                    fg, bg, bold = apply_sgr(style.group(1), fg, bg, bold)
                    at = style.end()
                    continue
                if x < columns:
                    shown_fg = fg + 8 if bold and fg is not None and fg < 8 else fg
                    self.cells[y][x] = Cell(line[at], shown_fg, bg)
                x += 1
                at += 1

    def row(self, y):
        return "".join(cell.char for cell in self.cells[y])

    def text(self):
        return "\n".join(self.row(y).rstrip() for y in range(self.rows)).rstrip("\n")

    def find(self, text):
        """(column, row) of `text` on one row, or None."""
        for y in range(self.rows):
            x = self.row(y).find(text)
            if x >= 0:
                return x, y
        return None

    def box(self):
        """(left, top, right, bottom) of the framed box on the screen, or None."""
        top_left = self.find("┌")
        bottom_right = self.find("┘")
        if top_left is None or bottom_right is None:
            return None
        return top_left + bottom_right

    def current_choice(self):
        """The text drawn on blue on the box's last inner row."""
        box = self.box()
        if box is None:
            return None
        left, _, right, bottom = box
        row = self.cells[bottom - 1][left + 1:right]
        return "".join(cell.char for cell in row if cell.bg == BLUE).strip() or None

    def dump(self):
        return "\n".join("|" + self.row(y) + "|" for y in range(self.rows)) + \
            "\ncursor %s" % (self.cursor,)


def apply_sgr(parameters, fg, bg, bold):
    codes = [int(p) if p.isdigit() else 0 for p in re.split("[;:]", parameters or "0")]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            fg, bg, bold = None, None, False
        elif code == 1:
            bold = True
        elif code == 22:
            bold = False
        elif 30 <= code <= 37:
            fg = code - 30
        elif 90 <= code <= 97:
            fg = code - 90 + 8
        elif code == 39:
            fg = None
        elif 40 <= code <= 47:
            bg = code - 40
        elif 100 <= code <= 107:
            bg = code - 100 + 8
        elif code == 49:
            bg = None
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            if code == 38:
                fg = codes[i + 2]
            else:
                bg = codes[i + 2]
            i += 2
        elif code in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            i += 4  # a true colour is no palette colour
        i += 1
    return fg, bg, bold


def render(text, columns, rows):
    """What a Windows console of that size shows after `text` is written on a
    blank screen: CR to the first column, LF to the start of the next row, a
    character in the last column moves the cursor on to the next row at once;
    rows scroll off the top."""
    lines = [[" "] * columns]
    x = 0
    for char in text:
        if char == "\r":
            x = 0
        elif char == "\n":
            x = 0
            lines.append([" "] * columns)
        else:
            lines[-1][x] = char
            x += 1
            if x == columns:
                x = 0
                lines.append([" "] * columns)
    shown = lines[-rows:]
    return "\n".join("".join(line).rstrip() for line in shown).rstrip("\n")


# ---------------------------------------------------------------------------
# citewalk.exe in a tmux session

class WineSession:
    """citewalk.exe under Wine in a tmux session of its own (its own server
    socket), working in `run_dir`. Standard error and the exit status are
    kept in a side directory, so that `run_dir` holds only the run's files."""

    count = 0

    def __init__(self, run_dir, columns, rows, before):
        WineSession.count += 1
        self.columns, self.rows = columns, rows
        self.socket = "citewalk-wine-%d-%d" % (os.getpid(), WineSession.count)
        self.side = tempfile.mkdtemp(prefix="wine-console-", dir=ARGS.work_dir)
        self.config = os.path.join(self.side, "tmux.conf")
        self.error_path = os.path.join(self.side, "err")
        self.status_path = os.path.join(self.side, "status")
        with open(self.config, "w") as f:
            f.write("set -g status off\nset -g history-limit 0\n")
        wrapper = os.path.join(self.side, "run.sh")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\n"
                    # Ctrl+C makes the terminal send SIGINT to the whole
                    # process group; the wrapper lives on to report the status.
                    "trap : INT\n"
                    "export CITEWALK_SEARCH_SERVER=%s\n"
                    "printf %s\n"
                    "%s %s 2>%s\n"
                    "echo $? >%s.part && mv %s.part %s\n"
                    # The pane stays as the program left it until the test ends.
                    "exec sleep 3600\n"
                    % (shlex.quote(SERVER), shlex.quote(before), shlex.quote(ARGS.wine),
                       shlex.quote(ARGS.windows_binary), shlex.quote(self.error_path),
                       shlex.quote(self.status_path), shlex.quote(self.status_path),
                       shlex.quote(self.status_path)))
        os.chmod(wrapper, 0o755)
        self.tmux("new-session", "-d", "-s", "run", "-x", str(columns), "-y", str(rows),
                  "-c", run_dir, wrapper)
        self.socket_path = self.tmux("display-message", "-p", "#{socket_path}").strip()

    def tmux(self, *arguments):
        env = dict(os.environ)
        env.pop("TMUX", None)
        # UTF-8 through Wine's terminal output, tmux and the capture: the
        # box's frame characters must come through as they are.
        env["LC_ALL"] = "C.UTF-8"
        done = subprocess.run(["tmux", "-L", self.socket, "-f", self.config] + list(arguments),
                              capture_output=True, text=True, env=env, timeout=STEP_LIMIT)
        if done.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(arguments), done.stderr.strip()))
        return done.stdout

    def close(self):
        try:
            self.tmux("kill-server")
        except (RuntimeError, subprocess.TimeoutExpired):
            pass
        if os.path.exists(self.socket_path):
            os.unlink(self.socket_path)
        shutil.rmtree(self.side, ignore_errors=True)

    def send(self, *keys):
        """Keys by tmux's names: Enter, BSpace, Escape, M-c, C-c, F2, ..."""
        self.tmux("send-keys", "-t", "run", *keys)

    def type(self, text):
        self.tmux("send-keys", "-t", "run", "-l", text)

    def screen(self):
        text = self.tmux("capture-pane", "-p", "-e", "-t", "run")
        x, y, shown = self.tmux("display-message", "-p", "-t", "run",
                                "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return Screen(text, self.columns, self.rows, (int(x), int(y)), shown == "1")

    def wait_for(self, test, what, limit=STEP_LIMIT):
        """Polls the screen until `test(screen)` holds; the screen."""
        deadline = time.monotonic() + limit
        while True:
            screen = self.screen()
            if test(screen):
                return screen
            if self.status() is not None or time.monotonic() > deadline:
                raise AssertionError("%s did not show (exit status %s, standard error %r):\n%s"
                                     % (what, self.status(), self.error_output(), screen.dump()))
            time.sleep(0.1)

    def status(self):
        try:
            with open(self.status_path) as f:
                return int(f.read())
        except (OSError, ValueError):
            return None

    def finish(self, limit=STEP_LIMIT):
        """Waits for the program to end; its exit status."""
        deadline = time.monotonic() + limit
        while self.status() is None:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end:\n" + self.screen().dump())
            time.sleep(0.1)
        return self.status()

    def error_output(self):
        try:
            with open(self.error_path, "rb") as f:
                return f.read().decode("latin-1")
        except OSError:
            return ""


class ConsoleCase(unittest.TestCase):
    def setUp(self):
        self.base = tempfile.mkdtemp(prefix="case-", dir=ARGS.work_dir)
        self.addCleanup(shutil.rmtree, self.base, True)

    def run_dir(self, name, files, directories=()):
        path = os.path.join(self.base, name)
        pages.make_dir(path, files, directories)
        return path

    def start(self, run_dir, columns=80, rows=24, before=BEFORE):
        session = WineSession(run_dir, columns, rows, before)
        self.addCleanup(session.close)
        return session

    def wait_for_prompt(self, session):
        """The prompt on the row below the wrapper's text: a line of its own,
        and the screen is not cleared."""
        screen = session.wait_for(lambda s: PROMPT.rstrip() in s.text(), "the prompt",
                                  START_LIMIT)
        self.assertEqual(screen.row(0).rstrip(), BEFORE)
        self.assertEqual(screen.row(1).rstrip(), PROMPT.rstrip())
        return screen

    @staticmethod
    def press(session, keys):
        """Types `keys`: a string as it stands, a list by tmux's key names."""
        if isinstance(keys, str):
            session.type(keys)
        else:
            session.send(*keys)

    def expect_answer(self, session, echo, keys=()):
        """Waits until the screen shows `echo` after the prompt (wrapped at the
        screen's width) with the cursor right behind it."""
        shown = PROMPT + echo
        width = session.columns
        rows = (len(shown) + width) // width
        cursor = (len(shown) % width, 1 + len(shown) // width)

        def shows(screen):
            text = "".join(screen.row(y) for y in range(1, 1 + rows))
            return text.rstrip() == shown.rstrip() and screen.cursor == cursor

        return session.wait_for(shows, "the answer %r after %r" % (echo, keys))

    def compare_with_linux(self, windows_dir, files, answer):
        """The run's files equal those the Linux build writes when `answer`
        and Enter are piped in; the Linux build's standard output."""
        linux_dir = self.run_dir("linux", files)
        linux = subprocess.run([ARGS.linux_binary], cwd=linux_dir, input=answer + b"\r",
                               capture_output=True, timeout=STEP_LIMIT,
                               env=dict(os.environ, CITEWALK_SEARCH_SERVER=SERVER))
        linux_files = pages.snapshot(linux_dir)
        windows_files = pages.snapshot(windows_dir)
        self.assertEqual(sorted(windows_files), sorted(linux_files))
        for name, data in linux_files.items():
            self.assertEqual(windows_files[name], data, name)
        return linux.stdout.decode("latin-1")

    def expect_screen_after_run(self, session, answer, linux_output):
        """The screen shows the wrapper's text, then what the Linux build
        wrote with the answer's echo behind the prompt: nothing else, no line
        break after the answer, nothing of the alert box left."""
        shown = BEFORE + linux_output.replace(PROMPT, PROMPT + answer, 1)
        expected = render(shown, session.columns, session.rows)
        session.wait_for(lambda s: s.text() == expected and all(
            cell.bg is None for row in s.cells for cell in row), "the screen after the run")

    def skip_if_day_changed(self, day):
        if datetime.date.today() != day:
            self.skipTest("the date changed during the run (tables hold it)")


# ---------------------------------------------------------------------------
# The count prompt

class CountPrompt(ConsoleCase):
    def test_typing_corrections_and_keys_that_change_nothing(self):
        # Each step: keys by tmux's names (a plain string is typed as it
        # stands), then what the screen shows after the prompt.
        steps = [
            ("2", "2"),
            ("abc", "2abc"),
            (["BSpace", "C-h"], "2a"),  # ^H is how many terminals send Backspace
            (["Left"], "2"),
            (["BSpace", "Left", "BSpace"], ""),  # the last rub-out finds nothing
            ("4", "4"),
            # Esc alone, then Tab, the cursor keys, function and editing keys;
            # the rub-out behind them takes the 4, so they stored nothing.
            (["Escape"], "4"),
            (["Tab", "BTab", "Up", "Down", "Right", "F2", "F10", "Home", "DC", "IC"], "4"),
            (["BSpace"], ""),
            ("4", "4"),
        ]
        files = pages.mixed_pages()
        run_dir = self.run_dir("windows", files)
        session = self.start(run_dir)
        self.wait_for_prompt(session)
        for keys, echo in steps:
            self.press(session, keys)
            if keys == ["Escape"]:
                time.sleep(0.5)  # a lone Esc, not the start of a sequence
            self.expect_answer(session, echo, keys)
        day = datetime.date.today()
        session.send("C-j")  # a line feed alone is Enter too
        self.assertEqual(session.finish(), 0)
        self.assertEqual(session.error_output(), "")
        self.skip_if_day_changed(day)
        self.expect_screen_after_run(session, "4", self.compare_with_linux(run_dir, files, b"4"))

    def test_256_keys_keep_255_then_alt_c(self):
        run_dir = self.run_dir("windows", {})
        session = self.start(run_dir)
        self.wait_for_prompt(session)
        session.type("z" * 255 + "y")
        self.expect_answer(session, "z" * 255)
        # The rub-out takes the last kept key: the 256th was not stored.
        session.send("BSpace")
        session.type("x")
        self.expect_answer(session, "z" * 254 + "x")
        session.send("M-c")
        self.assertEqual(session.finish(), 0)
        self.assertEqual(session.error_output(), CANCEL_AT_PROMPT)
        self.assertEqual(os.listdir(run_dir), [])

    def test_rub_out_across_a_line_start_then_ctrl_c(self):
        # 40 columns: the prompt (39) and one key fill the row.
        run_dir = self.run_dir("windows", {})
        session = self.start(run_dir, columns=40, rows=10)
        self.wait_for_prompt(session)
        for keys, echo in [("x", "x"), ("y", "xy"), (["BSpace"], "x"), (["BSpace"], ""),
                           ("7", "7")]:
            self.press(session, keys)
            self.expect_answer(session, echo, keys)
        session.send("C-c")
        self.assertEqual(session.finish(), 0)
        self.assertEqual(session.error_output(), CANCEL_AT_PROMPT)
        self.assertEqual(os.listdir(run_dir), [])

    def test_started_below_the_first_row(self):
        # As from a shell prompt: the terminal's cursor stands on a lower row
        # when the program starts. A rub-out across a line start moves the
        # cursor up a row.
        run_dir = self.run_dir("windows", {})
        session = self.start(run_dir, columns=40, rows=10, before="$ citewalk.exe\n")
        session.wait_for(lambda s: s.row(2).rstrip() == PROMPT.rstrip(), "the prompt on row 3",
                         START_LIMIT)
        session.type("xy")
        session.send("BSpace", "BSpace")
        session.type("7")
        screen = session.wait_for(lambda s: "7" in s.text(), "the 7")
        session.send("M-c")
        self.assertEqual(session.finish(), 0)
        if screen.row(1).rstrip().endswith("7"):
            self.skipTest("Wine's console takes the terminal's first row for its own first row "
                          "and moves the cursor up to absolute rows: started below the first "
                          "row, its rub-out across a line start, its alert box's cursor and "
                          "what follows land rows too high")
        self.assertEqual(screen.row(2), PROMPT + "7", screen.dump())
        self.assertEqual(screen.row(3).strip(), "", screen.dump())
        self.assertEqual(screen.cursor, (0, 3), screen.dump())

    def test_ctrl_break(self):
        self.skipTest("a terminal has no Ctrl+Break key; Wine turns Ctrl+C (SIGINT) into the "
                      "console's Ctrl+C event, which the Ctrl+C tests deliver")


# ---------------------------------------------------------------------------
# Cancel while the run writes its URL list

def long_run():
    """200 results pages of 40 citing patents: 8000 URL lines on the console,
    some seconds of writing under Wine."""
    files = {"list.txt": b"5123456\r\n"}
    citing = [b"7,%03d,%03d" % (n // 1000, n % 1000) for n in range(40)]
    for n in range(1, 201):
        files["p%d.htm" % n] = pages.results_page(b"51%05d" % n, 40, citing)
    return files


class CancelDuringARun(ConsoleCase):
    def test_alt_c_and_ctrl_c_while_urls_are_written(self):
        for keys in ("M-c", "C-c"):
            with self.subTest(keys=keys):
                run_dir = self.run_dir("windows-" + keys, long_run())
                session = self.start(run_dir)
                self.wait_for_prompt(session)
                session.type("200")
                session.send("Enter")
                session.wait_for(lambda s: SERVER in s.text(), "the URL list", START_LIMIT)
                session.send(keys)
                self.assertEqual(session.finish(), 0)
                report = session.error_output()
                found = CANCEL_REPORT.fullmatch(report)
                self.assertIsNotNone(found, repr(report))
                self.assertIn(int(found.group(1)), URL_LIST_STATEMENTS, report)
                # Stopped in the URL list: the list is closed as at its end,
                # the finishing did not run, data.dbf stays.
                names = os.listdir(run_dir)
                self.assertIn("data.dbf", names)
                self.assertNotIn("list2.txt", names)
                with open(os.path.join(run_dir, "list0.txt"), "rb") as f:
                    self.assertEqual(f.read()[-1:], b"\x1a")


# ---------------------------------------------------------------------------
# The alert box

class Holder:
    """The hold helper keeping `name` of `directory` open with no sharing."""

    def __init__(self, test, directory, name):
        self.process = subprocess.Popen([ARGS.wine, ARGS.hold_binary, name], cwd=directory,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        test.addCleanup(self.release)
        test.assertEqual(self.process.stdout.readline(), b"held\n", "the helper holds " + name)

    def release(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=START_LIMIT)
            self.process.stdout.close()


class AlertBox(ConsoleCase):
    def check_box(self, screen, lines, choices):
        """Centred, framed, bright white on red, the choices on the last inner
        row, the current one on blue."""
        box = screen.box()
        self.assertIsNotNone(box, screen.dump())
        left, top, right, bottom = box
        self.assertLessEqual(abs(left - (screen.columns - 1 - right)), 1, screen.dump())
        self.assertLessEqual(abs(top - (screen.rows - 1 - bottom)), 1, screen.dump())
        inner = [screen.row(y)[left + 1:right].strip() for y in range(top + 1, bottom)]
        self.assertEqual([line for line in inner[:-1] if line], lines, screen.dump())
        self.assertEqual(inner[-1].split(), choices, screen.dump())
        self.assertFalse(screen.cursor_visible, "the cursor is hidden while the box shows")
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                cell = screen.cells[y][x]
                self.assertEqual(cell.fg, BRIGHT_WHITE, "(%d, %d)\n%s" % (x, y, screen.dump()))
                self.assertIn(cell.bg, (RED, BLUE), "(%d, %d)\n%s" % (x, y, screen.dump()))
                if cell.bg == BLUE:
                    self.assertEqual(y, bottom - 1)
        return box

    def wait_for_current(self, session, choice, keys=()):
        return session.wait_for(lambda s: s.current_choice() == choice,
                                "the box with %s current after %r" % (choice, keys))

    def test_held_citing_table_keys_then_retry_after_release(self):
        files = pages.mixed_pages()
        files["citing.dbf"] = b"kept"
        run_dir = self.run_dir("windows", files)
        holder = Holder(self, run_dir, "citing.dbf")
        session = self.start(run_dir)
        self.wait_for_prompt(session)
        session.type("4")
        self.expect_answer(session, "4")
        # CR LF, as a script sends it, is one Enter: no second Enter is left
        # over to take the box's first choice.
        session.type("\r\n")
        screen = session.wait_for(lambda s: s.current_choice() == "Quit", "the alert box",
                                  START_LIMIT)
        box = self.check_box(screen, ["Error DBFNTX/1004  Create error: citing.dbf",
                                      "(DOS Error 32)"], ["Quit", "Retry", "Default"])
        # Each key and the choice that is current after it.
        for keys, current in [(["Right"], "Retry"), (["Tab"], "Default"), (["Tab"], "Quit"),
                              (["BTab"], "Default"), (["Left"], "Retry"), (["Left"], "Quit"),
                              (["Left"], "Default"),
                              # No choice begins with x; cancel keys do nothing here.
                              (["x", "M-c", "C-c", "Up"], "Default"),
                              (["Escape"], "Quit"),  # the box afresh
                              (["Right"], "Retry"),
                              (["r"], "Quit")]:  # Retry taken: still held, so the box again
            session.send(*keys)
            if keys[0] == "x":
                time.sleep(1)
                session.send("Right", "Left")  # shows once the keys before are read
            screen = self.wait_for_current(session, current, keys)
            self.assertEqual(screen.box(), box)
        holder.release()
        day = datetime.date.today()
        session.send("Right", "Enter")
        self.assertEqual(session.finish(), 0)
        self.assertEqual(session.error_output(), "")
        self.skip_if_day_changed(day)
        # Under the box the screen came back; the URL list follows the answer.
        self.expect_screen_after_run(session, "4", self.compare_with_linux(run_dir, files, b"4"))

    def test_quit_puts_the_screen_back_and_reports(self):
        files = pages.mixed_pages()
        run_dir = self.run_dir("windows", files, ("temp.dbf",))
        session = self.start(run_dir)
        self.wait_for_prompt(session)
        session.type("2")
        before_box = self.expect_answer(session, "2")
        session.send("Enter")
        screen = session.wait_for(lambda s: s.current_choice() == "Quit", "the alert box",
                                  START_LIMIT)
        self.check_box(screen, ["Error DBFNTX/1004  Create error: temp.dbf", "(DOS Error 5)"],
                       ["Quit", "Retry", "Default"])
        with self.subTest("a left click on Quit"):
            x, y = screen.find(" Quit ")
            click = "\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (x + 2, y + 1, x + 2, y + 1)
            session.type(click)
            deadline = time.monotonic() + 3
            while session.status() is None and time.monotonic() < deadline:
                time.sleep(0.1)
            if session.status() is None:
                self.skipTest("Wine's console asks the terminal for no mouse reports: a click "
                              "does not reach the program")
        if session.status() is None:
            self.wait_for_current(session, "Quit")
            session.send("Space")
        self.assertEqual(session.finish(), 1)
        self.assertEqual(session.error_output(),
                         "\r\nError DBFNTX/1004  Create error: temp.dbf (DOS Error 5)"
                         "\r\nCalled from __DBCREATE(0)  \r\nCalled from CITEWALK(39)  ")
        after = session.screen()
        self.assertEqual(after.text(), before_box.text(), after.dump())
        self.assertEqual((after.cursor, after.cursor_visible), (before_box.cursor, True))
        self.assertTrue(all(cell.bg is None for row in after.cells for cell in row),
                        after.dump())


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--wine", required=True, help="runner: tests/windows/wine_run.sh")
    parser.add_argument("--windows-binary", required=True)
    parser.add_argument("--hold-binary", required=True)
    parser.add_argument("--linux-binary", required=True)
    parser.add_argument("--work-dir", required=True)
    ARGS, rest = parser.parse_known_args()
    for option in ("wine", "windows_binary", "hold_binary", "linux_binary", "work_dir"):
        setattr(ARGS, option, os.path.abspath(getattr(ARGS, option)))
    os.makedirs(ARGS.work_dir, exist_ok=True)
    if shutil.which("tmux") is None:
        print("tmux is not installed: the console tests need it", file=sys.stderr)
        return 1
    program = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

"""Real citewalk runs under faults: scratch directories (also on a small
tmpfs), other programs that hold files, a run whose standard streams the
test drives while it runs, and checks of every table left on disk."""
import os
import resource
import struct
import subprocess
import sys
import tempfile
import threading
import time

import dbfread


from tests.support import scratch

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
SERVER = "http://search.test"
QUERY = ("/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
         "&r=1&p=1&f=G&l=50&d=PTXT&S1=")


def sanitized():
    with open(BINARY, "rb") as f:
        return b"__asan_init" in f.read()


def ref_url(number):
    return SERVER + QUERY + number + ".UREF.&OS=ref/" + number + "&RS=REF/" + number


def pn_url(number):
    return SERVER + QUERY + number + ".PN.&OS=pn/" + number + "&RS=PN/" + number


class Scratch(scratch.Scratch):
    """A scratch working directory that can be handed to the unprivileged user."""

    def __init__(self, tmpfs_bytes=None):
        super().__init__(tmpfs_bytes, prefix="citewalk-rel-")

    def give_to_nobody(self):
        """The directory and everything in it belong to the unprivileged user."""
        for name in [""] + os.listdir(self.path):
            os.chown(self.file(name), 65534, 65534)


class Holder:
    """Another program that holds a file with an exclusive lock until released."""

    SCRIPT = ("import fcntl,sys\n"
              "f=open(sys.argv[1],'ab')\n"
              "fcntl.flock(f,fcntl.LOCK_EX|fcntl.LOCK_NB)\n"
              "print('held',flush=True)\n"
              "sys.stdin.read()\n")

    def __init__(self, path):
        self.process = subprocess.Popen([sys.executable, "-c", self.SCRIPT, path],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        if self.process.stdout.readline() != b"held\n":
            raise RuntimeError("cannot hold " + path)

    def release(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(10)
            self.process.stdout.close()


class Run:
    """citewalk started in `scratch`; standard input stays open for the test
    to type into, standard output and error are collected as they come."""

    def __init__(self, scratch, keys=b"", as_nobody=False, file_size_limit=None,
                 stdout=subprocess.PIPE, env=None, hold_output=False, wrapper=None):
        """`hold_output`: standard output is not read until release_output(),
        so a run that writes much stalls on the full pipe. `wrapper`: a
        command that runs citewalk (see Injector)."""
        def limits():
            # SIGXFSZ keeps its default action: citewalk itself must turn a
            # write past the limit into a failed write. The hard limit stays,
            # so that a test can raise the limit of the running process.
            hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, hard))
        command = (wrapper or []) + (NOBODY if as_nobody else []) + [BINARY]
        self.process = subprocess.Popen(
            command, cwd=scratch.path, stdin=subprocess.PIPE, stdout=stdout,
            stderr=subprocess.PIPE,
            env=dict(os.environ, **dict({"CITEWALK_SEARCH_SERVER": SERVER}, **(env or {}))),
            preexec_fn=limits if file_size_limit is not None else None)
        self.out = bytearray()
        self.err = bytearray()
        self.lock = threading.Lock()
        self.readers = [threading.Thread(target=self._collect, args=(self.process.stderr, self.err),
                                         daemon=True)]
        self.output_reader = None
        if stdout == subprocess.PIPE:
            self.output_reader = threading.Thread(target=self._collect,
                                                  args=(self.process.stdout, self.out),
                                                  daemon=True)
            self.readers.append(self.output_reader)
        self.readers[0].start()
        if not hold_output:
            self.release_output()
        self.send(keys)

    def release_output(self):
        if self.output_reader is not None and self.output_reader.ident is None:
            self.output_reader.start()

    def _collect(self, stream, into):
        while True:
            piece = stream.read1(65536)
            if not piece:
                return
            with self.lock:
                into.extend(piece)

    def send(self, keys):
        if keys:
            self.process.stdin.write(keys)
            self.process.stdin.flush()

    def wait_for_error_text(self, text, timeout=20):
        """True once `text` has appeared on standard error (a line break in
        `text` stands for the CR LF that the run writes)."""
        text = text.replace("\n", "\r\n")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if text.encode() in self.err:
                    return True
            if self.process.poll() is not None:
                time.sleep(0.05)
                with self.lock:
                    return text.encode() in self.err
            time.sleep(0.01)
        return False

    def finish(self, timeout=120):
        """Closes standard input (the end of input takes "Quit") and waits."""
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.release_output()
        for reader in self.readers:
            reader.join(10)
        for stream in (self.process.stdout, self.process.stderr):
            if stream is not None:
                stream.close()
        return self.process.returncode

    @property
    def report(self):
        return bytes(self.err).decode("latin-1")


class Injector:
    """Runs citewalk under strace, which makes chosen system calls fail
    with a chosen error instead of reaching the kernel."""

    def __init__(self):
        self.log = tempfile.NamedTemporaryFile(prefix="citewalk-strace-", delete=False).name

    def close(self):
        os.unlink(self.log)

    @staticmethod
    def works():
        """Whether strace is there and may trace (ptrace can be refused)."""
        try:
            done = subprocess.run(["strace", "-o", os.devnull, "-e", "trace=none", "true"],
                                  capture_output=True, timeout=20)
        except (OSError, subprocess.TimeoutExpired):
            return False
        return done.returncode == 0

    def wrapper(self, calls, error, when, path=None):
        """Fails the `when`-th of the `calls` (strace syscall names, comma
        separated), counted apart for each call kind, with `error` (e.g.
        "EIO"); `when` in strace's syntax ("3", or "1+2" for every other
        call from the first). `path`: only calls on this file count."""
        # The leak check of a sanitized build cannot run under a tracer.
        command = ["env", "ASAN_OPTIONS=detect_leaks=0",
                   "strace", "-f", "-o", self.log, "-e", "trace=" + calls,
                   "-e", "inject=%s:error=%s:when=%s" % (calls, error, when)]
        return command + (["-P", path] if path else []) + ["--"]

    def injected(self):
        """How many calls the last run had failed."""
        with open(self.log, encoding="latin-1") as f:
            return f.read().count("(INJECTED)")


def run(scratch, keys, **options):
    """Runs citewalk to its end with `keys` as all of its input."""
    started = Run(scratch, keys, **options)
    started.finish()
    return started


def table_problems(path, deep=True):
    """What is wrong with a DBF table file, as an outside reader sees it:
    the header count must equal the records, the file must end right after
    the last record with the end-of-file byte, and (`deep`) dbfread must
    read every record."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 32:
        return ["%s: %d bytes, no header" % (path, len(data))]
    count = struct.unpack_from("<I", data, 4)[0]
    header, record = struct.unpack_from("<HH", data, 8)
    problems = []
    if len(data) != header + count * record + 1:
        problems.append("%s: %d bytes for %d records" % (path, len(data), count))
    if data[-1:] != b"\x1a":
        problems.append("%s: no end-of-file byte" % path)
    if not deep:
        return problems
    try:
        table = dbfread.DBF(path, load=True, raw=True, char_decode_errors="ignore")
        read = len(table.records) + len(table.deleted)
        if read != table.header.numrecords or read != count:
            problems.append("%s: dbfread found %d records, header says %d" % (path, read, count))
    except Exception as error:  # any reader failure is a problem of the file
        problems.append("%s: dbfread: %r" % (path, error))
    return problems


def all_table_problems(scratch):
    problems = []
    for name in sorted(os.listdir(scratch.path)):
        if name.endswith(".dbf"):
            problems += table_problems(scratch.file(name))
    return problems


def results_page(patnr, count, numbers):
    """A saved results page listing `numbers` as the citing patents."""
    rows = b"".join(b"<TR><TD valign=top>#</TD>\n<TD valign=top><A HREF=/n>%s</A></TD>\n"
                    b"<TD valign=top><A HREF=/t>Means for joining</A></TD></TR>\n" % n
                    for n in numbers)
    return (b"<HTML><BODY>\n<B>Results of Search in db for:</B> REF/%s</B>: %s patents.\n"
            b"<TABLE>\n%s</TABLE></BODY></HTML>\n" % (patnr, count, rows))

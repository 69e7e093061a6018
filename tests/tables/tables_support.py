"""Runs the real citewalk binary in a scratch directory for the table tests."""
import os
import resource
import signal
import struct
import subprocess


from tests.support.scratch import Scratch  # noqa: F401

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def run(scratch, keys, as_nobody=False, file_size_limit=None):
    """Runs citewalk with `keys` on standard input; returns the process."""
    def limits():
        if file_size_limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
    command = (NOBODY if as_nobody else []) + [BINARY]
    env = dict(os.environ, CITEWALK_SEARCH_SERVER="http://search.test")
    return subprocess.run(command, input=keys, cwd=scratch.path, capture_output=True,
                          timeout=120, env=env,
                          preexec_fn=limits if file_size_limit is not None else None)


def header_count(data):
    return struct.unpack_from("<I", data, 4)[0]


def is_complete_table(data):
    """Header count, header and record length agree with the file size."""
    count = header_count(data)
    header, record = struct.unpack_from("<HH", data, 8)
    return len(data) == header + count * record + 1 and data[-1] == 0x1A

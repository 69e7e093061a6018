"""A scratch working directory for the tests that run the real binary."""
import os
import shutil
import subprocess
import tempfile


class Scratch:
    """A fresh working directory, removed afterwards. With `tmpfs_bytes` it
    is a tmpfs of that size (root only; `mounted` tells whether it worked)."""

    def __init__(self, tmpfs_bytes=None, prefix="citewalk-"):
        self.path = tempfile.mkdtemp(prefix=prefix)
        self.mounted = False
        if tmpfs_bytes is not None and os.geteuid() == 0:
            done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % tmpfs_bytes,
                                   "tmpfs", self.path], capture_output=True)
            self.mounted = done.returncode == 0
        os.chmod(self.path, 0o755)

    def close(self):
        os.chmod(self.path, 0o755)
        if self.mounted:
            subprocess.run(["umount", self.path], capture_output=True)
        shutil.rmtree(self.path, ignore_errors=True)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, *pieces):
        with open(self.file(name), "wb") as f:
            for piece in pieces:
                f.write(piece)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(self.file(name))

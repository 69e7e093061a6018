"""Walks against the stand-in search site: a starting folder made from the
site's root patent, the citations a walk of R rounds must find, and what a
walk leaves on disk."""
import os
import subprocess
import time

import dbfread

from tests.support.standin_site import StandinSite, ref_path

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")


def make_site(seed=7):
    return StandinSite(seed=seed, size=260).start()


def start_folder(site, folder):
    """Round 1 as a user saves it: the root's reference search as p1.htm and
    list.txt naming the root."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "p1.htm"), "wb") as f:
        f.write(site.page_for(ref_path(site.graph.root)))
    with open(os.path.join(folder, "list.txt"), "wb") as f:
        f.write(site.graph.root.encode() + b"\r\n")


def walk_env(site):
    env = dict(os.environ)
    env.update({"CITEWALK_SEARCH_SERVER": site.url, "CITEWALK_FETCH_RETRIES": "2",
                "CITEWALK_FETCH_BACKOFF": "0.05", "CITEWALK_FETCH_TIMEOUT": "5"})
    return env


def walk(site, folder, rounds, *more, **popen):
    return subprocess.run([BINARY, "--walk", str(rounds), "--pause", "0", *more], cwd=folder,
                          env=walk_env(site), capture_output=True, timeout=600, **popen)


def expected_citations(graph, rounds):
    """(citing, cited) pairs that R rounds find: odd rounds read results
    pages, so round 2j-1 finds the patents that cite those of depth j-1."""
    found = set()
    frontier = [graph.root]
    for _ in range((rounds + 1) // 2):
        following = []
        for cited in frontier:
            for citing in graph.citing(cited):
                if (citing, cited) not in found:
                    found.add((citing, cited))
                    following.append(citing)
        frontier = sorted(set(following))
    return found


def round_folders(folder):
    """The folders of the rounds that have a citing.dbf, in round order."""
    found = [folder] if os.path.exists(os.path.join(folder, "citing.dbf")) else []
    k = 2
    while os.path.exists(os.path.join(folder, "round%d" % k, "citing.dbf")):
        found.append(os.path.join(folder, "round%d" % k))
        k += 1
    return found


def citing_rows(folder):
    """citing.dbf's rows as (PATNR, TC, CITING) text, read with dbfread."""
    table = dbfread.DBF(os.path.join(folder, "citing.dbf"), encoding="cp1252",
                        char_decode_errors="strict")
    rows = []
    for record in table:
        tc = record["TC"]
        rows.append(((record["PATNR"] or "").strip(), "" if tc is None else str(tc).strip(),
                     (record["CITING"] or "").strip()))
    return rows


def citations(folder):
    """Every (citing, searched) pair of every round's citing.dbf."""
    pairs = set()
    for round_folder in round_folders(folder):
        for patnr, _, citing in citing_rows(round_folder):
            if citing:
                pairs.add((citing, patnr))
    return pairs


def snapshot(folder):
    """Every file under the folder, by relative path, with its bytes."""
    files = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def children_of(pid):
    """The process ids of a process's children (Linux /proc)."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(word) for word in f.read().split()]
    except OSError:
        return []


def command_line(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().split(b"\0")
    except OSError:
        return []


def folder_of(pid):
    """A process's current folder, or None once it is gone."""
    try:
        return os.path.realpath(os.readlink("/proc/%d/cwd" % pid))
    except OSError:
        return None


def wait_for(condition, timeout=120, step=0.0005):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(step)
    return False

"""Walks against the stand-in search site: the citations and the requests a
walk of R rounds must come to, and what a walk leaves on disk."""
import math
import os
import subprocess
import time

import dbfread

from tests.support.standin_site import StandinSite

BINARY = os.environ.get("CITEWALK_BINARY", "citewalk")
HITS_PER_PAGE = 50


def make_site(seed=7, size=220, eight_digit=True, **more):
    return StandinSite(seed=seed, size=size, eight_digit=eight_digit, **more).start()


def walk_env(site, **more):
    env = dict(os.environ)
    env.update({"CITEWALK_SEARCH_SERVER": site.url, "CITEWALK_FETCH_RETRIES": "2",
                "CITEWALK_FETCH_BACKOFF": "0.05", "CITEWALK_FETCH_TIMEOUT": "5"})
    env.update(more)
    return env


def walk(site, folder, rounds, *more, env=None, **popen):
    os.makedirs(folder, exist_ok=True)
    return subprocess.run([BINARY, "--walk", str(rounds), "--pause", "0", *more], cwd=folder,
                          env=env or walk_env(site), capture_output=True, timeout=600, **popen)


def levels(graph, start, rounds):
    """The generations a walk of R rounds from `start` reaches: level 0 the
    start, level j the patents citing level j-1 that no earlier level holds;
    levels 0..R-1 have their hit lists fetched."""
    found = [[start]]
    seen = {start}
    for _ in range(rounds - 1):
        following = []
        for cited in found[-1]:
            for citing in graph.citing(cited):
                if citing not in seen:
                    seen.add(citing)
                    following.append(citing)
        found.append(following)
    return found


def expected_citations(graph, start, rounds, held=()):
    """(citing, cited) pairs of the patents whose hit lists R rounds fetch.
    A one-hit search of the last round names its patent nowhere (its page is
    a "Single Document" page): its pair is found only when the walk holds
    the citing patent's document (`held`)."""
    found = levels(graph, start, rounds)
    pairs = set()
    for depth, level in enumerate(found):
        for cited in level:
            citing = graph.citing(cited)
            if len(citing) == 1 and depth == rounds - 1 and citing[0] not in held:
                continue
            pairs |= {(c, cited) for c in citing}
    return pairs


def hit_pages(graph, patent):
    count = len(graph.citing(patent))
    return 0 if count == 0 else max(1, math.ceil(count / HITS_PER_PAGE))


def lower_bound(graph, start, rounds, documents=True):
    """The fewest requests a walk can make: with documents, one document per
    patent reached and the hit pages of those cited; without, one hit-list
    answer per patent reached and its further hit pages, and the one-hit
    documents that no held document answers."""
    found = levels(graph, start, rounds)
    walked = [p for level in found for p in level]
    if documents:
        return sum(len(level) for level in found[1:]) + sum(hit_pages(graph, p) for p in walked)
    sole, known_first = set(), set()
    for depth, level in enumerate(found[:-1]):
        for p in level:
            if len(graph.citing(p)) == 1:
                sole.add(graph.citing(p)[0])
                if graph.citing(p)[0] in found[depth + 1]:
                    known_first.add(graph.citing(p)[0])
    # A patent first reached as the one hit of a search needs no hit-list
    # answer to tell that nobody cites it: its document tells.
    return sum(hit_pages(graph, p) if p in known_first else max(1, hit_pages(graph, p))
               for p in walked) + len(sole)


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


def documents(folder):
    """documents.log's records: patent -> fields."""
    records = {}
    path = os.path.join(folder, "documents", "documents.log")
    if os.path.exists(path):
        with open(path, "rb") as f:
            for line in f.read().decode("latin-1").splitlines():
                fields = line.split("\t")
                records[fields[0]] = {"round": fields[1], "answers": fields[4],
                                      "link": fields[5], "title": fields[6],
                                      "cites": fields[9].split()}
    return records


def citations(folder):
    """Every (citing, searched) pair of every round's citing.dbf, and of the
    one-hit searches that a held document answers (it cites the patent)."""
    pairs = set()
    singles = set()
    for round_folder in round_folders(folder):
        for patnr, tc, citing in citing_rows(round_folder):
            if citing:
                pairs.add((citing, patnr))
            elif tc == "1":
                singles.add(patnr)
    for patent, record in documents(folder).items():
        pairs |= {(patent, x) for x in record["cites"] if x in singles}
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


def wait_for(condition, timeout=120, step=0.0005):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(step)
    return False

"""The README's walk recipe, run exactly as written (by sh, with citewalk on
the PATH and the recipe's CITEWALK_SEARCH_SERVER pointed, by a wrapper, at a
stand-in search site on 127.0.0.1 whose root patent is the one the recipe
names)."""
import os
import re
import subprocess
import unittest

from tests.support.scratch import Scratch
from tests.support.standin_site import Graph, StandinSite
from tests.walk import walk_support as ws

SOURCE_DIR = os.environ.get("CITEWALK_SOURCE_DIR", os.getcwd())


def recipe():
    with open(os.path.join(SOURCE_DIR, "README.md")) as f:
        text = f.read()
    found = re.search(r"<!-- walk-recipe -->\n```sh\n(.*?)```", text, re.S)
    assert found, "no walk recipe in the README"
    return found.group(1)


def renamed(graph, old, new):
    """The graph with patent `old` called `new`."""
    name = lambda n: new if n == old else n
    graph.cited_by = {name(x): [name(c) for c in cs] for x, cs in graph.cited_by.items()}
    graph.cites = {name(x): [name(c) for c in cs] for x, cs in graph.cites.items()}
    graph.numbers = [name(n) for n in graph.numbers]
    graph.index = {name(n): i for n, i in graph.index.items()}
    graph.root, graph.hub = name(graph.root), name(graph.hub)
    return graph


class ReadmeRecipeTest(unittest.TestCase):
    def test_the_walk_recipe_runs_as_written(self):
        script = recipe()
        patent = re.search(r"--from (\w+)\n", script).group(1)
        # A small graph: the recipe keeps the default pause of 1 s.
        graph = Graph(seed=3, size=24, hub_hits=4)
        site = StandinSite(graph=renamed(graph, graph.root, patent)).start()
        self.addCleanup(site.stop)
        scratch = Scratch(prefix="citewalk-recipe-")
        self.addCleanup(scratch.close)
        bin_dir = scratch.file("bin")
        os.makedirs(bin_dir)
        # The recipe sets the server; the wrapper takes the stand-in's instead.
        with open(os.path.join(bin_dir, "citewalk"), "w") as f:
            f.write("#!/bin/sh\nCITEWALK_SEARCH_SERVER=%s exec %s \"$@\"\n"
                    % (site.url, os.path.abspath(ws.BINARY)))
        os.chmod(os.path.join(bin_dir, "citewalk"), 0o755)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        done = subprocess.run(["sh", "-e", "-c", script], cwd=scratch.path, env=env,
                              capture_output=True, timeout=900)
        self.assertEqual(done.returncode, 0, done.stderr)
        folder = re.search(r"mkdir (\S+) ", script).group(1)
        folder = scratch.file(folder)
        self.assertEqual(ws.citations(folder),
                         ws.expected_citations(site.graph, patent, 3, ws.documents(folder)))
        for name in ("walk.csv", "patents.csv", "walk.dot", "walk.svg"):
            self.assertTrue(os.path.exists(os.path.join(folder, name)), name)
        self.assertIn(b"round 3: ", done.stdout)


if __name__ == "__main__":
    unittest.main()

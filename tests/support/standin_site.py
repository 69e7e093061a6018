"""A stand-in for the patent search site, on 127.0.0.1 only, for the tests.

It answers the two URL forms the run writes, from a generated citation graph:
  .../nph-Parser?...&p=<hit page>&...&S1=<X>.UREF.&...  a results page listing
      the patents that cite X, 50 a page (hit page p), or a no-match page when
      nothing cites X;
  .../nph-Parser?...&S1=<Y>.PN.&...  a single-document page for Y.
The markup is the one the run's page analysis reads (the shape of
examples/sample/p*.htm).

In a test:
    site = StandinSite(seed=1).start()      # site.url: "http://127.0.0.1:PORT"
    site.add_fault("S1=4012345.PN.", "503", times=2, retry_after=1)
    ...
    site.stop()
As a program (for recipe and Wine tests), serving until SIGTERM or SIGINT:
    python3 -m tests.support.standin_site --seed 1 --port-file F [--graph-json G]
        [--size N] [--fault MATCH:KIND[:TIMES]]...

Faults (add_fault): "503" (with Retry-After), "429", "500", "404", "empty"
(200 with no body), "reset" (the connection is reset before any answer),
"stall" (headers and the body's first byte, then no byte for `seconds`), "truncate"
(a Content-Length larger than the bytes sent), "slow" (the body in small
pieces `seconds` apart, then whole). A fault applies to requests whose target
contains MATCH, for the first `times` of them, or always when times is None.
Every request is logged (target, start and end time, User-Agent, status) in
`site.requests`.
"""
import argparse
import json
import os
import random
import signal
import socket
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote

HITS_PER_PAGE = 50
QUERY = ("/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
         "&r=1&p=1&f=G&l=50&d=PTXT&S1=")


def ref_path(number, hit_page=1):
    """The target of the run's reference query for `number`."""
    query = QUERY.replace("&p=1&", "&p=%d&" % hit_page)
    return query + number + ".UREF.&OS=ref/" + number + "&RS=REF/" + number


def pn_path(number):
    """The target of the run's patent-number query for `number`."""
    return QUERY + number + ".PN.&OS=pn/" + number + "&RS=PN/" + number


class Graph:
    """A seeded citation graph. `numbers` are 7-digit patent numbers in
    ascending order; a patent is cited only by patents after it. `cited_by[x]`
    lists the patents that cite x, ascending. `hub` is cited by more than 100
    others; `root` is cited by the hub (a walk from root reaches it);
    `single` is cited by exactly one; `uncited` by none."""

    def __init__(self, seed=1, size=300, hub_hits=120):
        rng = random.Random(seed)
        size = max(size, hub_hits + 20)
        self.numbers = [str(n) for n in sorted(rng.sample(range(4000000, 8000000), size))]
        later = lambda i: list(range(i + 1, size))
        cited_by = {}
        self.root = self.numbers[0]
        hub_index = 3
        self.hub = self.numbers[hub_index]
        for i, number in enumerate(self.numbers):
            if i == hub_index:
                chosen = rng.sample(later(i), hub_hits)
            elif i == 1:
                chosen = rng.sample(later(i), 1)
            else:
                degree = rng.choice([0, 0, 0, 1, 1, 2, 2, 3, 4, 5])
                chosen = rng.sample(later(i), min(degree, size - i - 1))
            if i == 0:
                chosen = sorted(set(chosen) | {hub_index, 2})
            cited_by[number] = sorted(self.numbers[j] for j in chosen)
        self.cited_by = cited_by
        self.single = self.numbers[1]
        self.uncited = self.numbers[-1]

    def citing(self, number):
        """The patents that cite `number` (none for an unknown number)."""
        return self.cited_by.get(number, [])

    def edges(self):
        """(citing, cited) pairs."""
        return [(c, x) for x, cs in self.cited_by.items() for c in cs]

    def to_json(self):
        return {"root": self.root, "hub": self.hub, "single": self.single,
                "uncited": self.uncited, "cited_by": self.cited_by}


def commas(number):
    """A patent number as the site shows it: 6104552 -> 6,104,552."""
    return "{:,}".format(int(number)) if number.isdigit() else number


def title_of(number):
    return "Device number %s with a detachable part" % number


def results_page(searched, citing, hit_page):
    """A results page (LF line ends), or a no-match page when `citing` is
    empty. None when the hit page lies past the last one."""
    count = len(citing)
    head = ("<HTML>\n<HEAD>\n<TITLE>Patent Search Results: REF/%s</TITLE>\n</HEAD>\n"
            "<BODY BGCOLOR=\"#FFFFFF\">\n<CENTER><H2>Full-Text Patent Search</H2></CENTER>\n<HR>\n"
            % searched)
    if count == 0:
        if hit_page != 1:
            return None
        return (head + "<CENTER><B>Results of Search in full-text db for:</B><BR><B>REF/%s</B>:"
                " 0 patents.</CENTER>\n<P>No patents have matched your query.</P>\n<HR>\n"
                "</BODY>\n</HTML>\n" % searched).encode()
    first = (hit_page - 1) * HITS_PER_PAGE
    rows = citing[first:first + HITS_PER_PAGE]
    if hit_page < 1 or not rows:
        return None
    out = [head, "<CENTER><B>Results of Search in full-text db for:</B><BR><B>REF/%s</B>: %s "
           "patents.<BR>Hits %d through %d out of %s</CENTER>\n<HR>\n<TABLE>\n"
           "<TR><TD>&nbsp;</TD><TD><B>Number</B></TD><TD><B>Title</B></TD></TR>\n"
           % (searched, "{:,}".format(count), first + 1, first + len(rows), "{:,}".format(count))]
    for k, number in enumerate(rows, start=first + 1):
        link = ("<TD valign=top><A  HREF=/cgi/search?Sect1=PTO1&amp;p=%d&amp;r=%d&amp;f=G"
                "&amp;s1=%s.PN.>" % (hit_page, k, number))
        out.append("<TR><TD valign=top>%d</TD>\n%s%s</A></TD>\n%s%s</A></TD>\n</TR>\n"
                   % (k, link, commas(number), link, title_of(number)))
    out.append("</TABLE>\n<HR>\n</BODY>\n</HTML>\n")
    return "".join(out).encode()


def single_page(number):
    """A single-document page (CR LF line ends, like a page saved on Windows)."""
    lines = ["<HTML>", "<HEAD>", "<TITLE>Single Document</TITLE>",
             "<LINK REL=\"self\" HREF=\"/cgi/search?q=ref/%s&amp;show=REF/%s\">" % (number, number),
             "</HEAD>", "<BODY BGCOLOR=\"#FFFFFF\">",
             "<CENTER><H2>Full-Text Patent Search</H2></CENTER>", "<HR>",
             "<TABLE WIDTH=\"100%%\"><TR><TD><B>United States Patent</B></TD><TD ALIGN=RIGHT>"
             "<B>%s</B></TD></TR></TABLE>" % commas(number), "<HR>",
             "<FONT SIZE=\"+1\">%s</FONT>" % title_of(number), "</BODY>", "</HTML>"]
    return ("\r\n".join(lines) + "\r\n").encode()


def parse_query(target):
    """(kind, number, hit page) of a request target: kind "ref", "pn" or None."""
    path, _, query = target.partition("?")
    if not path.endswith("/nph-Parser"):
        return None, None, 1
    params = {}
    for part in query.split("&"):
        key, _, value = part.partition("=")
        params.setdefault(key, unquote(value))
    s1 = params.get("S1", "")
    try:
        hit_page = int(params.get("p", "1"))
    except ValueError:
        hit_page = 0
    if s1.endswith(".UREF."):
        return "ref", s1[:-len(".UREF.")], hit_page
    if s1.endswith(".PN."):
        return "pn", s1[:-len(".PN.")], hit_page
    return None, None, hit_page


class Fault:
    def __init__(self, match, kind, times=None, seconds=1.0, retry_after="1"):
        self.match, self.kind, self.times = match, kind, times
        self.seconds, self.retry_after = seconds, retry_after


class StandinSite:
    def __init__(self, seed=1, size=300, hub_hits=120, graph=None):
        self.graph = graph or Graph(seed, size, hub_hits)
        self.requests = []
        self.faults = []
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._server = None
        self._thread = None
        self.url = None

    # Control -------------------------------------------------------------
    def add_fault(self, match, kind, times=None, seconds=1.0, retry_after="1"):
        with self._lock:
            self.faults.append(Fault(match, kind, times, seconds, retry_after))

    def clear_faults(self):
        with self._lock:
            self.faults = []

    def clear_log(self):
        with self._lock:
            self.requests = []

    def log(self):
        with self._lock:
            return list(self.requests)

    def start(self, port=0):
        site = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"
            disable_nagle_algorithm = True

            def do_GET(self):
                site._answer(self)

            def log_message(self, *args):
                pass

        self._server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self._server.daemon_threads = True
        self.url = "http://127.0.0.1:%d" % self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self._stopping.set()
        if self._server is not None:
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    # Answers -------------------------------------------------------------
    def _take_fault(self, target):
        with self._lock:
            for fault in self.faults:
                if fault.match in target and (fault.times is None or fault.times > 0):
                    if fault.times is not None:
                        fault.times -= 1
                    return fault
        return None

    def page_for(self, target):
        kind, number, hit_page = parse_query(target)
        if kind == "ref":
            return results_page(number, self.graph.citing(number), hit_page)
        if kind == "pn":
            return single_page(number)
        return None

    def _answer(self, handler):
        entry = {"target": handler.path, "start": time.monotonic(),
                 "agent": handler.headers.get("User-Agent", ""), "status": None}
        with self._lock:
            self.requests.append(entry)
        try:
            entry["status"] = self._serve(handler)
        except (BrokenPipeError, ConnectionResetError):
            entry["status"] = "client gone"
        entry["end"] = time.monotonic()

    def _send_head(self, handler, status, length, extra=()):
        handler.send_response(status)
        handler.send_header("Content-Type", "text/html")
        handler.send_header("Content-Length", str(length))
        for key, value in extra:
            handler.send_header(key, value)
        handler.end_headers()

    def _wait(self, seconds):
        self._stopping.wait(seconds)

    def _serve(self, handler):
        fault = self._take_fault(handler.path)
        body = self.page_for(handler.path)
        kind = fault.kind if fault else None
        if kind == "reset":
            handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                          struct.pack("ii", 1, 0))
            handler.close_connection = True
            return "reset"
        if kind in ("503", "429", "500", "404"):
            text = b"<HTML><BODY>Error %s</BODY></HTML>\n" % kind.encode()
            extra = [("Retry-After", fault.retry_after)] if kind in ("503", "429") else []
            self._send_head(handler, int(kind), len(text), extra)
            handler.wfile.write(text)
            return int(kind)
        if body is None:
            text = b"<HTML><BODY>Not found</BODY></HTML>\n"
            self._send_head(handler, 404, len(text))
            handler.wfile.write(text)
            return 404
        if kind == "empty":
            self._send_head(handler, 200, 0)
            return 200
        if kind == "truncate":
            self._send_head(handler, 200, len(body) + 100)
            handler.wfile.write(body)
            handler.wfile.flush()
            handler.close_connection = True
            return "truncated"
        if kind == "stall":
            self._send_head(handler, 200, len(body))
            handler.wfile.write(body[:1])
            handler.wfile.flush()
            self._wait(fault.seconds)
            handler.close_connection = True
            return "stalled"
        self._send_head(handler, 200, len(body))
        if kind == "slow":
            for at in range(0, len(body), 256):
                handler.wfile.write(body[at:at + 256])
                handler.wfile.flush()
                self._wait(fault.seconds)
            return 200
        handler.wfile.write(body)
        return 200


def parse_fault(text):
    parts = text.split(":")
    if len(parts) < 2:
        raise argparse.ArgumentTypeError("a fault is MATCH:KIND[:TIMES]")
    times = int(parts[2]) if len(parts) > 2 and parts[2] else None
    return parts[0], parts[1], times


def main(argv=None):
    parser = argparse.ArgumentParser(description="Stand-in patent search site on 127.0.0.1")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--size", type=int, default=300)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", help="file to write the port number into")
    parser.add_argument("--graph-json", help="file to write the citation graph into")
    parser.add_argument("--fault", action="append", type=parse_fault, default=[])
    args = parser.parse_args(argv)
    site = StandinSite(seed=args.seed, size=args.size)
    for match, kind, times in args.fault:
        site.add_fault(match, kind, times)
    site.start(args.port)
    if args.graph_json:
        with open(args.graph_json, "w") as f:
            json.dump(site.graph.to_json(), f)
    if args.port_file:
        port = site.url.rsplit(":", 1)[1]
        with open(args.port_file + ".tmp", "w") as f:
            f.write(port + "\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    print(site.url, flush=True)
    done = threading.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: done.set())
    while not done.wait(0.5):
        pass
    site.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())

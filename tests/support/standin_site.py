"""A stand-in for the patent search site, on 127.0.0.1 only, for the tests.

It speaks the site's own protocol and markup (both eras: 2013-14 and the
2020s), from a generated citation graph in which each patent cites any
earlier patents (several paths, several generations):
  ...&f=G...&S1=<Y>.PN....          the full text of Y: its document page;
  ...&r=<i>&f=G...&S1=<X>.UREF....  the full text of hit i of the search
      for the patents citing X: that patent's document page;
  ...&r=0&f=S...&Query=ref/<X>      hit page 1 of that search, and
  ...&r=0&p=<K>&f=S...&S1=<X>.UREF.&Page=Next...  hit page K (each page's
      own next link): 50 hits a page, newest first; a search with exactly
      one hit answers the "Single Document" page, one with none the
      no-match page; a hit page past the last answers the bare text
      "Error #2000" with status 200.
A document page has "[Referenced By]" (the link of its hit list) when it is
cited, and links the patents it cites.

In a test:
    site = StandinSite(seed=1).start()      # site.url: "http://127.0.0.1:PORT"
    site.add_fault("S1=4012345.PN.", "503", times=2, retry_after=1)
    ...
    site.stop()
As a program (for recipe, demo and Wine tests), serving until SIGTERM or SIGINT:
    python3 -m tests.support.standin_site --seed 1 --port-file F [--graph-json G]
        [--size N] [--fault MATCH:KIND[:TIMES]]...

Faults (add_fault): "503" (with Retry-After), "429", "500", "404", "empty"
(200 with no body), "reset" (the connection is reset before any answer),
"stall" (headers and the body's first byte, then no byte for `seconds`),
"truncate" (a Content-Length larger than the bytes sent), "cut" (half the
page, no Content-Length, then the connection closed), "slow" (the body in
small pieces `seconds` apart), "wrong" (the page of another patent or
search), "captcha" (a page of no known kind), "gzip" (compressed bytes
nobody asked for), "redirect" (a redirect to 127.0.0.2 on the same port),
"huge" (a body of `size` bytes, default 17 MiB), "count" (a first hit page
that reports 1000000 hits and links a next page for ever). A fault applies
to requests whose target contains MATCH, for the first `times` of them, or
always when times is None. Every request is logged (target, start and end
time, User-Agent, status) in `site.requests`.
"""
import argparse
import gzip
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
# The run's patent-number and reference queries (what list2.txt holds).
RUN_QUERY = ("/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
             "&r=1&p=1&f=G&l=50&d=PTXT&S1=")
ERROR_2000 = (b"Error #2000\nError: Process terminated abnormally. Document may be truncated."
              b"")


def pn_path(number):
    """The run's patent-number query for `number`: the document of it."""
    return RUN_QUERY + number + ".PN.&OS=pn/" + number + "&RS=PN/" + number


def ref_path(number):
    """The run's reference query for `number`: the document of its hit 1."""
    return RUN_QUERY + number + ".UREF.&OS=ref/" + number + "&RS=REF/" + number


def hit_list_path(number):
    """A document's "[Referenced By]" link: hit page 1 of REF/number."""
    return ("/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml%2Fsearch-adv.htm"
            "&r=0&f=S&l=50&d=PALL&Query=ref/" + number)


def next_path(number, page, era, direction="Next"):
    if era == "2014":
        return ("/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=%d&u=%%2Fnetahtml%%2Fsearch-adv.htm"
                "&r=0&f=S&l=50&d=PALL&S1=%s.UREF.&Page=%s&OS=ref/%s&RS=REF/%s"
                % (page, number, direction, number, number))
    return ("/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%%2Fnetahtml%%2FPTO%%2Fsearch-adv.htm"
            "&r=0&p=%d&f=S&l=50&d=PTXT&S1=%s.UREF.&Page=%s&OS=REF/%s&RS=REF/%s"
            % (page, number, direction, number, number))


def hit_path(number, hit, page):
    return ("/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=%d&u=%%2Fnetahtml%%2Fsearch-adv.htm"
            "&r=%d&f=G&l=50&d=PALL&S1=%s.UREF.&OS=ref/%s&RS=REF/%s"
            % (page, hit, number, number, number))


class Graph:
    """A seeded citation graph. `numbers` are in the order of issue (oldest
    first): 7-digit numbers, then 8-digit ones (since 2018), with design
    (D) and reissue (RE) patents among them. A patent cites only earlier
    ones; `cited_by[x]` lists the patents citing x, newest first. `root` is
    cited by several and reaches the others in a few generations; `hub` is
    cited by `hub_hits` (3 hit pages for 120); `single` by exactly one;
    `uncited` by none; `formula` has a title a spreadsheet would run; with
    `big_hits`, `big` is cited by that many extra patents (a count of 1000
    or more)."""

    def __init__(self, seed=1, size=300, hub_hits=120, big_hits=0, eight_digit=True):
        rng = random.Random(seed)
        size = max(size, hub_hits + 20)
        numbers = []
        for i in range(size):
            if i % 17 == 5:
                numbers.append("D%d" % (400000 + i * 37))
            elif i % 23 == 7:
                numbers.append("RE%d" % (38000 + i * 11))
            elif i >= size * 3 // 4 and eight_digit:
                numbers.append(str(10000000 + i * 4099 + rng.randrange(1000)))
            else:
                numbers.append(str(4000000 + i * 21011 + rng.randrange(1000)))
        self.numbers = numbers
        self.index = {n: i for i, n in enumerate(numbers)}
        cites = {n: set() for n in numbers}
        hub_index, single_index = 3, 1
        for i in range(size):
            if i <= 3:
                continue
            # Each patent cites a few earlier ones, the root and the hub often.
            degree = rng.choice([1, 1, 2, 2, 3, 3, 4])
            for j in rng.sample(range(i), min(degree, i)):
                if j != single_index:
                    cites[numbers[i]].add(numbers[j])
        hub_citers = rng.sample(range(hub_index + 1, size), hub_hits)
        for i in hub_citers:
            cites[numbers[i]].add(numbers[hub_index])
        # The root is cited by the hub, by patent 2 and by a few more.
        for i in [2, hub_index] + rng.sample(range(4, size), 4):
            cites[numbers[i]].add(numbers[0])
        # The single patent is cited by exactly one, which cites nothing else of note.
        cites[numbers[size // 2]].add(numbers[single_index])
        self.root = numbers[0]
        self.hub = numbers[hub_index]
        self.single = numbers[single_index]
        self.uncited = numbers[-1]
        for n in numbers:  # nobody cites the newest patent
            cites[n].discard(self.uncited)
        self.formula = numbers[size // 3]
        self.big = None
        if big_hits:
            self.big = numbers[2]
            for k in range(big_hits):
                extra = "%d" % (9000000 + k)
                self.numbers.append(extra)
                self.index[extra] = len(self.numbers) - 1
                cites[extra] = {self.big}
        self.cites = {n: sorted(c, key=lambda x: self.index[x]) for n, c in cites.items()}
        cited_by = {n: [] for n in self.numbers}
        for citing, cited in self.cites.items():
            for x in cited:
                cited_by[x].append(citing)
        self.cited_by = {x: sorted(c, key=lambda n: -self.index[n]) for x, c in cited_by.items()}

    def citing(self, number):
        """The patents that cite `number`, newest first (none for an unknown number)."""
        return self.cited_by.get(number, [])

    def edges(self):
        """(citing, cited) pairs."""
        return [(c, x) for x, cs in self.cited_by.items() for c in cs]

    def to_json(self):
        return {"root": self.root, "hub": self.hub, "single": self.single,
                "uncited": self.uncited, "formula": self.formula, "big": self.big,
                "cited_by": self.cited_by, "cites": self.cites}


def commas(number):
    """A patent number as the site shows it: 6104552 -> 6,104,552, D421509 -> D421,509."""
    head = number.rstrip("0123456789")
    digits = number[len(head):]
    return head + ("{:,}".format(int(digits)) if digits else "")


WORDS = ["Device", "Method", "Apparatus", "System", "Assembly", "Tool", "Valve", "Circuit"]


def title_of(graph, number):
    if number == graph.formula:
        return "=cmd|' /C calc'!A0"
    i = graph.index.get(number, 0)
    return "%s for a detachable part &amp; its holder, no. %d" % (WORDS[i % len(WORDS)], i)


def date_of(graph, number):
    i = graph.index.get(number, 0)
    months = ["January", "February", "March", "April", "May", "June", "July", "August",
              "September", "October", "November", "December"]
    return "%s %d, %d" % (months[i % 12], 1 + i % 28, 1990 + (i * 31) // max(len(graph.numbers), 1))


def era_of(number, era):
    if era != "mixed":
        return era
    return "2014" if sum(map(ord, number)) % 2 else "2020s"


def document_page(graph, number, era):
    """The document of `number` (LF line ends, as the site writes them)."""
    font = "<font size=\"+1\">" if era == "2014" else "<FONT size=\"+1\">"
    font_end = "</font>" if era == "2014" else "</FONT>"
    title = title_of(graph, number)
    words = title.split(" ")
    title = " ".join(words[:3]) + "\n " + " ".join(words[3:]) if len(words) > 3 else title
    out = ["<HTML>\n<HEAD>\n<TITLE>United States Patent: %s</TITLE></HEAD>\n" % number,
           "<BODY BGCOLOR=\"#FFFFFF\">\n",
           "<a href=\"/netahtml/PTO/index.html\"><img src=\"/netaicon/PTO/home.gif\" alt=\"[Home]\""
           " border=\"0\"></a>\n" if era == "2020s" else "",
           "<TABLE WIDTH=\"100%\">\n<TR><TD ALIGN=\"LEFT\" WIDTH=\"50%\">"
           "<B>United States Patent </B></TD>\n",
           "<TD ALIGN=\"RIGHT\" WIDTH=\"50%%\"><B><A Name=h1 HREF=#h0></A><A  HREF=#h2></A>"
           "<B><I></I></B>%s</B></TD>\n</TR>\n" % commas(number),
           "<TR><TD ALIGN=\"LEFT\" WIDTH=\"50%\"><b>\nSmith,   et al.\n</B></TD>\n",
           "<TD ALIGN=\"RIGHT\" WIDTH=\"50%\"> <B>\n       " + date_of(graph, number) + "\n</B></TD>\n",
           "</TR>\n</TABLE>\n<HR>\n",
           font + title + font_end + "<BR>\n",
           "<BR><CENTER><B>Abstract</B></CENTER>\n<P>A part is held so that it can be taken off."
           "</P>\n",
           "<TABLE WIDTH=\"100%\"> <TR> <TH scope=\"row\" VALIGN=\"TOP\" ALIGN=\"LEFT\" "
           "WIDTH=\"10%\">Inventors:</TH> <TD ALIGN=\"LEFT\" WIDTH=\"90%\">\n <B>Smith; John</B>"
           " (Springfield, IL)</TD> </TR>\n",
           "<TR> <TH scope=\"row\" VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"10%\">Assignee:</TH>\n",
           "<TD ALIGN=\"LEFT\" WIDTH=\"90%%\">\n<B>Acme &amp; Sons Corp. %d</B>\n (Springfield, IL)"
           "\n</TD></TR>\n</TABLE>\n" % graph.index.get(number, 0)]
    if graph.citing(number):
        out.append("<HR><CENTER><B>References Cited  <a href=\"%s\">[Referenced By]</A></B>"
                   "</CENTER>       <HR>\n" % hit_list_path(number))
    else:
        out.append("<HR><CENTER><B>References Cited</B></CENTER>       <HR>\n")
    out.append("<CENTER><b>U.S. Patent Documents</b></CENTER>\n<TABLE WIDTH=\"100%\">\n")
    for cited in graph.cites.get(number, []):
        out.append("<TR><TD WIDTH=\"25%%\"><a href=\"/netacgi/nph-Parser?Sect1=PTO1&Sect2=HITOFF"
                   "&p=1&u=%%2Fnetahtml%%2FPTO%%2Fsearch-bool.html&r=1&f=G&l=50&d=PALL&RefSrch=yes"
                   "&Query=PN%%2F%s\">%s</a></TD><TD WIDTH=\"25%%\">May 1997</TD>"
                   "<TD WIDTH=\"25%%\" ALIGN=\"LEFT\">Jones</TD></TR>\n" % (cited, cited))
    out.append("</TABLE>\n<HR>\n<CENTER><B>Claims</B></CENTER>\n<BR><BR>1. A device.\n"
               "</BODY>\n</HTML>\n")
    return "".join(out).encode()


def single_page(number):
    return ("<HTML>\n<HEAD>\n<TITLE>Single Document</TITLE>\n"
            "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"1;URL=/netacgi/nph-Parser?Sect1=PTO2"
            "&Sect2=HITOFF&p=1&u=%%2Fnetahtml%%2Fsearch-adv.htm&r=1&f=G&l=50&d=PALL&S1=%s.UREF."
            "&OS=ref/%s&RS=REF/%s\">\n</HEAD>\n</HTML>\n" % (number, number, number)).encode()


def no_match_page():
    return (b"<HTML>\n<HEAD>\n<TITLE>Patent Database Search Results</TITLE></HEAD>\n<BODY>\n"
            b"<B>Results of Search in <BANR> db for:<BR> <RSCH></B>: 0 patents.<BR><BR>No patents "
            b"have matched your query\n</BODY>\n</HTML>\n")


def hit_page(graph, searched, citing, page, era, reported=None):
    """Hit page `page` of REF/searched; None when it lies past the last."""
    count = len(citing) if reported is None else reported
    first = (page - 1) * HITS_PER_PAGE
    rows = citing[first:first + HITS_PER_PAGE]
    if page < 1 or not rows:
        return None
    last_page = page * HITS_PER_PAGE >= count
    nav = ""
    if page > 1:
        nav += ("<A HREF=%s><IMG ALIGN=MIDDLE SRC=/netaicon/PTO/prevlist.gif border=0 "
                "ALT=[PREV_LIST]></A>\n" % next_path(searched, page - 1, era, "Prev"))
    if not last_page:
        nav += ("<A HREF=%s><IMG ALIGN=MIDDLE SRC=/netaicon/PTO/nextlist.gif border=0 "
                "ALT=[NEXT_LIST]></A>\n" % next_path(searched, page + 1, era))
    collection = "US Patent Collection"
    query = "REF/" + searched
    if era == "2020s":
        query = "<span id=\"srchtext\">" + query + "</span>"
    out = ["<HTML>\n<HEAD>\n<TITLE>Patent Database Search Results: REF/%s in %s</TITLE></HEAD>\n"
           % (searched, collection), "<BODY BGCOLOR=\"#FFFFFF\">\n"]
    if era == "2020s":
        out.append("<a href=\"/netahtml/PTO/index.html\"><img src=\"/netaicon/PTO/home.gif\" "
                   "alt=\"[Home]\" border=\"0\"></a>\n")
    out += ["<CENTER>\n", nav, "</CENTER>\n",
            "<CENTER><B>Results of Search in %s db for:<BR> %s</B>: %d patents.\n"
            % (collection, query, count),
            "<BR><I>Hits <strong>%d</strong> through <strong>%d\n</strong> out of <strong>%d"
            "</strong>\n</I><p></CENTER>\n" % (first + 1, first + len(rows), count),
            "<TABLE>\n<TR><TD>&nbsp;</TD><TD>PAT. NO.</TD><TD>&nbsp;</TD><TD>Title</TD></TR>\n"]
    for k, number in enumerate(rows, start=first + 1):
        link = hit_path(searched, k, page)
        title = title_of(graph, number)
        out.append("<TR><TD valign=top>%d</TD>\n<TD valign=top><A  HREF=%s>%s</A></TD>\n"
                   "     <TD valign=baseline><IMG SRC=/netaicon/PTO/ftext.gif border=0 "
                   "alt=\"Full-Text\"></TD>\n     <TD valign=top><A  HREF=%s>%s\n</A></TD>\n"
                   "<DOCS: %d>\n" % (k, link, commas(number), link, title, count))
    out += ["</TABLE>\n<HR>\n<CENTER>\n", nav, "</CENTER>\n</BODY>\n</HTML>\n"]
    return "".join(out).encode()


def parse_query(target):
    """What a request asks: ("document", number), ("hit", searched, i),
    ("list", searched, page), or (None,)."""
    path, _, query = target.partition("?")
    if not path.endswith("/nph-Parser"):
        return (None,)
    params = {}
    for part in query.split("&"):
        key, _, value = part.partition("=")
        params.setdefault(key, unquote(value))
    try:
        r = int(params.get("r", "0"))
        p = int(params.get("p", "1"))
    except ValueError:
        return (None,)
    s1 = params.get("S1", "")
    ref = None
    if s1.endswith(".UREF."):
        ref = s1[:-len(".UREF.")]
    elif params.get("Query", "").lower().startswith("ref/"):
        ref = params["Query"][4:]
    if params.get("f") == "G":
        if s1.endswith(".PN."):
            return ("document", s1[:-len(".PN.")])
        if ref is not None and r >= 1:
            return ("hit", ref, r)
        return (None,)
    if params.get("f") == "S" and ref is not None:
        return ("list", ref, p)
    return (None,)


class Fault:
    def __init__(self, match, kind, times=None, seconds=1.0, retry_after="1", size=17 << 20):
        self.match, self.kind, self.times = match, kind, times
        self.seconds, self.retry_after, self.size = seconds, retry_after, size


class StandinSite:
    def __init__(self, seed=1, size=300, hub_hits=120, graph=None, era="mixed", big_hits=0,
                 eight_digit=True):
        self.graph = graph or Graph(seed, size, hub_hits, big_hits, eight_digit)
        self.era = era
        self.requests = []
        self.faults = []
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._server = None
        self._thread = None
        self.url = None
        self.port = None

    # Control -------------------------------------------------------------
    def add_fault(self, match, kind, times=None, seconds=1.0, retry_after="1", size=17 << 20):
        with self._lock:
            self.faults.append(Fault(match, kind, times, seconds, retry_after, size))

    def clear_faults(self):
        with self._lock:
            self.faults = []

    def clear_log(self):
        with self._lock:
            self.requests = []

    def log(self):
        with self._lock:
            return list(self.requests)

    def start(self, port=0, host="127.0.0.1"):
        site = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"
            disable_nagle_algorithm = True

            def do_GET(self):
                site._answer(self)

            def log_message(self, *args):
                pass

        class Server(ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
                    super().handle_error(request, client_address)

        self._server = Server((host, port), Handler)
        self._server.daemon_threads = True
        self.port = self._server.server_address[1]
        self.url = "http://%s:%d" % (host, self.port)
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

    def page_for(self, target, wrong=False):
        """The site's answer to `target` (bytes), None for a page it has not."""
        asked = parse_query(target)
        graph = self.graph
        if asked[0] == "document":
            number = asked[1]
            if number not in graph.index:
                return no_match_page()
            if wrong:
                number = graph.numbers[(graph.index[number] + 1) % len(graph.numbers)]
            return document_page(graph, number, era_of(number, self.era))
        if asked[0] == "hit":
            citing = graph.citing(asked[1])
            if asked[2] > len(citing):
                return ERROR_2000
            number = citing[asked[2] - 1]
            if wrong:
                number = graph.numbers[(graph.index[number] + 1) % len(graph.numbers)]
            return document_page(graph, number, era_of(number, self.era))
        if asked[0] == "list":
            searched, page = asked[1], asked[2]
            if wrong:
                searched = graph.numbers[(graph.index.get(searched, 0) + 1) % len(graph.numbers)]
            citing = graph.citing(searched)
            if len(citing) == 0:
                return no_match_page() if page == 1 else ERROR_2000
            if len(citing) == 1:
                return single_page(searched) if page == 1 else ERROR_2000
            body = hit_page(graph, searched, citing, page, era_of(searched, self.era))
            return ERROR_2000 if body is None else body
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
        if length is not None:
            handler.send_header("Content-Length", str(length))
        for key, value in extra:
            handler.send_header(key, value)
        handler.end_headers()

    def _serve(self, handler):
        fault = self._take_fault(handler.path)
        kind = fault.kind if fault else None
        body = self.page_for(handler.path, wrong=kind == "wrong")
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
        if kind == "redirect":
            self._send_head(handler, 302, 0,
                            [("Location", "http://127.0.0.2:%d%s" % (self.port, handler.path))])
            return 302
        if kind == "captcha":
            body = (b"<HTML><HEAD><TITLE>Are you a robot?</TITLE></HEAD><BODY>Type the letters"
                    b"</BODY></HTML>\n")
        elif kind == "gzip" and body is not None:
            body = gzip.compress(body)
        elif kind == "huge":
            self._send_head(handler, 200, fault.size)
            chunk = b"<P>" + b"x" * 65530 + b"\n"
            sent = 0
            while sent < fault.size:
                piece = chunk[:min(len(chunk), fault.size - sent)]
                handler.wfile.write(piece)
                sent += len(piece)
            return 200
        elif kind == "count" and body is not None:
            asked = parse_query(handler.path)
            if asked[0] == "list":
                citing = self.graph.citing(asked[1])
                body = hit_page(self.graph, asked[1], (citing * 50)[:HITS_PER_PAGE * asked[2]],
                                asked[2], "2020s", reported=1000000) or ERROR_2000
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
        if kind == "cut":
            self._send_head(handler, 200, None, [("Connection", "close")])
            handler.wfile.write(body[:len(body) // 2])
            handler.wfile.flush()
            handler.close_connection = True
            return "cut"
        if kind == "stall":
            self._send_head(handler, 200, len(body))
            handler.wfile.write(body[:1])
            handler.wfile.flush()
            self._stopping.wait(fault.seconds)
            handler.close_connection = True
            return "stalled"
        self._send_head(handler, 200, len(body))
        if kind == "slow":
            for at in range(0, len(body), 256):
                handler.wfile.write(body[at:at + 256])
                handler.wfile.flush()
                self._stopping.wait(fault.seconds)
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
    parser.add_argument("--era", default="mixed", choices=["mixed", "2014", "2020s"])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", help="file to write the port number into")
    parser.add_argument("--graph-json", help="file to write the citation graph into")
    parser.add_argument("--fault", action="append", type=parse_fault, default=[])
    args = parser.parse_args(argv)
    site = StandinSite(seed=args.seed, size=args.size, era=args.era)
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

"""The stand-in site with hostile answers of a test's own, beside the faults
the stand-in has: pages of no known kind, redirects anywhere, hit lists
that report any count and lead on for ever; and Elsewhere, a server on
another loopback host or port that shows whether anything asked it.

    site = HostileSite(seed=5).start()
    site.answer(standin.pn_path(n), page(LOGIN))        # a text the target holds
    site.answer(lambda target: "f=S" in target, counting(10 ** 20))
"""
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from tests.support import standin_site as standin


class HostileSite(standin.StandinSite):
    """The stand-in with answers of the test's own: answer(match, reply)
    gives a request whose target `match` takes (a text it holds, or a
    function of the target) reply(site, target) = (status, headers, body).
    The request stays in the site's log."""

    def __init__(self, **kw):
        super().__init__(**kw)
        self.answers = []

    def answer(self, match, reply):
        self.answers.append((match if callable(match) else (lambda t, m=match: m in t), reply))

    def clear(self):
        self.answers = []
        self.clear_faults()
        self.clear_log()

    def asked(self, match):
        return len([e for e in self.log() if match in e["target"]])

    def _serve(self, handler):
        for match, reply in self.answers:
            if match(handler.path):
                status, headers, body = reply(self, handler.path)
                self._send_head(handler, status, len(body), headers)
                handler.wfile.write(body)
                return status
        return super()._serve(handler)


def page(body):
    """A reply: this body, status 200."""
    return lambda site, target: (200, [], body)


def redirect(location, status=302):
    """A reply: a redirect to location(site, target)."""
    return lambda site, target: (status, [("Location", location(site, target))], b"moved\n")


def counting(reported):
    """Every hit page of the search, 50 hits each, reporting `reported`
    hits and linking a next page for ever."""
    def reply(site, target):
        _, searched, hit_page = standin.parse_query(target)
        hits = standin.HITS_PER_PAGE * hit_page
        citing = site.graph.citing(searched)
        citing = (citing * (hits // len(citing) + 1))[:hits]
        return (200, [], standin.hit_page(site.graph, searched, citing, hit_page, "2020s",
                                          reported=reported))
    return reply


RATE_LIMITED = (b"<HTML><HEAD><TITLE>Too many requests</TITLE></HEAD><BODY>\n"
                b"<H1>Rate limit exceeded</H1> Please try again later.\n</BODY></HTML>\n")
LOGIN = (b"<HTML><HEAD><TITLE>Sign in</TITLE></HEAD><BODY>\n<FORM METHOD=POST ACTION=\"/login\">"
         b"User <INPUT NAME=u> Password <INPUT TYPE=password NAME=p></FORM>\n</BODY></HTML>\n")


class Elsewhere:
    """Another host or port on loopback that would answer anything; `targets`
    shows whether anything ever asked it."""

    def __init__(self, address, port=0):
        self.targets = []
        owner = self

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                owner.targets.append(self.path)
                self.send_response(200)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer((address, port), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

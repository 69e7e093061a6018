"""Working directories for the end-to-end tests that compare two runs of
citewalk byte for byte: saved pages and list.txt files made up here, and
the sample of examples/. Like the site's own hit lists, the pages list the
newest patents first: 8-digit numbers (10,000,000 and above), then older
ones."""
import os


def results_page(patnr, count, citing, line_end=b"\r\n"):
    """A saved results page for `patnr` reporting `count`, listing `citing`."""
    lines = [
        b"<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY>",
        b"<B>Results of Search</B> in the collection for: <B>REF/" + patnr + b"</B>: "
        + str(count).encode() + b" patents.",
        b"<TABLE>",
    ]
    for n, number in enumerate(citing, 1):
        lines += [
            b"<TR><TD valign=top>" + str(n).encode() + b"</TD>",
            b"<TD valign=top><A HREF=/cgi/parser?d=" + str(n).encode() + b">" + number + b"</A></TD>",
            b"<TD valign=top><A HREF=/cgi/parser?t=" + str(n).encode() + b">A device</A></TD>",
        ]
    lines += [b"</TABLE></BODY></HTML>"]
    return line_end.join(lines) + line_end


def single_page(patnr, line_end=b"\r\n"):
    lines = [
        b"<HTML><HEAD><TITLE>Single Document</TITLE></HEAD>",
        b'<A HREF="/cgi/parser?s1=x&RS=REF/' + patnr + b'">Cited by</A>',
        b"</HTML>",
    ]
    return line_end.join(lines) + line_end


def no_match_page():
    return b"<HTML><BODY>\r\nNo patents have matched your query\r\n</BODY></HTML>\r\n"


def mixed_pages():
    return {
        "p1.htm": results_page(b"5123456", 4, [b"11,009,630", b"7,654,321", b"7,012,345",
                                               b"6,999,001"]),
        "p2.htm": single_page(b"4567890"),
        "p3.htm": no_match_page(),
        "p4.htm": results_page(b"5000001", 2, [b"10,000,000", b"D1,000,000", b"8,100,202"]),
        "list.txt": b"5123456\r\n4567890\r\n5000001\r\n",
    }


def odd_line_end_pages():
    long_line = b"<TD valign=top>" + b"x" * 1500 + b"</TD>"
    return {
        # LF only, and a page that crosses many 512-byte chunks.
        "p1.htm": results_page(b"6100000", 12, [b"10,%03d,111" % n for n in range(4)]
                               + [b"9,%03d,111" % n for n in range(8)], b"\n"),
        # CR only, CR CR LF, no line end after the last line.
        "p2.htm": single_page(b"4000002", b"\r").rstrip(b"\r"),
        "p3.htm": results_page(b"6200000", 2, [b"11,200,001", b"9,200,002"], b"\r\r\n"),
        # NUL, 0x1A and bytes above 0x7F inside lines; a line over 999 bytes.
        "p4.htm": b"a\x00b\x1ac\xe9\xff\r\n" + long_line + b"\n" + no_match_page(),
        # Blank-only tail, so the last chunk is cut at its trailing blanks.
        "p5.htm": b"<HTML>\n" + b" " * 700,
        "list.txt": b"1111111\n2222222222222222222222\r\n\r\n3333333\x1a",
    }


def many_pages():
    files = {"list.txt": b"5123456\r\n"}
    for n in range(1, 13):
        if n % 3 == 0:
            files["p%d.htm" % n] = single_page(b"40000%02d" % n)
        else:
            files["p%d.htm" % n] = results_page(b"51000%02d" % n, 1 + n % 2,
                                                [b"10,000,%03d" % n, b"7,001,%03d" % n])
    return files


def sample_files(source_dir):
    """The files of examples/sample."""
    sample = os.path.join(source_dir, "examples", "sample")
    files = {}
    if os.path.isdir(sample):
        for name in sorted(os.listdir(sample)):
            path = os.path.join(sample, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    files[name] = f.read()
    return files


def sample_answer(files):
    pages = [name for name in files if name.startswith("p") and name.endswith(".htm")]
    return str(len(pages)).encode() + b"\r"

/*
 * Builds whole HTML pages by joining fixed markup with the caller's numbers, counts and dates; no
 * state is kept, so equal arguments give equal pages. The era selects the differences in spelling,
 * such as the database name, the order of the query parameters and the case of the font tag. The
 * hit links, page links and refresh URL carry the S1, p, r and f parameters that
 * StandinGraph::AnswerTo reads back, so their form has to change on both sides together. Arguments
 * go in without escaping, so callers pass text that already fits HTML and URLs.
 */
#include "support/site_pages.h"

namespace citewalk::testing {

namespace {

// The link leads to page + 1, whichever way it is labelled; `way` only fills the Page parameter.
// The two eras place p at different points of the query, so a reader has to find it by name.
std::string Next(Era era, const std::string& patent, uint64_t page, const char* way) {
  const std::string n = std::to_string(page + 1);
  if (era == Era::k2014) {
    return "<A HREF=/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=" + n +
           "&u=%2Fnetahtml%2Fsearch-adv.htm&r=0&f=S&l=50&d=PALL&S1=" + patent +
           ".UREF.&Page=" + way + "&OS=ref/" + patent + "&RS=REF/" + patent +
           "><IMG ALIGN=MIDDLE SRC=/netaicon/PTO/nextlist.gif border=0 ALT=[NEXT_LIST]></A>\n";
  }
  return "<A HREF=/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
         "&r=0&p=" +
         n + "&f=S&l=50&d=PTXT&S1=" + patent + ".UREF.&Page=" + way + "&OS=REF/" + patent +
         "&RS=REF/" + patent +
         "><IMG ALIGN=MIDDLE SRC=/netaicon/PTO/nextlist.gif border=0 ALT=[NEXT_LIST]></A>\n";
}

std::string Links(Era era, const std::string& patent, uint64_t page, bool last) {
  std::string links;
  if (!last) links += Next(era, patent, page, "Next");
  // Next() adds one, so page - 2 links to the page before: on page 3 the link says p=2. The guard
  // also keeps the unsigned subtraction from wrapping on page 1.
  if (page >= 2) links += Next(era, patent, page - 2, "Prev");
  return links;
}

}  // namespace

std::string WithCommas(const std::string& digits) {
  std::string written;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three: in "7139271" at i = 1 (6 left) and i = 4 (3 left). The i > 0 test keeps a six-digit
    // number from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) written += ',';
    written += digits[i];
  }
  return written;
}

std::string SiteHitPage(Era era, const std::string& patent, uint64_t count, uint64_t page,
                        const std::vector<std::string>& numbers) {
  // Hits are numbered through the whole list, not per page: page 3 with 20 numbers runs from 101
  // to 120. The page must be at least 1, since 0 would wrap.
  const uint64_t first = (page - 1) * 50 + 1;
  const uint64_t last = first + numbers.size() - 1;
  // Compared with the reported count, not with the page size, so a full page that ends exactly at
  // the count (50 of 50) gets no Next link.
  const bool last_page = last >= count;
  std::string html = "<HTML><HEAD><TITLE>Search Results: REF/" + patent +
                     "</TITLE></HEAD>\n<BODY "
                     "bgcolor=\"#FFFFFF\">\n";
  if (era == Era::k2020s) {
    html +=
        "<a href=\"/netahtml/PTO/index.html\"><img src=\"/netaicon/PTO/home.gif\" alt=\"[Home]\" "
        "border=\"0\" valign=\"middle\"></a>\n"
        "<a href=\"/netahtml/PTO/search-adv.htm\"><img src=\"/netaicon/PTO/boolean.gif\" "
        "alt=\"[Boolean Search]\" border=\"0\" valign=\"middle\"></a>\n";
  }
  html += Links(era, patent, page, last_page);
  if (era == Era::k2014) {
    html += "<B>Results of Search in US Patent Collection db for:<BR> REF/" + patent +
            "</B>: " + std::to_string(count) + " patents.\n";
  } else {
    html +=
        "<B>Results of Search in US Patent Collection db for:<BR> <span "
        "id=\"srchtext\">REF/" +
        patent + "</span></B>: " + std::to_string(count) + " patents.\n";
  }
  html += "<BR><I>Hits <strong>" + std::to_string(first) + "</strong> through <strong>" +
          std::to_string(last) + "\n</strong> out of <strong>" + std::to_string(count) +
          "</strong>\n</I><p>\n";
  html += "<TABLE><TR><TD>PAT. NO.</TD><TD> </TD><TD>Title</TD></TR>\n";
  const std::string d = era == Era::k2014 ? "PALL" : "PTXT";
  const std::string u =
      era == Era::k2014 ? "%2Fnetahtml%2Fsearch-adv.htm" : "%2Fnetahtml%2FPTO%2Fsearch-adv.htm";
  for (size_t i = 0; i < numbers.size(); ++i) {
    // The rank in the whole list, so the first row of page 2 has r=51. AnswerTo picks the document
    // by r alone and ignores p for these links.
    const std::string r = std::to_string(first + i);
    const std::string href =
        "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=" + std::to_string(page) + "&u=" + u +
        "&r=" + r + "&f=G&l=50&d=" + d + "&S1=" + patent + ".UREF.&OS=ref/" + patent + "&RS=REF/" +
        patent;
    html += "<TR><TD valign=top>" + r + "</TD>\n";
    // The number is shown as passed in, so the caller supplies the commas. Number and title cells
    // share one href, which means each hit appears as two links to the same document.
    html += "<TD valign=top><A  HREF=" + href + ">" + numbers[i] + "</A></TD>\n";
    html +=
        "     <TD valign=baseline><IMG SRC=/netaicon/PTO/ftext.gif border=0 "
        "alt=\"Full-Text\"></TD>\n";
    // The fixed title holds a line break and an entity, so whoever reads a row meets both.
    html += "     <TD valign=top><A  HREF=" + href +
            ">Holder for a pipe clamp with a spring\n     loaded jaw &amp; a lever</A></TD>\n";
  }
  html += "</TABLE><DOCS: " + std::to_string(count) + ">\n<HR>\n";
  html += Links(era, patent, page, last_page);
  return html + "</BODY>\n</HTML>\n";
}

std::string SiteSingleDocument(const std::string& search) {
  // A reference search's URL names the patent thrice; another search's names its query.
  std::string terms = "S1=" + search + "&OS=" + search + "&RS=" + search;
  // The prefix test is case-sensitive. "REF/4088300" becomes S1=4088300.UREF. with OS=ref/4088300
  // and RS=REF/4088300; any other search is copied unchanged into all three and must already be
  // encoded for a URL.
  if (search.starts_with("REF/")) {
    const std::string patent = search.substr(4);
    terms = "S1=" + patent + ".UREF.&OS=ref/" + patent + "&RS=REF/" + patent;
  }
  return "<HTML>\n<HEAD>\n<TITLE>Single Document</TITLE>\n"
         "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"1;URL=/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF"
         "&p=1&u=%2Fnetahtml%2Fsearch-adv.htm&r=1&f=G&l=50&d=PALL&" +
         terms + "\">\n</HEAD>\n</HTML>\n";
}

std::string SiteNoMatch() {
  return "<HTML><HEAD><TITLE>Search Results</TITLE></HEAD>\n<BODY>\n"
         "<B>Results of Search in <BANR> db for:<BR> <RSCH></B>: 0 patents.<BR><BR>No patents "
         "have matched your query\n<HR>\n</BODY>\n</HTML>\n";
}

std::string SiteDocument(Era era, const std::string& number, const std::string& date, bool cited,
                         const std::vector<std::string>& cites) {
  const char* font = era == Era::k2014 ? "font" : "FONT";
  std::string html = "<HTML>\n<HEAD>\n<TITLE>United States Patent: " + number +
                     "</TITLE></HEAD>\n<BODY bgcolor=\"#FFFFFF\">\n";
  html +=
      "<TABLE WIDTH=\"100%\">\n<TR><TD ALIGN=\"LEFT\" WIDTH=\"50%\"><B>United States Patent "
      "</B></TD>\n<TD ALIGN=\"RIGHT\" WIDTH=\"50%\"><B><A Name=h1 HREF=#h0></A><A  "
      "HREF=#h2></A><B><I></I></B>" +
      WithCommas(number) +
      "</B></TD></TR>\n<TR><TD ALIGN=\"LEFT\" "
      "WIDTH=\"50%\"><B>Smith, et al.</B></TD>\n<TD ALIGN=\"RIGHT\" "
      "WIDTH=\"50%\"> <B>\n       " +
      date + "\n</B></TD>\n</TR>\n</TABLE>\n<HR>\n";
  // The std::string wrapper is needed because a literal and a char pointer cannot be added.
  html += "<" + std::string(font) +
          " size=\"+1\">Method and apparatus for holding a &quot;round&quot;\n   stock in a "
          "lathe\n</" +
          font + "><BR>\n<BR><CENTER><B>Abstract</B></CENTER>\n<P>A holder.</P>\n";
  html +=
      "<TABLE WIDTH=\"100%\"> <TR> <TH scope=\"row\" VALIGN=\"TOP\" ALIGN=\"LEFT\" "
      "WIDTH=\"10%\">Inventors:</TH> <TD ALIGN=\"LEFT\" WIDTH=\"90%\">\n <B>Smith; "
      "John</B> (Springfield, IL) </TD> </TR>\n<TR> <TH scope=\"row\" VALIGN=\"TOP\" "
      "ALIGN=\"LEFT\" WIDTH=\"10%\">Assignee:</TH>\n<TD ALIGN=\"LEFT\" WIDTH=\"90%\">\n\n"
      "<B>Acme Tool &amp; Die\n Company</B>\n (Springfield, IL)\n<BR>\n\n</TD>\n</TR>\n"
      "<TR><TH scope=\"row\" VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"10%\">Filed:\n</TH><TD "
      "ALIGN=\"LEFT\" WIDTH=\"90%\">\n<B>June 5, 2003</B></TD></TR>\n</TABLE>\n";
  // This link is the only part of the page that depends on `cited`, so it alone tells a reader
  // whether a hit list is worth asking for.
  if (cited) {
    html +=
        "<HR><CENTER><B>References Cited  <a "
        "href=\"/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml%2Fsearch-adv."
        "htm&r=0&f=S&l=50&d=PALL&Query=ref/" +
        number + "\">[Referenced By]</A></B></CENTER>       <HR>\n";
  } else {
    html += "<HR><CENTER><B>References Cited</B></CENTER>       <HR>\n";
  }
  html +=
      "<CENTER><b>U.S. Patent Documents</b></CENTER>\n<TABLE WIDTH=\"100%\"> <TR><TD "
      "WIDTH=\"25%\"></TD><TD WIDTH=\"25%\"></TD><TD WIDTH=\"25%\"></TD><TD "
      "WIDTH=\"25%\"></TD></TR>\n";
  // Each number goes unchanged into both the link and its text. With no cites the table keeps just
  // its blank first row.
  for (const std::string& cited_number : cites) {
    html +=
        "<TR><TD><a href=\"/netacgi/nph-Parser?Sect2=PTO1&Sect2=HITOFF&p=1&u=%2Fnetahtml%"
        "2Fsearch-bool.html&r=1&f=G&l=50&d=PALL&RefSrch=yes&Query=PN%2F" +
        cited_number + "\">" + cited_number +
        "</a></TD><TD align=left>\nJune 1997</TD><TD align=left>Jones</TD><TD "
        "align=left></TD></TR>\n";
  }
  html +=
      "</TABLE>\n<CENTER><b>Foreign Patent Documents</b></CENTER>\n<TABLE> <TR><TD "
      "align=left>2 345 678</TD></TR></TABLE>\n<i>Primary Examiner:</i> Doe; Jane\n"
      "<HR>\n</BODY>\n</HTML>\n";
  return html;
}

}  // namespace citewalk::testing

/*
 * Marker texts and byte offsets do all the work here; no tree of the markup is built. ReadPage
 * settles the kind of page first, then hands the same bytes and one Page to the readers for that
 * kind, each of which fills in what it finds and leaves the rest at its default. Patent numbers
 * lose their commas on the way in, so Judge can compare them as plain strings. Judge sees the
 * finished Page and a Request, not the bytes, and the functions keep nothing between calls: what
 * ties one hit page to the one before must come in the Request.
 */
#include "fetch/site_reader.h"

#include <cctype>

namespace citewalk::site {

namespace {

constexpr std::string_view kNpos{};

// Folds case byte by byte and gives the first match at or after `from`. Callers test a position
// for npos before passing it on as `from`, because npos plus the length of `what` would wrap round
// to a small number and pass the loop's bound.
size_t FindNoCase(std::string_view text, std::string_view what, size_t from = 0) {
  if (what.empty() || text.size() < what.size()) return std::string_view::npos;
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < what.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) ==
               std::tolower(static_cast<unsigned char>(what[k]))) {
      ++k;
    }
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

// An ampersand that starts no entity known here is copied as it stands, and the text after it is
// read on as usual, so nothing is lost from a name such as "A & B".
std::string DecodeEntities(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    // The name between '&' and ';' may have at most 7 characters; a semicolon further off belongs
    // to later text.
    if (end == std::string_view::npos || end - i > 8) {
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "nbsp") {
      // A plain blank, so that PlainText can fold it with its neighbours.
      out += ' ';
    } else if (name.size() >= 2 && name[0] == '#') {
      unsigned value = 0;
      for (char c : name.substr(1)) {
        if (c < '0' || c > '9') {
          value = '?';
          break;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // One byte is written per entity, so larger codes become '?'. Further digits cannot undo
        // that: for &#8217; the value runs 8, 82, 821, which is replaced by 63 ('?'), then 637,
        // which is replaced by 63 again.
        if (value > 255) value = '?';
      }
      out += static_cast<char>(value);
    } else {
      out += '&';
      continue;
    }
    // Stands on the semicolon; the loop's own step then moves past it.
    i = end;
  }
  return out;
}

// Text without its tags, entities decoded, blanks and line ends folded.
std::string PlainText(std::string_view markup) {
  std::string stripped;
  bool in_tag = false;
  for (char c : markup) {
    if (c == '<') {
      in_tag = true;
    } else if (c == '>') {
      in_tag = false;
    } else if (!in_tag) {
      stripped += c;
    }
  }
  // Decoding has to follow the removal of tags, or a decoded &lt; would open a tag and swallow the
  // text after it. It has to precede the folding, or blanks made from &nbsp; would stay doubled.
  const std::string decoded = DecodeEntities(stripped);
  std::string folded;
  for (char c : decoded) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      // The test for an empty result drops leading blanks; trailing ones are taken off after the
      // loop.
      if (!folded.empty() && folded.back() != ' ') folded += ' ';
    } else {
      folded += c;
    }
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

// `had_commas` is set to true when a comma is met and is never set to false, so the caller must
// start it at false.
std::string WithoutCommas(std::string_view text, bool* had_commas = nullptr) {
  std::string out;
  for (char c : text) {
    if (c == ',') {
      if (had_commas != nullptr) *had_commas = true;
    } else {
      out += c;
    }
  }
  return out;
}

// Digits at `at` (saturating).
std::optional<uint64_t> Digits(std::string_view text, size_t* at) {
  size_t i = *at;
  while (i < text.size() && text[i] == ' ') ++i;
  // On failure `*at` keeps its old value, even when blanks were skipped.
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  uint64_t value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // The test comes before the multiplication, so the sum cannot wrap. Once at UINT64_MAX the
    // value stays there, since that is above the bound for any further digit.
    value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    ++i;
  }
  *at = i;
  return value;
}

// The value of the href in the tag that holds `at`.
std::string HrefBefore(std::string_view bytes, size_t at) {
  const size_t open = bytes.rfind('<', at);
  if (open == std::string_view::npos) return {};
  size_t href = FindNoCase(bytes, "href=", open);
  // An href found after `at` belongs to a later tag, not to this one.
  if (href == std::string_view::npos || href > at) return {};
  href += 5;
  if (href < bytes.size() && bytes[href] == '"') {
    const size_t end = bytes.find('"', href + 1);
    return end == std::string_view::npos ? std::string() : std::string(bytes.substr(href + 1, end - href - 1));
  }
  size_t end = href;
  while (end < bytes.size() && bytes[end] != '>' && bytes[end] != ' ') ++end;
  return std::string(bytes.substr(href, end - href));
}

// From "db for: REF/5,123,456</B>: 323" this takes the query "REF/5,123,456", the searched number
// "5123456" and the count 323. A query that does not start with REF/ leaves `searched` empty, and
// a line without a number after the query leaves `count` unset.
void ReadResultsLine(std::string_view bytes, Page* page) {
  size_t at = FindNoCase(bytes, "Results of Search in");
  if (at == std::string_view::npos) return;
  const size_t for_at = FindNoCase(bytes, "db for:", at);
  if (for_at == std::string_view::npos) return;
  const size_t end = FindNoCase(bytes, "</B>", for_at);
  if (end == std::string_view::npos) return;
  page->query = PlainText(bytes.substr(for_at + 7, end - for_at - 7));
  if (page->query.size() > 4 && FindNoCase(page->query, "REF/") == 0) {
    page->searched = WithoutCommas(std::string_view(page->query).substr(4), &page->searched_had_commas);
  }
  size_t count_at = end + 4;
  if (count_at < bytes.size() && bytes[count_at] == ':') ++count_at;
  page->count = Digits(bytes, &count_at);
}

// The range is stored after all three numbers have been read, so `hits` is either complete or
// unset, never half filled.
void ReadHitsLine(std::string_view bytes, Page* page) {
  const size_t at = FindNoCase(bytes, "Hits <strong>");
  if (at == std::string_view::npos) return;
  const size_t end = FindNoCase(bytes, "</I>", at);
  if (end == std::string_view::npos) return;
  const std::string line = PlainText(bytes.substr(at, end - at));  // "Hits 51 through 100 out of 323"
  HitRange range;
  // Skips the word "Hits"; Digits passes over the blank after it.
  size_t i = 4;
  std::optional<uint64_t> first = Digits(line, &i);
  size_t through = line.find("through", i);
  if (!first || through == std::string::npos) return;
  i = through + 7;
  std::optional<uint64_t> last = Digits(line, &i);
  size_t of = line.find("out of", i);
  if (!last || of == std::string::npos) return;
  i = of + 6;
  std::optional<uint64_t> total = Digits(line, &i);
  if (!total) return;
  range.first = *first;
  range.last = *last;
  range.total = *total;
  page->hits = range;
}

void ReadHits(std::string_view bytes, Page* page) {
  for (size_t at = FindNoCase(bytes, "<TR><TD valign=top>"); at != std::string_view::npos;
       at = FindNoCase(bytes, "<TR><TD valign=top>", at + 1)) {
    const size_t link = FindNoCase(bytes, "<A ", at);
    if (link == std::string_view::npos) break;
    const size_t text = bytes.find('>', link);
    const size_t close = FindNoCase(bytes, "</A>", link);
    if (text == std::string_view::npos || close == std::string_view::npos || close < text) break;
    // The text of the row's first link is taken as the hit's number.
    page->hit_numbers.push_back(WithoutCommas(PlainText(bytes.substr(text + 1, close - text - 1))));
  }
  const size_t next = FindNoCase(bytes, "Page=Next");
  if (next != std::string_view::npos) page->next_link = HrefBefore(bytes, next);
}

// Must be called with bytes that hold the title marker, as ReadPage makes sure: `title_at` is used
// without a test, and 28 is the marker's length.
void ReadDocument(std::string_view bytes, Page* page) {
  const size_t title_at = FindNoCase(bytes, "<TITLE>United States Patent:");
  size_t number_at = title_at + 28;
  const size_t title_end = FindNoCase(bytes, "</TITLE>", number_at);
  if (title_end != std::string_view::npos) {
    page->number = WithoutCommas(PlainText(bytes.substr(number_at, title_end - number_at)));
  }
  const size_t font = FindNoCase(bytes, "<font size=\"+1\">");
  if (font != std::string_view::npos) {
    const size_t end = FindNoCase(bytes, "</font>", font);
    if (end != std::string_view::npos) page->title = PlainText(bytes.substr(font + 16, end - font - 16));
  }
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
  for (size_t line = bytes.find('\n'); line != std::string_view::npos && line < bytes.size();
       line = bytes.find('\n', line + 1)) {
    size_t i = line + 1;
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    // The date is looked for on indented lines alone, so a line that starts with a month's name at
    // its margin is passed over.
    if (i == line + 1) continue;
    const size_t end = bytes.find('\n', i);
    const std::string_view text = bytes.substr(i, end == std::string_view::npos ? end : end - i);
    bool month = false;
    for (const char* name : kMonths) {
      if (text.substr(0, std::string_view(name).size()) == name) month = true;
    }
    // The comma and the length keep out prose that starts with a month. "September 30, 2003" has
    // 18 characters, which leaves room for a few trailing blanks. The first line that fits wins.
    if (month && text.find(", ") != std::string_view::npos && text.size() < 24) {
      page->date = PlainText(text);
      break;
    }
  }
  const size_t assignee = FindNoCase(bytes, ">Assignee:</TH>");
  if (assignee != std::string_view::npos) {
    const size_t bold = FindNoCase(bytes, "<B>", assignee);
    const size_t end = bold == std::string_view::npos ? bold : FindNoCase(bytes, "</B>", bold);
    if (end != std::string_view::npos) page->assignee = PlainText(bytes.substr(bold + 3, end - bold - 3));
  }
  // Without the marker the link stays empty, which is how a patent that nobody cites shows.
  const size_t referenced = bytes.find("[Referenced By]");
  if (referenced != std::string_view::npos) {
    page->referenced_by_link = DecodeEntities(HrefBefore(bytes, referenced));
  }
  const size_t us = FindNoCase(bytes, "U.S. Patent Documents");
  if (us != std::string_view::npos) {
    const size_t table_end = FindNoCase(bytes, "</TABLE>", us);
    // The search ends at the table's close, so patent links further down the page do not count as
    // cited; without a close it runs to the end of the bytes.
    for (size_t at = FindNoCase(bytes, "Query=PN%2F", us);
         at != std::string_view::npos && (table_end == std::string_view::npos || at < table_end);
         at = FindNoCase(bytes, "Query=PN%2F", at + 1)) {
      const size_t text = bytes.find('>', at);
      const size_t close = FindNoCase(bytes, "</a>", at);
      if (text == std::string_view::npos || close == std::string_view::npos || close < text) break;
      page->cites.push_back(WithoutCommas(PlainText(bytes.substr(text + 1, close - text - 1))));
    }
  }
}

// Phrases that fit in front of "where a document was asked" in Judge's messages.
std::string KindName(PageKind kind) {
  switch (kind) {
    case PageKind::kHitList:
      return "a hit list";
    case PageKind::kSingleDocument:
      return "a Single Document page";
    case PageKind::kNoMatch:
      return "a no-match page";
    case PageKind::kDocument:
      return "a document";
    case PageKind::kErrorText:
      return "the site's error text (no such hit page)";
    case PageKind::kUnknown:
      break;
  }
  return "a page of no known kind";
}

Verdict No(std::string what) { return Verdict{false, std::move(what)}; }

}  // namespace

Page ReadPage(std::string_view bytes) {
  Page page;
  size_t start = 0;
  while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[start]))) ++start;
  // The error text counts as whole without a closing </HTML>, so Judge names it for what it is
  // instead of calling it cut short.
  if (bytes.substr(start, 11) == "Error #2000") {
    page.kind = PageKind::kErrorText;
    page.whole = true;
    return page;
  }
  size_t end = bytes.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(bytes[end - 1]))) --end;
  page.whole = end >= 7 && FindNoCase(bytes.substr(end - 7, 7), "</HTML>") == 0;
  // The order of these tests matters: a no-match page can carry the "Results of Search in" line
  // too, so it must be recognised before the hit list.
  if (FindNoCase(bytes, "<TITLE>Single Document</TITLE>") != std::string_view::npos) {
    page.kind = PageKind::kSingleDocument;
    const size_t url = FindNoCase(bytes, "URL=");
    if (url != std::string_view::npos) {
      const size_t quote = bytes.find('"', url);
      // Without a closing quote the URL runs to the end of the bytes.
      page.refresh_url = std::string(bytes.substr(url + 4, quote == kNpos.npos ? quote : quote - url - 4));
      const size_t rs = page.refresh_url.find("&RS=REF/");
      if (rs != std::string::npos) {
        // Both values run to the end of the URL: "&RS=REF/5,123,456" gives the query
        // "REF/5,123,456" and the searched number "5123456".
        page.query = page.refresh_url.substr(rs + 4);
        page.searched = WithoutCommas(page.refresh_url.substr(rs + 8), &page.searched_had_commas);
      }
    }
  } else if (FindNoCase(bytes, "<TITLE>United States Patent:") != std::string_view::npos) {
    page.kind = PageKind::kDocument;
    ReadDocument(bytes, &page);
  } else if (FindNoCase(bytes, "No patents have matched your query") != std::string_view::npos) {
    page.kind = PageKind::kNoMatch;
    ReadResultsLine(bytes, &page);
  } else if (FindNoCase(bytes, "Results of Search in") != std::string_view::npos) {
    page.kind = PageKind::kHitList;
    ReadResultsLine(bytes, &page);
    ReadHitsLine(bytes, &page);
    ReadHits(bytes, &page);
  }
  return page;
}

// Tests run from general to particular, and the first that fails supplies the reason in `what`.
// `request.patent` must be written without commas, as the numbers in Page are. `size` serves the
// message alone.
Verdict Judge(const Page& page, size_t size, const Request& request) {
  if (page.kind == PageKind::kUnknown) return No(KindName(page.kind));
  if (!page.whole) return No("cut short after " + std::to_string(size) + " bytes");
  const std::string& patent = request.patent;
  switch (request.kind) {
    case Request::kDocumentOf:
      if (page.kind != PageKind::kDocument) return No(KindName(page.kind) + " where a document was asked");
      if (page.number != patent) {
        return No("a page of patent " + page.number + " where " + patent + " was asked");
      }
      return Verdict{true, {}};
    case Request::kHitOneDocumentOf:
      if (page.kind != PageKind::kDocument) return No(KindName(page.kind) + " where a document was asked");
      // The patent of the page is not known beforehand, so its list of cited patents is what
      // proves it answers the query.
      for (const std::string& cited : page.cites) {
        if (cited == patent) return Verdict{true, {}};
      }
      return No("a page of patent " + page.number + ", which does not cite " + patent);
    case Request::kHitList:
      break;
  }
  if (page.kind == PageKind::kNoMatch) {
    // An empty search is a good answer for the first page; later on it would contradict the hits
    // already seen.
    if (request.page == 1) return Verdict{true, {}};
    return No("a no-match page where hit page " + std::to_string(request.page) + " was asked");
  }
  if (page.kind == PageKind::kSingleDocument) {
    // Stands in for the hit list, and its refresh URL shows which search it answers.
    if (request.page == 1 && page.searched == patent) return Verdict{true, {}};
    return No("a Single Document page of another search where the hit list of " + patent +
              " was asked");
  }
  if (page.kind != PageKind::kHitList) return No(KindName(page.kind) + " where a hit list was asked");
  if (page.searched != patent) {
    return No("a hit list of " + (page.query.empty() ? std::string("another search") : page.query) +
              " where the one of " + patent + " was asked");
  }
  if (request.page >= 2) {
    // After hits 1 through 50 the next page must start at 51. A page without a hits line, or a
    // request without the previous range, is refused as well.
    if (!page.hits || !request.previous || page.hits->first != request.previous->last + 1) {
      return No("a hit page that does not follow the previous one of " + patent);
    }
    // When the first page gave a count, a later page without one is refused too, since an unset
    // optional differs from a set one.
    if (request.first_count && page.count != request.first_count) {
      return No("a hit page of " + patent + " whose count disagrees with its first page's");
    }
  } else if (page.hits && page.hits->first != 1) {
    return No("a later hit page of " + patent + " where its first was asked");
  }
  return Verdict{true, {}};
}

}  // namespace citewalk::site

/*
 * Turns the folder survey, the facts read from the pages and the record of a scratch run into the
 * report text and its number of warnings. FormatCheck writes the page table and the row list
 * through one Writer and the warnings through a second, then joins the two texts. The three
 * sources are brought together by page number: survey and facts are indexed by page minus one,
 * while the run's findings are searched, because a run that ended early has none for its later
 * pages. Text taken from pages and rows passes through Shown before it is printed.
 */
#include "check/check_report.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/exit_status.h"
#include "platform/terminal_text.h"
#include "text/text.h"

namespace citewalk {

namespace {

// A text as wide as the column or wider comes back uncut and without a blank after it, so it
// pushes the rest of its line to the right. The width is counted in bytes.
std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Sets numbers flush right: PadLeft("7", 4) gives three blanks and the 7. Longer text is not cut
// here either.
std::string PadLeft(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

// "1 row", "2 rows".
std::string Counted(uint64_t count, const std::string& thing) {
  // Zero takes the plural, "0 rows". The plural is a bare "s" at the end, so the last word of the
  // thing must form it that way, as "row line" does.
  return Decimal(count) + " " + thing + (count == 1 ? "" : "s");
}

// Page content as it may be shown: exact, or on a terminal without the
// bytes that would drive it.
std::string Shown(std::string_view text, bool marked) {
  return marked ? platform::ForTerminal(text, platform::EightBit::kKept) : std::string(text);
}

// The count as the page writes it: the run's cut of the results line up to
// its first blank.
std::string WrittenCount(const Text& count_text) {
  // The analysis has already trimmed this text, so its first blank stands after the count: "323
  // patents" gives "323". Without a blank, find returns npos and the whole text is kept, which is
  // why the next line limits it to 20 bytes.
  std::string written = count_text.substr(0, count_text.find(' '));
  return written.substr(0, 20);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A comma counts when it stands between two digits: "1,234" has a separator, "323," and ",5" have
// none. The loop leaves out the first and last byte so that both neighbours exist, and writing the
// bound as i + 1 < size keeps an empty text from wrapping the unsigned size.
bool HasThousandsSeparator(const std::string& written) {
  for (size_t i = 1; i + 1 < written.size(); ++i) {
    if (written[i] == ',' && IsDigit(written[i - 1]) && IsDigit(written[i + 1])) return true;
  }
  return false;
}

// The count as the run understood it, in contrast to WrittenCount: a page that writes "1,234"
// gives "1" here.
std::string ReadCount(const citewalk::Number& count) { return LTrim(Trim(Str(count))); }

// Null means that the run has no findings for the page, as when it ended before that page. The
// pointer leads into run.pages and holds as long as that vector is left alone.
const PageFindings* FindingsOf(const ScratchRun& run, int64_t page) {
  for (const PageFindings& findings : run.pages) {
    if (findings.page == page) return &findings;
  }
  return nullptr;
}

// Stands in for a page that has no entry in the facts. It lives as long as the program, so
// FactsOfPage can return a reference to it.
const PageFacts kNoFacts;

const PageFacts& FactsOfPage(const std::vector<PageFacts>& facts, int64_t page) {
  const size_t index = static_cast<size_t>(page - 1);
  // For page 0 the index above has wrapped to a huge value; page >= 1 is tested first, so it is
  // not used.
  return page >= 1 && index < facts.size() ? facts[index] : kNoFacts;
}

// The order of the tests matters. A missing or unreadable file can still have findings, because
// the run goes on with an empty text page, so the state of the file is asked first. An empty page
// reaches the results branch of the analysis for want of any marker, so its line count is asked
// before its kind.
std::string KindName(PageState file, const PageFindings* findings, const PageFacts& facts) {
  if (file == PageState::kMissing) return "missing";
  if (file == PageState::kUnreadable) return "unreadable";
  if (findings == nullptr) return "not reached";
  if (findings->lines == 0) return "empty";
  switch (findings->kind) {
    case PageKind::kNoMatch:
      return "no match";
    case PageKind::kSingleDocument:
      return "single document";
    case PageKind::kResults:
      break;
  }
  // kResults is also what the analysis gives a page without any marker. The results line tells a
  // real results page from the rest, and the page facts then name the rest where they can.
  if (findings->results_line) return "results page";
  if (facts.kind == site::PageKind::kDocument) return "document";
  if (facts.kind == site::PageKind::kErrorText) return "error text";
  return "no known kind";
}

// Collects report lines and counts the warnings among them. Done moves the text out, so a Writer
// is finished after that call.
class Writer {
 public:
  explicit Writer(CheckStyle style) : style_(style) {}

  void Line(const std::string& text) { text_ += text + "\n"; }
  void Warn(const std::string& text) {
    ++warnings_;
    std::string line = (style_.marked ? "!! warning: " : "warning: ") + text;
    // The colour is reset within the line, before Line adds the newline, so it does not run on
    // into the text that follows.
    if (style_.colour) line = "\x1b[1;33m" + line + "\x1b[0m";
    Line(line);
  }
  CheckReport Done() { return CheckReport{std::move(text_), warnings_}; }

 private:
  CheckStyle style_;
  std::string text_;
  int warnings_ = 0;
};

// Writes one line for each page from 1 to survey.pages, reached by the run or not, with "-" where
// there is no value to show. The column widths of the heading and of the page lines are written
// out separately and must be changed together.
void PageTable(const FolderSurvey& survey, const std::vector<PageFacts>& facts,
               const ScratchRun& run, CheckStyle style, Writer* out) {
  out->Line(Pad("page", 6) + Pad("file", 12) + Pad("kind", 17) + Pad("patent", 17) +
            Pad("count on page", 15) + Pad("read as", 9) + "listed  stored  URLs");
  uint64_t listed = 0;
  for (int64_t page = 1; page <= survey.pages; ++page) {
    // Page 1 is at index 0. The index is not tested, so the survey must hold a state for each page
    // up to survey.pages.
    PageState file = survey.page_files[static_cast<size_t>(page - 1)];
    const PageFindings* findings = FindingsOf(run, page);
    std::string patent = "-", written = "-", read = "-", listed_text = "-";
    uint64_t page_rows = 0, page_urls = 0;
    if (findings != nullptr) {
      page_rows = findings->rows;
      if (findings->kind != PageKind::kNoMatch && !TrimView(findings->patent).empty()) {
        patent = Shown(TrimView(findings->patent), style.marked);
      }
      if (findings->kind == PageKind::kResults) {
        // Without "</B>:" in the results line, At gives 0 and the analysis cuts its count text
        // from byte 5 of the line. That is no count as written, so "-" is shown, while the next
        // column still tells what number the run made of it.
        written = findings->count_text.empty() || !findings->count_marker
                      ? "-"
                      : Shown(WrittenCount(findings->count_text), style.marked);
        read = ReadCount(findings->count);
        listed_text = Decimal(findings->listed);
        listed += findings->listed;
      } else if (findings->kind == PageKind::kSingleDocument) {
        // The analysis stores one row with TC 1 for such a page without reading a count from it,
        // so the written count and the listed rows stay "-".
        read = "1";
      }
    }
    for (const CheckedRow& row : run.rows) {
      if (row.page == page && row.has_url) ++page_urls;
    }
    // Four digits and two blanks fill the six bytes that the heading gives to "page". Numbers of
    // more than four digits shift their line.
    out->Line(PadLeft(Decimal(static_cast<uint64_t>(page)), 4) + "  " +
              Pad(PageFileName(page), 12) +
              Pad(KindName(file, findings, FactsOfPage(facts, page)), 17) + Pad(patent, 17) +
              Pad(written, 15) + Pad(read, 9) + PadLeft(listed_text, 6) + "  " +
              PadLeft(Decimal(page_rows), 6) + "  " + PadLeft(Decimal(page_urls), 4));
  }
  // Counted afresh over the rows instead of summed from the page lines, so a row is in the total
  // whatever page number it carries.
  uint64_t all_urls = 0;
  for (const CheckedRow& row : run.rows) all_urls += row.has_url ? 1 : 0;
  out->Line("");
  out->Line("totals: " + Counted(static_cast<uint64_t>(survey.pages), "page") + ", " +
            Counted(listed, "row") + " listed, " + Counted(run.rows.size(), "row") +
            " stored in citing.dbf, " + Counted(all_urls, "URL") +
            " in list0.txt and list2.txt; cited.dbf gets " + Counted(run.cited_rows, "row") +
            " from list.txt");
}

// Without rows not even the heading is written. The row number counts the stored rows from 1
// across all pages and does not start again with a page.
void RowList(const ScratchRun& run, CheckStyle style, Writer* out) {
  if (run.rows.empty()) return;
  out->Line("");
  out->Line("rows of citing.dbf and the URL written for each:");
  out->Line(Pad("row", 7) + Pad("page", 10) + Pad("PATNR", 16) + Pad("TC", 4) + Pad("CITING", 16) +
            "URL");
  uint64_t number = 0;
  for (const CheckedRow& row : run.rows) {
    ++number;
    // Shown is applied before Pad, so that the padding is measured on the text as it is printed.
    out->Line(PadLeft(Decimal(number), 5) + "  " + Pad(PageFileName(row.page), 10) +
              Pad(Shown(row.patnr, style.marked), 16) + Pad(Shown(row.tc, style.marked), 4) +
              Pad(Shown(row.citing, style.marked), 16) +
              (row.has_url ? Shown(row.url, style.marked) : "-"));
  }
}

// What the search site writes where a browser's "save as complete page"
// writes kRewrittenForms[i].
constexpr const char* kSiteForms[] = {
    "<TITLE>Single", "</B>:", "</A>", "valign=top", "HREF= without quotes", "HREF= without quotes",
};
// The assertion compares the number of entries, not their order. A form added to kRewrittenForms
// needs its counterpart at the same index here.
static_assert(std::size(kSiteForms) == std::size(kRewrittenForms));

const char* const kSaveHtmlOnly =
    "save the pages again with the browser's \"save page, HTML only\" (or \"Web page, HTML "
    "only\")";

// The forms of the page's markers that a browser rewrote, and the site's.
std::string RewrittenNames(uint32_t rewritten) {
  // Bit i stands for kRewrittenForms[i], the way the analysis sets it. The caller passes at least
  // one set bit; with none, the sentence would have no names on either side.
  std::string seen, site;
  uint32_t bit = 1;
  for (size_t i = 0; i < std::size(kRewrittenForms); ++i, bit <<= 1) {
    if ((rewritten & bit) == 0) continue;
    seen += (seen.empty() ? "" : ", ") + std::string(kRewrittenForms[i]);
    std::string written = kSiteForms[i];
    // Two of the browser's forms share one counterpart, "HREF= without quotes". The search in the
    // names gathered so far keeps it from being listed twice when both bits are set.
    if (site.find(written) == std::string::npos) site += (site.empty() ? "" : ", ") + written;
  }
  return seen + " where the search site writes " + site;
}

// Meant for results pages, where a blank CITING shows that no number could be cut from the row
// line. A single document's row has a blank CITING by design.
uint64_t BlankCitingRows(const ScratchRun& run, int64_t page) {
  uint64_t blank = 0;
  for (const CheckedRow& row : run.rows) {
    if (row.page == page && TrimView(row.citing).empty()) ++blank;
  }
  return blank;
}

// The marks of a browser's save that a page holds, named.
std::string BrowserMarkNames(uint32_t marks) {
  // The marks are named in the order of this table, and a bit without an entry is passed over
  // silently, so a new mark needs an entry here.
  static constexpr std::pair<uint32_t, const char*> kNames[] = {
      {kSavedFromUrl, "a \"<!-- saved from url=\" line"},
      {kCharsetMeta, "a charset= meta"},
      {kQuotedValues, "quoted attribute values on its row or results lines"},
      {kAbsoluteLinks, "absolute hit links"},
      {kLowerCaseTags, "tags in lower case"},
  };
  std::string names;
  for (const auto& [mark, name] : kNames) {
    if ((marks & mark) != 0) names += (names.empty() ? "" : ", ") + std::string(name);
  }
  return names;
}

// A page of the site that is no hit list: a patent's document page (what
// every URL of list2.txt opens) or the error text past the last hit page.
void NotAHitListWarning(const std::string& name, const PageFacts& facts, bool marked, Writer* out) {
  if (facts.kind == site::PageKind::kErrorText) {
    out->Warn(name +
              " is the search site's error text for a hit page past the last one (\"Error"
              " #2000\"): the run stores nothing for it; leave it out");
    return;
  }
  // From here on the page is taken for a document page whatever its kind, so a caller must have
  // tested for one of the two kinds first, as UnreadPageWarning does.
  const std::string patent = Shown(facts.number, marked);
  // The advice depends on the link: with "[Referenced By]" there is a hit list to save in the
  // page's place, without it there is nothing to save and the page is to be left out.
  const std::string instead =
      facts.cited ? "save in its place the hit list that its \"[Referenced By]\" link opens (the"
                    " patents that cite " +
                        patent + "), and that list's further hit pages as further pages"
                  : "its page has no \"[Referenced By]\" link, so no patent cites " + patent +
                        " and there is no hit list to save: leave it out";
  out->Warn(name + " is the document page of patent " + patent +
            " (what a URL of list2.txt opens), not a hit list: the run stores nothing for it; " +
            instead);
}

// A page file that is empty, is none of the three kinds, or was rewritten by
// a browser so that the run cannot read it. True when a warning was written; the page's other
// warnings are then left out.
bool UnreadPageWarning(const std::string& name, const PageFindings& page, const PageFacts& facts,
                       const ScratchRun& run, CheckStyle style, Writer* out) {
  // The other two kinds were recognised by their own markers. Pages the analysis could not place
  // end up as kResults, so this is the kind to examine.
  if (page.kind != PageKind::kResults) return false;
  if (page.lines == 0) {
    out->Warn(name +
              " is empty: the run stores nothing for it; save the page of the search's results"
              " again");
    return true;
  }
  // Bit 0 is the browser's form of "<TITLE>Single". A page that holds it is a single document in
  // altered form, so it is not called a page without search results but goes on to the test for a
  // browser's save.
  if (!page.results_line && (page.rewritten & 1u) == 0) {
    if (facts.kind == site::PageKind::kDocument || facts.kind == site::PageKind::kErrorText) {
      NotAHitListWarning(name, facts, style.marked, out);
      return true;
    }
    out->Warn(name +
              " is no page of search results: no line holds \"No patents have matched\","
              " \"<TITLE>Single\" or \"Results of Search\" (an error page, a login page or a"
              " search form?); the run stores nothing for it; save the page of the reference"
              " search's results in its place");
    return true;
  }
  // Saved by a browser only where the page holds what a browser's save
  // changes; the site itself writes lower-case links in its navigation bar.
  if (facts.browser_marks == 0) return false;
  // The save is named where it took a marker the run needs: the title of
  // a single document, the count's "</B>:", the row marker "top>", the
  // "</A>" of a row line, or every row of a page that reports some.
  const double count = page.count.AsDouble();
  uint64_t blank = BlankCitingRows(run, page.page);
  // The form numbers used below are indexes into kSiteForms: 0 the title, 1 "</B>:", 2 "</A>", 3
  // the row marker.
  auto seen = [&page](size_t form) { return (page.rewritten & (1u << form)) != 0; };
  // A rewritten form alone is not enough; the run must also have missed what the marker stands
  // for. A page with form 3 on which the row marker was still found gives no warning on that
  // account. The last condition needs no form at all: a count of 50 with no row line listed is
  // enough once the page bears browser marks.
  bool lost_marker = (!page.results_line && seen(0)) ||
                     (page.results_line && !page.count_marker && seen(1)) ||
                     (blank > 0 && seen(2)) || (!page.row_marker && seen(3)) ||
                     (page.results_line && count >= 1 && page.listed == 0);
  if (!lost_marker) return false;
  std::string effect;
  if (!page.results_line) {
    effect = "the run does not see a single document and stores nothing for it";
  } else {
    effect = "the run reads its count as " + ReadCount(page.count) + ", finds " +
             Counted(page.listed, "row line") + " and stores " + Counted(page.rows, "row");
    if (blank > 0) effect += ", " + Decimal(blank) + " of them without a citing patent";
  }
  // The last condition of lost_marker can hold with no rewritten form seen. The browser marks,
  // which are not zero at this point, are then named as the evidence.
  const std::string holds =
      page.rewritten != 0 ? RewrittenNames(page.rewritten) : BrowserMarkNames(facts.browser_marks);
  out->Warn(name + " looks saved by a browser as a complete page (it holds " + holds +
            "): " + effect + "; " + kSaveHtmlOnly);
  return true;
}

const char* const kSaveReferenceSearch =
    "save in its place the hit list of the reference search for the patent (REF/ and its"
    " number)";

// A searched patent as the run may take it: letters, digits and commas.
bool IsPatentText(std::string_view text) {
  // The bytes are tested, not the shape of a number: "D1,000,000" passes and so would "ABC", while
  // "TTL/ABC" fails at the slash. An empty text is no patent.
  if (text.empty()) return false;
  for (char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !IsDigit(c) && c != ',') return false;
  }
  return true;
}

// A search that is not a reference search, or one typed with commas: the
// run takes its searched patent from text that is no patent number, or
// keeps the commas.
void SearchWarnings(const std::string& name, const PageFindings& page, const PageFacts& facts,
                    CheckStyle style, Writer* out) {
  // As PATNR holds it: 15 bytes at most.
  const std::string stored =
      Shown(TrimView(std::string_view(page.patent).substr(0, 15)), style.marked);
  const std::string query = Shown(facts.query, style.marked);
  // Also false for a page whose query is not known, so the conditions below test for an empty
  // query separately. At most one warning comes out of this function: the two about other kinds of
  // search return before the commas are looked at.
  const bool reference = facts.query.find("REF/") != std::string::npos;
  // Either of two signs is enough: the text stored as the patent cannot be a patent number, or the
  // page itself names a query without "REF/". The first works even when no query could be read
  // from the page.
  if (page.kind == PageKind::kSingleDocument &&
      (!IsPatentText(TrimView(page.patent)) ||
       (facts.kind == site::PageKind::kSingleDocument && !facts.query.empty() && !reference))) {
    // Where the query is unknown or is a reference search after all, the warning rests on the
    // stored text, so the refresh line is named as the cause. Otherwise the query itself is
    // quoted.
    const std::string search =
        facts.query.empty() || reference
            ? "whose refresh line names no reference search (no REF/ and a number)"
            : "of a search that is not a reference search (\"" + query + "\")";
    out->Warn(name + " is the Single Document page " + search + ": the run stores \"" + stored +
              "\" as the searched patent and writes a reference query for that text; " +
              kSaveReferenceSearch);
    return;
  }
  // On a hit list the query decides, not the look of the stored patent. The site's page reader
  // must agree that this is a hit list before its query is relied on.
  if (page.kind == PageKind::kResults && page.results_line &&
      facts.kind == site::PageKind::kHitList && !facts.query.empty() && !reference) {
    out->Warn(name + " is a hit list of a search that is not a reference search (\"" + query +
              "\"): the run stores \"" + stored + "\" as the searched patent of its " +
              Counted(page.rows, "row") + "; " + kSaveReferenceSearch);
    return;
  }
  // The analysis erases the commas from citing numbers but not from the searched patent, so a
  // search for "6,103,599" stays as typed in PATNR.
  if (facts.searched_had_commas) {
    out->Warn(name + ": the reference search was typed with commas (\"" + query +
              "\"): the run stores the searched patent as \"" + stored +
              "\", commas and all; search for REF/" + Shown(facts.searched, style.marked) +
              " without commas and save that hit list in its place");
  }
}

// Page names as a list: "p1.htm", "p1.htm and p2.htm", "p1.htm, p2.htm and p3.htm".
std::string PageList(const std::vector<const PageFindings*>& pages) {
  std::string names;
  for (size_t i = 0; i < pages.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == pages.size() ? " and " : ", ") + PageFileName(pages[i]->page);
  }
  return names;
}

// The hits of 1..count that none of the hit ranges holds, as "1 to 50,
// 101 to 323" (the first three gaps); "" when every hit is held.
std::string MissingHits(std::vector<site::HitRange> held, uint64_t count) {
  // The ranges are a copy taken by value, so sorting them leaves the caller's untouched, and pages
  // may be given in any order.
  std::sort(held.begin(), held.end(),
            [](const site::HitRange& a, const site::HitRange& b) { return a.first < b.first; });
  std::vector<std::string> gaps;
  // The lowest hit not yet known to be held. With 51 to 100 held and a count of 323, the first
  // range closes the gap 1 to 50 and moves this to 101; what is left after the loop is the gap 101
  // to 323.
  uint64_t next = 1;
  auto gap = [&](uint64_t from, uint64_t to) {
    // The fourth gap adds the word "more", which brings the size to 4, so further gaps add
    // nothing.
    if (gaps.size() < 3) {
      gaps.push_back(from == to ? Decimal(from) : Decimal(from) + " to " + Decimal(to));
    } else if (gaps.size() == 3) {
      gaps.push_back("more");
    }
  };
  for (const site::HitRange& range : held) {
    if (next > count) break;
    // A range that begins past the count closes the gap at the count. The subtraction cannot wrap,
    // because range.first is greater than next, which is at least 1.
    if (range.first > next) gap(next, std::min(range.first - 1, count));
    // A range that lies inside those already passed does not move next back. The largest value is
    // kept as it is, since adding 1 would wrap it to 0 and report held hits as missing.
    if (range.last >= next) next = range.last == UINT64_MAX ? UINT64_MAX : range.last + 1;
  }
  if (next <= count) gap(next, count);
  std::string text;
  for (size_t i = 0; i < gaps.size(); ++i) text += (i == 0 ? "" : ", ") + gaps[i];
  return text;
}

// A search whose pages in 1..N (results pages with the same searched patent
// and count) list fewer citing patents than it reports: one warning, at its
// first page. A complete set of the search's hit pages gives none.
void FewerListedWarning(const PageFindings& first, const std::vector<PageFacts>& facts,
                        const ScratchRun& run, Writer* out) {
  // The pages of one search are recognised by the same searched patent and the same count,
  // wherever they stand among the pages of the run.
  std::vector<const PageFindings*> set;
  for (const PageFindings& other : run.pages) {
    if (other.kind == PageKind::kResults && other.results_line &&
        TrimView(other.patent) == TrimView(first.patent) && NumEqual(other.count, first.count)) {
      set.push_back(&other);
    }
  }
  const double reported = first.count.AsDouble();
  // Limited because converting a double beyond the range of uint64_t is undefined. The caller has
  // already made sure that the count is at least 1.
  const uint64_t count =
      reported >= 1e18 ? uint64_t{1000000000000000000} : static_cast<uint64_t>(reported);
  uint64_t listed = 0, rows = 0;
  // One page without a hit range makes the gaps unknowable, since the hits it holds would be
  // reported as missing. The totals alone then decide.
  bool every_hits_line = true;
  std::vector<site::HitRange> held;
  for (const PageFindings* page : set) {
    listed += page->listed;
    rows += page->rows;
    const PageFacts& page_facts = FactsOfPage(facts, page->page);
    if (page_facts.hits) {
      held.push_back(*page_facts.hits);
    } else {
      every_hits_line = false;
    }
  }
  const std::string missing = every_hits_line ? MissingHits(held, count) : "";
  // Both tests are needed. If p1.htm and p2.htm both hold hits 1 to 50 of 100, they list 100 rows
  // together and match the count, yet hits 51 to 100 are missing.
  if (listed >= count && missing.empty()) return;
  const std::string read = ReadCount(first.count);
  std::string warning;
  if (set.size() == 1) {
    warning = PageFileName(first.page) + " reports " + read + " citing patents but lists " +
              Decimal(listed) + ": the run stores " + Counted(rows, "row") + " for it";
  } else {
    warning = PageList(set) + " (one search) report " + read + " citing patents but list " +
              Decimal(listed) + ": the run stores " + Counted(rows, "row") + " for them";
  }
  // Missing hits are named when the ranges of all the pages are known and leave a gap; otherwise
  // only the general advice can be given.
  if (!missing.empty()) {
    warning += "; the folder lacks hits " + missing +
               " of this search: save those hit pages too, as further pages";
  } else {
    warning +=
        "; save the search's other hit pages too, as further pages (the site lists 50"
        " hits a page)";
  }
  out->Warn(warning);
}

// Tells what is wrong page by page, in page order, and after that what concerns the choice of N
// and the names of the files. A page that UnreadPageWarning has spoken for gets no further warning
// of its own, because its count and rows mean little.
void PageWarnings(const FolderSurvey& survey, const std::vector<PageFacts>& facts,
                  const ScratchRun& run, CheckStyle style, Writer* out) {
  // The searches already judged, by patent and count, so that a search spread over several pages
  // is taken up at its first short page and not again.
  std::vector<std::pair<std::string, double>> searches_told;
  for (int64_t page = 1; page <= survey.pages; ++page) {
    std::string name = PageFileName(page);
    PageState file = survey.page_files[static_cast<size_t>(page - 1)];
    // Missing pages after the last one present are left to the single warning about N below. With
    // N = 5, p2.htm missing and p3.htm the last present, page 2 is told here and pages 4 and 5
    // there.
    if (file == PageState::kMissing && page < survey.last_present) {
      out->Warn(name + " is missing: the run writes an empty " + TextPageName(page) +
                " and gives nothing for page " + Decimal(static_cast<uint64_t>(page)));
    } else if (file == PageState::kUnreadable) {
      out->Warn(name +
                " cannot be read: the run shows an alert box (BASE/1001 Open error) for it, and"
                " after \"Default\" takes it as an empty page that gives nothing");
    }
    const PageFindings* findings = FindingsOf(run, page);
    if (findings == nullptr) continue;
    const PageFacts& page_facts = FactsOfPage(facts, page);
    if (findings->kind == PageKind::kSingleDocument && file == PageState::kPresent) {
      SearchWarnings(name, *findings, page_facts, style, out);
    }
    if (findings->kind != PageKind::kResults) continue;
    // A missing or unreadable file also arrives here as a results page without lines. Testing for
    // a present file keeps it from being called empty on top of the warning it may already have.
    if (file == PageState::kPresent &&
        UnreadPageWarning(name, *findings, page_facts, run, style, out)) {
      continue;
    }
    if (file == PageState::kPresent) SearchWarnings(name, *findings, page_facts, style, out);
    std::string written = Shown(WrittenCount(findings->count_text), style.marked);
    std::string read = ReadCount(findings->count);
    if (HasThousandsSeparator(written)) {
      std::string warning = name + ": the count \"" + written +
                            "\" has a thousands separator and is read up to the comma, as " + read +
                            ": the run stores " + Decimal(findings->rows) + " of the " +
                            Decimal(findings->listed) + " rows listed";
      // A count such as "1,234" is read as 1, which is also the TC that a single document's row
      // gets.
      if (read == "1") warning += " and writes a reference query for the searched patent instead";
      out->Warn(warning);
    }
    // The analysis stores the three fields separately, so a count too wide for TC leaves the row
    // in place with its other fields filled. A count written "1,234" does not come here, as it is
    // read as 1; "1234" does.
    if (findings->count.AsDouble() >= 1000 && findings->rows > 0) {
      out->Warn(name + ": the count " + read + " does not fit the 3-digit TC field: each of its " +
                Decimal(findings->rows) +
                " rows raises a data width error; after \"Default\" they are stored with TC 0"
                " and give no URL");
    }
    if (findings->count.AsDouble() >= 1 &&
        static_cast<double>(findings->listed) < findings->count.AsDouble()) {
      std::pair<std::string, double> search(std::string(TrimView(findings->patent)),
                                            findings->count.AsDouble());
      if (std::find(searches_told.begin(), searches_told.end(), search) == searches_told.end()) {
        // Noted even if FewerListedWarning then finds the set complete. Three pages that list 50,
        // 50 and 20 of 120 hits each fall short alone, but the set needs to be judged once.
        searches_told.push_back(search);
        FewerListedWarning(*findings, facts, run, out);
      }
    }
    // The rows loop of the analysis counts from 1 up to the count, so a count below 1 ends it
    // before the first row. The rows listed were then found by the walk over the rest of the
    // marker lines, and the text names the missing marker that spoiled the count.
    if (findings->count.AsDouble() < 1 && findings->listed > 0) {
      out->Warn(name + " lists " + Counted(findings->listed, "row") +
                " but the run reads its count as " + read + " (the results line" +
                (findings->count_marker ? "" : " has no \"</B>:\"") +
                (findings->count_marker && !findings->patent_word ? " has no \"patent\"" : "") +
                ") and stores none of them; save the page of the search's results again");
    }
  }
  // With N = 5 and p3.htm the last page present, this speaks of pages 4 to 5; with no page present
  // it speaks of pages 1 to 5.
  if (survey.pages > 0 && survey.last_present < survey.pages) {
    std::string beyond = survey.last_present == 0
                             ? "none of the pages 1 to " +
                                   Decimal(static_cast<uint64_t>(survey.pages)) + " is present"
                             : "the last page present is " + PageFileName(survey.last_present);
    out->Warn(
        "N = " + Decimal(static_cast<uint64_t>(survey.pages)) + " goes beyond the pages present (" +
        beyond + "): pages " + Decimal(static_cast<uint64_t>(survey.last_present + 1)) + " to " +
        Decimal(static_cast<uint64_t>(survey.pages)) + " give empty text pages and nothing else");
  }
  if (!survey.pages_beyond.empty()) {
    // The list must be in rising order: its last entry is offered as the answer that takes in all
    // of them, and its two ends name the range when there are more than five.
    const std::vector<int64_t>& beyond = survey.pages_beyond;
    std::string names;
    if (beyond.size() <= 5) {
      for (size_t i = 0; i < beyond.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == beyond.size() ? " and " : ", ") + PageFileName(beyond[i]);
      }
    } else {
      names = Counted(beyond.size(), "page") + " from " + PageFileName(beyond.front()) + " to " +
              PageFileName(beyond.back());
    }
    const bool one = beyond.size() == 1;
    out->Warn(names + (one ? " is" : " are") +
              " in the folder but N = " + Decimal(static_cast<uint64_t>(survey.pages)) +
              ": the run leaves " + (one ? "it" : "them") + " out; answer " +
              Decimal(static_cast<uint64_t>(beyond.back())) + " to take " + (one ? "it" : "them") +
              " in");
  }
  if (!survey.other_page_names.empty()) {
    std::string names;
    for (const std::string& other : survey.other_page_names) {
      // File names may hold control bytes just as page content may, so they are shown the same
      // way.
      names += (names.empty() ? "" : ", ") + Shown(other, style.marked);
    }
    out->Warn("the folder holds pages under names the run does not read: " + names +
              "; the run reads only p1.htm, p2.htm, ... (lower case, \".htm\", numbered from 1"
              " without leading zeros): rename the pages");
  }
  // With N = 0 the loop over the pages has not run and the warning about N is skipped, so the
  // absent first page has not been told yet.
  if (survey.pages == 0 && !survey.first_page_present) {
    out->Warn("p1.htm is not in the folder: a run handles no page");
  }
}

const char* const kSaveListText = "save list.txt as single-byte text with CR LF line ends";

// The states of list.txt are taken from worst to mildest, and the first three exclude the rest. A
// byte-order mark and bare line ends can both be told of one file. The row counts come from the
// scratch run, so they are what the load really gave.
void FolderWarnings(const FolderSurvey& survey, const ScratchRun& run, Writer* out) {
  if (!survey.list_present) {
    out->Warn("list.txt is missing");
  } else if (!survey.list_readable) {
    out->Warn("list.txt cannot be read");
  } else if (survey.list_encoding == ListEncoding::kUtf16) {
    // Bare line ends are not mentioned for such a file: in UTF-16 a zero byte stands between the
    // CR and the LF, so counting them as single bytes would say nothing about its lines.
    out->Warn(
        "list.txt is UTF-16 text (two bytes a character): the run copies its bytes as they"
        " are, NUL bytes and all, so cited.dbf gets " +
        Counted(run.cited_rows, "row") + " whose bytes are not the patent numbers as written; " +
        kSaveListText);
  } else {
    if (survey.list_encoding == ListEncoding::kByteOrderMark) {
      out->Warn(
          "list.txt begins with a byte-order mark (the bytes EF BB BF): the run keeps them at"
          " the start of the first row of cited.dbf; " +
          std::string(kSaveListText));
    }
    if (survey.list_bare_line_ends > 0) {
      out->Warn("list.txt has " + Counted(survey.list_bare_line_ends, "line end") +
                " that are not CR LF (an LF or a CR alone): the run reads them as part"
                " of a line, so cited.dbf gets " +
                Counted(run.cited_rows, "row") + "; " + kSaveListText);
    }
  }
  // Text pages and other outputs are gathered into one warning instead of one for each file.
  std::vector<std::string> replaced;
  if (survey.previous_text_pages > 0) {
    replaced.push_back(Counted(static_cast<uint64_t>(survey.previous_text_pages), "text page") +
                       " of p1.txt to " + TextPageName(survey.pages));
  }
  for (const std::string& name : survey.previous_outputs) replaced.push_back(name);
  if (!replaced.empty()) {
    std::string names;
    for (const std::string& name : replaced) names += (names.empty() ? "" : ", ") + name;
    out->Warn("results of an earlier run are in the folder and a run replaces them: " + names);
  }
}

void AlertWarnings(const ScratchRun& run, Writer* out) {
  // Boxes with the same text, counted, in the order first shown.
  std::vector<std::pair<std::string, int>> boxes;
  // Maps a box's text to its place in boxes. The map is sorted by text, so the vector is what
  // keeps the order in which the boxes were shown.
  std::map<std::string, size_t> seen;
  for (const platform::AlertView& view : run.alerts) {
    std::string text;
    for (const std::string& line : view.lines) text += (text.empty() ? "" : " ") + line;
    bool has_default = false;
    for (const std::string& choice : view.choices) has_default |= choice == "Default";
    // This closes a quotation that is opened only when the warning is written below. The ending is
    // part of the key, so boxes with the same lines but different choices are counted apart.
    text += has_default ? "\"; the check took \"Default\"" : "\"; it offers no \"Default\"";
    // The index offered is the place a new entry is about to take. If the text is known, emplace
    // changes nothing and returns the earlier place, whose count then goes up.
    auto [at, added] = seen.emplace(text, boxes.size());
    if (added) boxes.emplace_back(text, 0);
    ++boxes[at->second].second;
  }
  for (const auto& [text, count] : boxes) {
    out->Warn("the run shows an alert box " + Decimal(static_cast<uint64_t>(count)) +
              (count == 1 ? " time: \"" : " times: \"") + text);
  }
  // The check's console answers "Quit" where a box offers no "Default", and that ends the run with
  // another status. Pages after that point appear in the table as "not reached".
  if (run.exit_status != kExitComplete) {
    out->Warn("the run ends early with exit status " +
              Decimal(static_cast<uint64_t>(run.exit_status)) +
              "; pages and rows after that point are not reached");
  }
}

}  // namespace

// Expects the facts in page order with page 1 first. The table and the rows are always written, so
// a reader can set each warning against the figures it speaks of.
CheckReport FormatCheck(const std::string& folder_name, const FolderSurvey& survey,
                        const std::vector<PageFacts>& facts, const ScratchRun& run,
                        CheckStyle style) {
  Writer out(style);
  out.Line("citewalk --check: pages 1 to " + Decimal(static_cast<uint64_t>(survey.pages)) + " in " +
           folder_name);
  out.Line("");
  PageTable(survey, facts, run, style, &out);
  RowList(run, style, &out);
  out.Line("");
  CheckReport counted = out.Done();
  // A Writer of its own, because whether to write "no warnings" is known only after all three
  // groups have run. The number in the report is taken from this one, as the first Writer gets
  // plain lines only.
  Writer warnings(style);
  PageWarnings(survey, facts, run, style, &warnings);
  FolderWarnings(survey, run, &warnings);
  AlertWarnings(run, &warnings);
  CheckReport warned = warnings.Done();
  counted.text += warned.text;
  if (warned.warnings == 0) counted.text += "no warnings\n";
  counted.warnings = warned.warnings;
  return counted;
}

}  // namespace citewalk

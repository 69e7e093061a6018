/*
 * Sorts a page by marks in its text and pulls out its facts line by line. ReadPage() deals with
 * the bare error text itself and hands the rest to a Reader, whose Read() feeds Line() and picks
 * the kind after the last line. Line() passes a line to the extractors that the flags set so far
 * allow, so the order of its steps and of the page's lines matters. Facts that may span lines are
 * read from a bounded window of the page's bytes. A fact that is not found keeps its default in
 * Page.
 */
#include "site/page.h"

#include "site/markup.h"
#include "text/comma_number.h"

namespace citewalk::site {

namespace {

constexpr size_t npos = std::string_view::npos;

// How far a fact that runs over lines is looked for past its first line.
constexpr size_t kResultsReach = 2048;   // the results line, to its "</B>:"
constexpr size_t kHitsReach = 512;       // the hits line's three numbers
constexpr size_t kTitleReach = 8192;     // a document's title, to its </font>
constexpr size_t kAssigneeReach = 2048;  // the assignee's name, in bold in the next cell

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A hit's link text: a patent number in plain digits or with commas, after
// an optional kind prefix of one or two capitals.
bool IsHitNumber(std::string_view text) {
  if (text.empty() || text.size() > 24) return false;
  if (IsCommaNumber(text)) return true;
  size_t prefix = 0;
  while (prefix < text.size() && prefix < 2 && IsUpper(text[prefix])) ++prefix;
  // Letters alone are no number: "RE" fails here, while "RE35312" goes on with a prefix of 2 and
  // "7012345" with one of 0.
  if (prefix == text.size()) return false;
  for (size_t i = prefix; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

// "November 21, 2006": a month's name, a day of one or two digits, a comma
// and a year of four digits.
bool IsDate(std::string_view text) {
  static constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
  for (std::string_view month : kMonths) {
    // At least two characters must follow the month's name, which makes reading `rest[0]` valid.
    if (!text.starts_with(month) || text.size() <= month.size() + 1) continue;
    std::string_view rest = text.substr(month.size());
    if (rest[0] != ' ') return false;
    rest.remove_prefix(1);
    size_t day = 0;
    while (day < rest.size() && IsDigit(rest[day])) ++day;
    if (day < 1 || day > 2) return false;
    rest.remove_prefix(day);
    // For "November 21, 2006" `rest` is now ", 2006"; the exact size of 6 also rules out text
    // after the year.
    return rest.size() == 6 && rest[0] == ',' && rest[1] == ' ' && IsDigit(rest[2]) &&
           IsDigit(rest[3]) && IsDigit(rest[4]) && IsDigit(rest[5]);
  }
  return false;
}

// Past blanks and tags ("<strong>", "</strong>", "<BR>").
size_t SkipBlanksAndTags(std::string_view text, size_t at) {
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
    } else if (text[at] == '<') {
      size_t close = text.find('>', at);
      // A tag with no end swallows the rest, so the word or number looked for next is not found.
      if (close == npos) return text.size();
      at = close + 1;
    } else {
      break;
    }
  }
  return at;
}

// The word `word` (any letter case) at `*at` after blanks and tags; moves
// past it.
bool TakeWord(std::string_view text, size_t* at, std::string_view word) {
  size_t start = SkipBlanksAndTags(text, *at);
  // The search gets no more bytes than the word has, so it can match only at the start. On failure
  // `*at` stays where it was.
  if (FindNoCase(text.substr(start, word.size()), word) != 0) return false;
  *at = start + word.size();
  return true;
}

// Without a digit there, `*value` becomes 0 and `*at` does not move.
bool TakeNumber(std::string_view text, size_t* at, uint64_t* value) {
  size_t start = SkipBlanksAndTags(text, *at);
  size_t used = 0;
  *value = SaturatingNumber(text.substr(start), &used);
  if (used == 0) return false;
  *at = start + used;
  return true;
}

// "<strong>51</strong> through <strong>100</strong> out of <strong>323</strong>",
// the text after "Hits".
std::optional<HitRange> HitsLine(std::string_view text) {
  HitRange range;
  size_t at = 0;
  // The calls run left to right and stop at the first miss; each moves `at` to where the next one
  // begins.
  if (!TakeNumber(text, &at, &range.first) || !TakeWord(text, &at, "through") ||
      !TakeNumber(text, &at, &range.last) || !TakeWord(text, &at, "out") ||
      !TakeWord(text, &at, "of") || !TakeNumber(text, &at, &range.total)) {
    return std::nullopt;
  }
  return range;
}

// Good for one Read(), which moves the page out at its end. The flags carry what earlier lines
// showed over to later ones.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  Page Read() {
    size_t start = 0;
    while (start < bytes_.size()) {
      size_t end = bytes_.find('\n', start);
      if (end == npos) end = bytes_.size();
      std::string_view line = bytes_.substr(start, end - start);
      // Only the view loses its CR; `start` still counts in the page's bytes, which the windows
      // rely on.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Line(line, start);
      start = end + 1;
    }
    std::string_view tail = Trimmed(bytes_);
    // The size test keeps the subtraction from wrapping, and starting seven bytes before the end
    // lets only a tag at the very end match.
    page_.whole = tail.size() >= 7 && FindNoCase(tail, "</HTML>", tail.size() - 7) != npos;
    // The order settles pages with several marks: a no-match page that also has a results line is
    // not a hit list. Without a mark the kind stays kUnknown.
    if (no_match_) {
      page_.kind = PageKind::kNoMatch;
    } else if (single_) {
      page_.kind = PageKind::kSingleDocument;
    } else if (document_) {
      page_.kind = PageKind::kDocument;
    } else if (results_) {
      page_.kind = PageKind::kHitList;
    }
    return std::move(page_);
  }

 private:
  // `offset`: where the line starts in the page.
  void Line(std::string_view line, size_t offset) {
    if (!no_match_ && line.find("No patents have matched") != npos) no_match_ = true;
    // Comes before the steps that test `single_` and `document_`, because Title() sets them; a
    // REFRESH on an earlier line than the title is not read.
    if (size_t title = FindNoCase(line, "<TITLE>"); title != npos) Title(line.substr(title + 7));
    if (single_ && page_.refresh_url.empty()) Refresh(line);
    if (!results_) {
      if (size_t marker = line.find("Results of Search"); marker != npos) {
        // Set before the parsing, so a page whose results line cannot be read may still be a hit
        // list. Later marks are ignored.
        results_ = true;
        ResultsLine(offset + marker);
      }
    }
    if (!page_.hits) {
      if (size_t hits = line.find("Hits "); hits != npos) {
        // A "Hits " that HitsLine() cannot read leaves this empty, and a later line gets its turn.
        page_.hits = HitsLine(bytes_.substr(offset + hits + 5, kHitsReach));
      }
    }
    if (page_.next_link.empty()) {
      if (size_t next = line.find("Page=Next"); next != npos) {
        page_.next_link = AttributeBefore(line, "HREF=", next);
      }
    }
    if (line.find("Page=Prev") != npos) page_.has_previous_link = true;
    // Rows count only from the results line on, so tables above it add no hits.
    if (results_ && !document_) HitRow(line);
    if (document_) DocumentLine(line, offset);
  }

  void Title(std::string_view after) {
    if (FindNoCase(after, "Single Document") == 0) {
      single_ = true;
    } else if (FindNoCase(after, "United States Patent:") == 0) {
      document_ = true;
      // 21 is the length of "United States Patent:". From " 7,139,271</TITLE>" the number becomes
      // "7139271".
      std::string_view number = after.substr(21);
      number = Trimmed(number.substr(0, number.find('<')));
      page_.number = WithoutCommas(number);
    }
  }

  // <META HTTP-EQUIV="REFRESH" CONTENT="1;URL=/netacgi/nph-Parser?...&RS=REF/4088300">
  void Refresh(std::string_view line) {
    if (FindNoCase(line, "REFRESH") == npos) return;
    size_t url = FindNoCase(line, "URL=");
    if (url == npos) return;
    std::string_view rest = line.substr(url + 4);
    // The URL is kept even if no "RS=" is found in it; the query and the patent then stay empty.
    page_.refresh_url = std::string(rest.substr(0, rest.find_first_of("\"'>")));
    std::string_view refresh = page_.refresh_url;
    // The last "RS=" is used, up to the next "&": the URL above gives the query "REF/4088300" and
    // the patent "4088300".
    size_t search = refresh.rfind("RS=");
    if (search == npos) return;
    std::string_view query = refresh.substr(search + 3);
    page_.query = std::string(query.substr(0, query.find('&')));
    page_.searched = ReferenceSearchOf(page_.query, &page_.searched_had_commas);
  }

  // From "Results of Search" at `marker` to the count after "</B>:", which
  // may be a line or two further on.
  void ResultsLine(size_t marker) {
    std::string_view window = bytes_.substr(marker, kResultsReach);
    size_t close = window.find("</B>:");
    if (close == npos) return;
    size_t start = window.find("for:");
    // 17 is the length of "Results of Search", the fallback when no "for:" stands before the
    // "</B>:".
    start = start == npos || start > close ? 17 : start + 4;
    page_.query = PlainText(window.substr(start, close - start));
    page_.searched = ReferenceSearchOf(page_.query, &page_.searched_had_commas);
    size_t count = close + 5;
    while (count < window.size() && IsBlank(window[count])) ++count;
    size_t used = 0;
    // Read from the page and not from the window, so digits that run over the window's end are not
    // cut to a smaller number.
    uint64_t value = SaturatingNumber(bytes_.substr(marker + count), &used);
    // Without digits the count stays unset, which differs from a count of 0.
    if (used > 0) page_.count = value;
  }

  // A hit is the row that a "<TR>" line opens: its first link whose text is
  // a patent number, on that line or the next one holding a link.
  void HitRow(std::string_view line) {
    const bool opens = FindNoCase(line, "<TR") != npos;
    if (!opens && !pending_row_) return;
    size_t end = FindNoCase(line, "</A>");
    if (end == npos) {
      // An open row stays open over lines without a link.
      pending_row_ = opens || pending_row_;
      return;
    }
    // Closed by the first line with a link, so a further link lower in the row adds no second hit.
    // Example: "<TR>" alone leaves the row pending, a next line with ">7,012,345</A>" adds
    // "7012345", and a title link on the line after that is ignored.
    pending_row_ = false;
    size_t open = line.rfind('>', end);
    if (open == npos) return;
    std::string_view text = line.substr(open + 1, end - open - 1);
    if (IsHitNumber(text)) {
      page_.hit_numbers.push_back(WithoutCommas(text));
    } else if (opens) {
      pending_row_ = true;
    }
  }

  void DocumentLine(std::string_view line, size_t offset) {
    // The cheap tests spare long lines the call of PlainText(). The date has to be all that the
    // line says, and the first such line wins.
    if (page_.date.empty() && line.size() < 120 && line.find(", ") != npos) {
      std::string plain = PlainText(line);
      if (IsDate(plain)) page_.date = plain;
    }
    if (!title_seen_) {
      if (size_t font = FindNoCase(line, "<font size=\"+1\">"); font != npos) {
        // Set even when the title turns out empty, so that later text in this font size is not
        // taken for it.
        title_seen_ = true;
        std::string_view window = bytes_.substr(offset + font + 16, kTitleReach);
        // Without a closing tag, npos takes the whole window.
        page_.title = PlainText(window.substr(0, FindNoCase(window, "</font>")));
      }
    }
    if (page_.assignee.empty()) {
      if (size_t label = line.find("Assignee:"); label != npos) {
        std::string_view window = bytes_.substr(offset + label, kAssigneeReach);
        size_t bold = FindNoCase(window, "<B>");
        size_t bold_end = bold == npos ? npos : FindNoCase(window, "</B>", bold);
        // Stays empty when the bold text does not end inside the window; a later "Assignee:" is
        // then tried.
        if (bold_end != npos) page_.assignee = PlainText(window.substr(bold, bold_end - bold));
      }
    }
    if (size_t cited = line.find("[Referenced By]"); cited != npos) {
      page_.referenced_by_link = AttributeBefore(line, "href=", cited);
    }
    // The cited patents' links, from "U.S. Patent Documents" to the next
    // section, which may start on the same line.
    size_t from = 0;
    if (size_t start = line.find("U.S. Patent Documents"); start != npos) {
      in_us_documents_ = true;
      // Links ahead of the heading on its own line are left out. On later lines of the section
      // `from` is 0 and the line is read from its start.
      from = start;
    }
    if (!in_us_documents_) return;
    size_t to = line.size();
    // The earliest of these marks ends the section, whatever their order here. They are sought
    // from `from` on, so one standing before the heading does not close it.
    for (std::string_view next :
         {"Foreign Patent Documents", "Other References", "Primary Examiner"}) {
      size_t at = line.find(next, from);
      if (at != npos && at < to) {
        to = at;
        // Takes effect from the next line; the part before the mark is still read below.
        in_us_documents_ = false;
      }
    }
    CitedLinks(line.substr(from, to - from));
  }

  // ...&Query=PN%2F5666353">5666353</a>
  void CitedLinks(std::string_view part) {
    // The query only locates the link; the number is taken from the link's text, so ">5,666,353<"
    // gives "5666353". Repeated numbers are kept, in page order.
    for (size_t link = FindNoCase(part, "PN%2F"); link != npos;
         link = FindNoCase(part, "PN%2F", link + 5)) {
      size_t open = part.find('>', link);
      if (open == npos) break;
      size_t close = part.find('<', open);
      std::string_view text =
          Trimmed(part.substr(open + 1, close == npos ? npos : close - open - 1));
      if (!text.empty()) page_.cites.push_back(WithoutCommas(text));
    }
  }

  // A view of the caller's bytes, which must outlive the reader; the strings in `page_` are
  // copies.
  std::string_view bytes_;
  Page page_;
  // Once set, these stay set to the end of the page, and Read() derives the kind from them.
  bool no_match_ = false, single_ = false, document_ = false, results_ = false;
  bool pending_row_ = false, title_seen_ = false, in_us_documents_ = false;
};

}  // namespace

// "REF/5,539,735" gives "5539735" with `had_commas` set. A blank or sign inside the number, as in
// a compound query, gives "". `had_commas` is cleared first, so it is false whenever the result is
// empty.
std::string ReferenceSearchOf(std::string_view query, bool* had_commas) {
  if (had_commas != nullptr) *had_commas = false;
  query = Trimmed(query);
  if (!query.starts_with("REF/")) return "";
  std::string_view number = query.substr(4);
  if (number.empty()) return "";
  bool commas = false;
  for (char c : number) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c == ',') {
      commas = true;
    } else if (!IsDigit(c) && !letter) {
      return "";
    }
  }
  std::string plain = WithoutCommas(number);
  // Reached by a query such as "REF/,", which holds commas and nothing else.
  if (plain.empty()) return "";
  if (had_commas != nullptr) *had_commas = commas;
  return plain;
}

Page ReadPage(std::string_view bytes) {
  // The first words are enough for the kind, so an error text cut short is still recognised;
  // `whole` needs the full text, with nothing but blanks after it.
  if (bytes.starts_with("Error #2000")) {
    Page page;
    page.kind = PageKind::kErrorText;
    page.whole = Trimmed(bytes) == kErrorText;
    return page;
  }
  return Reader(bytes).Read();
}

}  // namespace citewalk::site

#include "check/check_report.h"

#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/terminal_text.h"
#include "text/text.h"

namespace citewalk {

namespace {

std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

// "1 row", "2 rows".
std::string Counted(uint64_t count, const std::string& thing) {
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
  std::string written = count_text.substr(0, count_text.find(' '));
  return written.substr(0, 20);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasThousandsSeparator(const std::string& written) {
  for (size_t i = 1; i + 1 < written.size(); ++i) {
    if (written[i] == ',' && IsDigit(written[i - 1]) && IsDigit(written[i + 1])) return true;
  }
  return false;
}

std::string ReadCount(const citewalk::Number& count) { return LTrim(Trim(Str(count))); }

const PageFindings* FindingsOf(const ScratchRun& run, int64_t page) {
  for (const PageFindings& findings : run.pages) {
    if (findings.page == page) return &findings;
  }
  return nullptr;
}

std::string KindName(PageState file, const PageFindings* findings) {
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
  return findings->results_line ? "results page" : "no known kind";
}

class Writer {
 public:
  explicit Writer(CheckStyle style) : style_(style) {}

  void Line(const std::string& text) { text_ += text + "\n"; }
  void Warn(const std::string& text) {
    ++warnings_;
    std::string line = (style_.marked ? "!! warning: " : "warning: ") + text;
    if (style_.colour) line = "\x1b[1;33m" + line + "\x1b[0m";
    Line(line);
  }
  CheckReport Done() { return CheckReport{std::move(text_), warnings_}; }

 private:
  CheckStyle style_;
  std::string text_;
  int warnings_ = 0;
};

void PageTable(const FolderSurvey& survey, const ScratchRun& run, CheckStyle style, Writer* out) {
  out->Line(Pad("page", 6) + Pad("file", 12) + Pad("kind", 17) + Pad("patent", 17) +
            Pad("count on page", 15) + Pad("read as", 9) + "listed  stored  URLs");
  uint64_t listed = 0;
  for (int64_t page = 1; page <= survey.pages; ++page) {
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
        written = findings->count_text.empty() || !findings->count_marker
                      ? "-"
                      : Shown(WrittenCount(findings->count_text), style.marked);
        read = ReadCount(findings->count);
        listed_text = Decimal(findings->listed);
        listed += findings->listed;
      } else if (findings->kind == PageKind::kSingleDocument) {
        read = "1";
      }
    }
    for (const CheckedRow& row : run.rows) {
      if (row.page == page && row.has_url) ++page_urls;
    }
    out->Line(PadLeft(Decimal(static_cast<uint64_t>(page)), 4) + "  " +
              Pad(PageFileName(page), 12) + Pad(KindName(file, findings), 17) + Pad(patent, 17) +
              Pad(written, 15) + Pad(read, 9) + PadLeft(listed_text, 6) + "  " +
              PadLeft(Decimal(page_rows), 6) + "  " + PadLeft(Decimal(page_urls), 4));
  }
  uint64_t all_urls = 0;
  for (const CheckedRow& row : run.rows) all_urls += row.has_url ? 1 : 0;
  out->Line("");
  out->Line("totals: " + Counted(static_cast<uint64_t>(survey.pages), "page") + ", " +
            Counted(listed, "row") + " listed, " + Counted(run.rows.size(), "row") +
            " stored in citing.dbf, " + Counted(all_urls, "URL") +
            " in list0.txt and list2.txt; cited.dbf gets " + Counted(run.cited_rows, "row") +
            " from list.txt");
}

void RowList(const ScratchRun& run, CheckStyle style, Writer* out) {
  if (run.rows.empty()) return;
  out->Line("");
  out->Line("rows of citing.dbf and the URL written for each:");
  out->Line(Pad("row", 7) + Pad("page", 10) + Pad("PATNR", 16) + Pad("TC", 4) + Pad("CITING", 16) +
            "URL");
  uint64_t number = 0;
  for (const CheckedRow& row : run.rows) {
    ++number;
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
static_assert(std::size(kSiteForms) == std::size(kRewrittenForms));

const char* const kSaveHtmlOnly =
    "save the pages again with the browser's \"save page, HTML only\" (or \"Web page, HTML "
    "only\")";

// The forms of the page's markers that a browser rewrote, and the site's.
std::string RewrittenNames(uint32_t rewritten) {
  std::string seen, site;
  uint32_t bit = 1;
  for (size_t i = 0; i < std::size(kRewrittenForms); ++i, bit <<= 1) {
    if ((rewritten & bit) == 0) continue;
    seen += (seen.empty() ? "" : ", ") + std::string(kRewrittenForms[i]);
    std::string written = kSiteForms[i];
    if (site.find(written) == std::string::npos) site += (site.empty() ? "" : ", ") + written;
  }
  return seen + " where the search site writes " + site;
}

uint64_t BlankCitingRows(const ScratchRun& run, int64_t page) {
  uint64_t blank = 0;
  for (const CheckedRow& row : run.rows) {
    if (row.page == page && TrimView(row.citing).empty()) ++blank;
  }
  return blank;
}

// A page file that is empty, is none of the three kinds, or was rewritten by
// a browser so that the run cannot read it. True when a warning was written; the page's other
// warnings are then left out.
bool UnreadPageWarning(const std::string& name, const PageFindings& page, const ScratchRun& run,
                       Writer* out) {
  if (page.kind != PageKind::kResults) return false;
  if (page.lines == 0) {
    out->Warn(name +
              " is empty: the run stores nothing for it; save the page of the search's results"
              " again");
    return true;
  }
  if (!page.results_line && (page.rewritten & 1u) == 0) {
    out->Warn(name +
              " is no page of search results: no line holds \"No patents have matched\","
              " \"<TITLE>Single\" or \"Results of Search\" (an error page, a login page or a"
              " search form?); the run stores nothing for it; save the page of the reference"
              " search's results in its place");
    return true;
  }
  if (page.rewritten == 0) return false;
  // The rewrite is named where it took a marker the run needs: the title of
  // a single document, the count's "</B>:", the row marker "top>", the
  // "</A>" of a row line, or every row of a page that reports some.
  const double count = page.count.AsDouble();
  uint64_t blank = BlankCitingRows(run, page.page);
  auto seen = [&page](size_t form) { return (page.rewritten & (1u << form)) != 0; };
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
  out->Warn(name + " looks saved by a browser as a complete page (it holds " +
            RewrittenNames(page.rewritten) + "): " + effect + "; " + kSaveHtmlOnly);
  return true;
}

void PageWarnings(const FolderSurvey& survey, const ScratchRun& run, CheckStyle style,
                  Writer* out) {
  for (int64_t page = 1; page <= survey.pages; ++page) {
    std::string name = PageFileName(page);
    PageState file = survey.page_files[static_cast<size_t>(page - 1)];
    if (file == PageState::kMissing && page < survey.last_present) {
      out->Warn(name + " is missing: the run writes an empty " + TextPageName(page) +
                " and gives nothing for page " + Decimal(static_cast<uint64_t>(page)));
    } else if (file == PageState::kUnreadable) {
      out->Warn(name +
                " cannot be read: the run shows an alert box (BASE/1001 Open error) for it, and"
                " after \"Default\" takes it as an empty page that gives nothing");
    }
    const PageFindings* findings = FindingsOf(run, page);
    if (findings == nullptr || findings->kind != PageKind::kResults) continue;
    if (file == PageState::kPresent && UnreadPageWarning(name, *findings, run, out)) continue;
    std::string written = Shown(WrittenCount(findings->count_text), style.marked);
    std::string read = ReadCount(findings->count);
    if (HasThousandsSeparator(written)) {
      std::string warning = name + ": the count \"" + written +
                            "\" has a thousands separator and is read up to the comma, as " + read +
                            ": the run stores " + Decimal(findings->rows) + " of the " +
                            Decimal(findings->listed) + " rows listed";
      if (read == "1") warning += " and writes a reference query for the searched patent instead";
      out->Warn(warning);
    }
    if (findings->count.AsDouble() >= 1000 && findings->rows > 0) {
      out->Warn(name + ": the count " + read + " does not fit the 3-digit TC field: each of its " +
                Decimal(findings->rows) +
                " rows raises a data width error; after \"Default\" they are stored with TC 0"
                " and give no URL");
    }
    if (findings->count.AsDouble() >= 1 &&
        static_cast<double>(findings->listed) < findings->count.AsDouble()) {
      out->Warn(name + " reports " + read + " citing patents but lists " +
                Decimal(findings->listed) + ": the run stores " + Counted(findings->rows, "row") +
                " for it");
    }
    if (findings->count.AsDouble() < 1 && findings->listed > 0) {
      out->Warn(name + " lists " + Counted(findings->listed, "row") +
                " but the run reads its count as " + read + " (the results line" +
                (findings->count_marker ? "" : " has no \"</B>:\"") +
                (findings->count_marker && !findings->patent_word ? " has no \"patent\"" : "") +
                ") and stores none of them; save the page of the search's results again");
    }
  }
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
      names += (names.empty() ? "" : ", ") + Shown(other, style.marked);
    }
    out->Warn("the folder holds pages under names the run does not read: " + names +
              "; the run reads only p1.htm, p2.htm, ... (lower case, \".htm\", numbered from 1"
              " without leading zeros): rename the pages");
  }
  if (survey.pages == 0 && !survey.first_page_present) {
    out->Warn("p1.htm is not in the folder: a run handles no page");
  }
}

const char* const kSaveListText = "save list.txt as single-byte text with CR LF line ends";

void FolderWarnings(const FolderSurvey& survey, const ScratchRun& run, Writer* out) {
  if (!survey.list_present) {
    out->Warn("list.txt is missing");
  } else if (!survey.list_readable) {
    out->Warn("list.txt cannot be read");
  } else if (survey.list_encoding == ListEncoding::kUtf16) {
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
  std::map<std::string, size_t> seen;
  for (const platform::AlertView& view : run.alerts) {
    std::string text;
    for (const std::string& line : view.lines) text += (text.empty() ? "" : " ") + line;
    bool has_default = false;
    for (const std::string& choice : view.choices) has_default |= choice == "Default";
    text += has_default ? "\"; the check took \"Default\"" : "\"; it offers no \"Default\"";
    auto [at, added] = seen.emplace(text, boxes.size());
    if (added) boxes.emplace_back(text, 0);
    ++boxes[at->second].second;
  }
  for (const auto& [text, count] : boxes) {
    out->Warn("the run shows an alert box " + Decimal(static_cast<uint64_t>(count)) +
              (count == 1 ? " time: \"" : " times: \"") + text);
  }
  if (run.exit_status != 0) {
    out->Warn("the run ends early with exit status " +
              Decimal(static_cast<uint64_t>(run.exit_status)) +
              "; pages and rows after that point are not reached");
  }
}

}  // namespace

CheckReport FormatCheck(const std::string& folder_name, const FolderSurvey& survey,
                        const ScratchRun& run, CheckStyle style) {
  Writer out(style);
  out.Line("citewalk --check: pages 1 to " + Decimal(static_cast<uint64_t>(survey.pages)) + " in " +
           folder_name);
  out.Line("");
  PageTable(survey, run, style, &out);
  RowList(run, style, &out);
  out.Line("");
  CheckReport counted = out.Done();
  Writer warnings(style);
  PageWarnings(survey, run, style, &warnings);
  FolderWarnings(survey, run, &warnings);
  AlertWarnings(run, &warnings);
  CheckReport warned = warnings.Done();
  counted.text += warned.text;
  if (warned.warnings == 0) counted.text += "no warnings\n";
  counted.warnings = warned.warnings;
  return counted;
}

}  // namespace citewalk

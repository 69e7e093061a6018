/*
 * Turns page files into the facts the check warns about. ReadPageFacts loads each present page
 * whole and hands its bytes to FactsOf, which takes the parsed fields from site::ReadPage and the
 * marks from BrowserMarks. That one splits the same bytes into lines and ORs together what
 * LineMarks finds in each.
 */
#include "check/page_facts.h"

#include <fstream>
#include <system_error>

#include "site/markup.h"

namespace citewalk {

namespace {

namespace fs = std::filesystem;
constexpr size_t npos = std::string_view::npos;

bool Has(std::string_view line, std::string_view part) {
  return site::FindNoCase(line, part) != npos;
}

// A quoted attribute value on the results line other than the id of the
// span the site itself writes around the search (<span id="srchtext">).
bool QuotedOnResultsLine(std::string_view line) {
  for (size_t at = line.find("=\""); at != npos; at = line.find("=\"", at + 2)) {
    // The two characters before "=" are compared without regard to case, so ID=" is passed over
    // too. The at < 2 test comes first because at - 2 would wrap around.
    if (at < 2 || site::FindNoCase(line.substr(at - 2, 2), "id") != 0) return true;
  }
  return false;
}

// Has ignores letter case, while line.find does not: the lower-case tag marks depend on that
// difference.
uint32_t LineMarks(std::string_view line) {
  uint32_t marks = 0;
  if (Has(line, "<!-- saved from url=")) marks |= kSavedFromUrl;
  if (Has(line, "<meta") && Has(line, "charset=")) marks |= kCharsetMeta;
  if (line.find("<title>Single") != npos) marks |= kLowerCaseTags;
  if (line.find("Results of Search") != npos) {
    if (line.find("</b>:") != npos) marks |= kLowerCaseTags;
    if (QuotedOnResultsLine(line)) marks |= kQuotedValues;
  }
  // A row line: a cell the site writes as <TD valign=top> (its document
  // pages write VALIGN="TOP" in cells of their own).
  const bool quoted_cell = line.find("valign=\"top\"") != npos;
  // <td valign="top"> goes on and gets kQuotedValues and kLowerCaseTags; VALIGN="TOP" matches
  // neither search and returns here.
  if (line.find("valign=top") == npos && !quoted_cell) return marks;
  if (quoted_cell || Has(line, "href=\"") || Has(line, "href='")) {
    marks |= kQuotedValues;
  }
  if (Has(line, "href=http") || Has(line, "href=\"http") || Has(line, "href='http")) {
    marks |= kAbsoluteLinks;
  }
  if (line.find("<td valign") != npos) marks |= kLowerCaseTags;
  return marks;
}

}  // namespace

uint32_t BrowserMarks(std::string_view bytes) {
  uint32_t marks = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == npos) end = bytes.size();
    marks |= LineMarks(bytes.substr(start, end - start));
    // A last line without LF ends at bytes.size(), so this steps past the end and stops the loop.
    start = end + 1;
  }
  return marks;
}

PageFacts FactsOf(std::string_view bytes) {
  site::Page page = site::ReadPage(bytes);
  PageFacts facts;
  facts.read = true;
  facts.kind = page.kind;
  facts.query = std::move(page.query);
  facts.searched = std::move(page.searched);
  facts.searched_had_commas = page.searched_had_commas;
  facts.count = page.count;
  facts.hits = page.hits;
  facts.number = std::move(page.number);
  facts.cited = !page.referenced_by_link.empty();
  facts.browser_marks = BrowserMarks(bytes);
  return facts;
}

// Entry i is page i + 1. A skipped page keeps its default entry, so later pages do not shift.
std::vector<PageFacts> ReadPageFacts(const fs::path& folder, const FolderSurvey& survey) {
  std::vector<PageFacts> all(static_cast<size_t>(survey.pages > 0 ? survey.pages : 0));
  for (size_t i = 0; i < all.size() && i < survey.page_files.size(); ++i) {
    if (survey.page_files[i] != PageState::kPresent) continue;
    fs::path path = folder / PageFileName(static_cast<int64_t>(i + 1));
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (error || size > kLargestPageRead) continue;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) continue;
    all[i] = FactsOf(bytes);
  }
  return all;
}

}  // namespace citewalk

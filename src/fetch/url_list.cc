/*
 * Cuts the URL list into trimmed lines and picks search URLs apart by plain text search, without
 * decoding them. The functions keep no state and can be called in any order. HitPageUrl() and
 * IsFirstHitPage() look for the same page text, so a URL the second accepts always gives the first
 * something to replace.
 */
#include "fetch/url_list.h"

namespace citewalk {

namespace {

// The closing ampersand keeps "&p=10&" from matching.
constexpr std::string_view kFirstHitPage = "&p=1&";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimBlanks(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

std::vector<std::string> SplitUrlList(std::string_view bytes) {
  const size_t end_mark = bytes.find('\x1a');
  if (end_mark != std::string_view::npos) bytes = bytes.substr(0, end_mark);
  std::vector<std::string> urls;
  while (!bytes.empty()) {
    const size_t line_end = bytes.find('\n');
    // A last line without LF has line_end at npos, and substr() then takes all that is left.
    const std::string_view line = TrimBlanks(bytes.substr(0, line_end));
    if (!line.empty()) urls.emplace_back(line);
    if (line_end == std::string_view::npos) break;
    bytes.remove_prefix(line_end + 1);
  }
  return urls;
}

std::string SearchedNumber(std::string_view url) {
  const size_t key = url.find("S1=");
  if (key == std::string_view::npos) return "";
  const std::string_view value = url.substr(key + 3);
  const size_t end = value.find_first_of("&#");
  const std::string_view field = value.substr(0, end);
  // ".PN." is tried first and wins wherever it stands in the field: "S1=1234567.PN.&p=1&" gives
  // "1234567".
  for (std::string_view suffix : {std::string_view(".PN."), std::string_view(".UREF.")}) {
    const size_t at = field.find(suffix);
    if (at != std::string_view::npos) return std::string(field.substr(0, at));
  }
  return "";
}

std::string HitPageUrl(std::string_view url, long page) {
  const size_t at = url.find(kFirstHitPage);
  if (at == std::string_view::npos) return "";
  std::string result(url.substr(0, at));
  result += "&p=" + std::to_string(page) + "&";
  result += url.substr(at + kFirstHitPage.size());
  return result;
}

bool IsFirstHitPage(std::string_view url) {
  return url.find(kFirstHitPage) != std::string_view::npos &&
         url.find(".UREF.") != std::string_view::npos;
}

}  // namespace citewalk

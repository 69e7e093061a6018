/*
 * Cuts the bytes of a URL list into single URLs, classifies a URL by its S1= query, and builds
 * URLs on the search server. ReadListedUrl hands back the patent text unchecked, so IsPatentNumber
 * has to accept it before HitListUrl, which appends it without escaping. OnSite checks a page's
 * link byte by byte and answers a refusal with an empty string.
 */
#include "fetch/url_list.h"

namespace citewalk {

namespace {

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
    const std::string_view line = TrimBlanks(bytes.substr(0, line_end));
    if (!line.empty()) urls.emplace_back(line);
    // With no LF left, line_end is npos and line_end + 1 wraps to 0; without this break the last
    // line would be read forever.
    if (line_end == std::string_view::npos) break;
    bytes.remove_prefix(line_end + 1);
  }
  return urls;
}

ListedUrl ReadListedUrl(std::string_view url) {
  ListedUrl listed;
  const size_t key = url.find("S1=");
  if (key == std::string_view::npos) return listed;
  const std::string_view value = url.substr(key + 3);
  const std::string_view field = value.substr(0, value.find_first_of("&#"));
  for (auto [suffix, kind] : {std::pair{std::string_view(".PN."), ListedUrl::kDocumentOf},
                              std::pair{std::string_view(".UREF."), ListedUrl::kHitOneOf}}) {
    const size_t at = field.find(suffix);
    // The suffix must close the field: S1=5123456.PN.&p=1 gives the field 5123456.PN., where 7 + 4
    // equals its size of 11. S1=.PN. matches too and leaves patent empty.
    if (at != std::string_view::npos && at + suffix.size() == field.size()) {
      listed.kind = kind;
      listed.patent = std::string(field.substr(0, at));
      return listed;
    }
  }
  return listed;
}

bool IsPatentNumber(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  for (char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string HitListUrl(const std::string& server, std::string_view patent) {
  return server +
         "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml%2Fsearch-adv.htm&r=0&f=S"
         "&l=50&d=PALL&Query=ref/" +
         std::string(patent);
}

std::string OnSite(const std::string& server, std::string_view link) {
  // A second slash would make the link name another host.
  if (link.size() < 2 || link[0] != '/' || link[1] == '/') return "";
  std::string path;
  for (size_t i = 0; i < link.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(link[i]);
    if (c <= ' ' || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return "";
    if (link.substr(i, 5) == "&amp;") i += 4;  // the entity stands for '&'
    path += static_cast<char>(c);
  }
  return server + path;
}

}  // namespace citewalk

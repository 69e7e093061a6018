#include "check/folder_survey.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

namespace citewalk {

namespace {

namespace fs = std::filesystem;

// Anything under the name: a file, a link, a directory, a FIFO.
bool Exists(const fs::path& path) {
  std::error_code error;
  // exists follows links and is false for a broken one; the second test keeps such a name from
  // passing as missing, and Readable then makes it unreadable.
  return fs::exists(path, error) || fs::is_symlink(path, error);
}

// A regular file (through links) that opens for reading; a FIFO or device
// is not opened, so the survey never waits.
bool Readable(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.is_open();
}

// LF bytes not after a CR, and CR bytes not before an LF.
uint64_t BareLineEnds(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  uint64_t bare = 0;
  char previous = 0;
  char buffer[65536];
  // The last, short read fails but still delivers bytes, hence gcount. previous outlives a read,
  // so a CR LF split between two buffers is not counted. The bytes CR CR LF b LF give 2: the first
  // CR and the last LF.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      char byte = buffer[i];
      if (byte == '\n' && previous != '\r') ++bare;
      if (previous == '\r' && byte != '\n') ++bare;
      previous = byte;
    }
  }
  // A CR as the very last byte has no successor to expose it in the loop.
  if (previous == '\r') ++bare;
  return bare;
}

ListEncoding EncodingOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char buffer[4096];
  in.read(buffer, sizeof buffer);
  std::string head(buffer, static_cast<size_t>(in.gcount()));
  if (head.starts_with("\xEF\xBB\xBF")) return ListEncoding::kByteOrderMark;
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return ListEncoding::kUtf16;
  // A NUL beyond the first 4096 bytes goes unseen, and an empty file ends as kSingleByte.
  if (head.find('\0') != std::string::npos) return ListEncoding::kUtf16;
  return ListEncoding::kSingleByte;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A name of the form p<digits>.htm or p<digits>.html in any letter case:
// its number (at most 18 digits), else -1.
int64_t PageNumberOf(const std::string& name) {
  std::string lower;
  for (char c : name) lower += Lower(c);
  size_t dot = lower.rfind('.');
  // A dot at 2 or later leaves room for a digit; one at 19 allows 18 digits, which fit an int64_t
  // without overflow.
  if (dot == std::string::npos || lower[0] != 'p' || dot < 2 || dot > 19) return -1;
  std::string extension = lower.substr(dot);
  if (extension != ".htm" && extension != ".html") return -1;
  int64_t number = 0;
  for (size_t i = 1; i < dot; ++i) {
    if (!IsDigit(lower[i])) return -1;
    number = number * 10 + (lower[i] - '0');
  }
  return number;
}

// Page files the run would not read under their names, and pages past N.
void SurveyPageNames(const fs::path& folder, FolderSurvey* survey) {
  std::vector<std::pair<int64_t, std::string>> others;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    int64_t number = PageNumberOf(name);
    if (number < 0) continue;
    // Rebuilding the name from its number tells an exact name from a look-alike: P7.htm, p07.htm
    // and p7.html give 7 but are not "p7.htm".
    if (number == 0 || name != PageFileName(number)) {
      others.emplace_back(number, name);
    } else if (number > survey->pages) {
      survey->pages_beyond.push_back(number);
    }
  }
  // Directory order is unspecified; the pairs sort by number first, so p2.html comes before
  // p10.html.
  std::sort(others.begin(), others.end());
  std::sort(survey->pages_beyond.begin(), survey->pages_beyond.end());
  for (auto& [number, name] : others) survey->other_page_names.push_back(std::move(name));
}

}  // namespace

std::string PageFileName(int64_t page) { return "p" + std::to_string(page) + ".htm"; }
std::string TextPageName(int64_t page) { return "p" + std::to_string(page) + ".txt"; }

int64_t PagesPresent(const fs::path& folder) {
  int64_t n = 0;
  while (Exists(folder / PageFileName(n + 1))) ++n;
  return n;
}

FolderSurvey SurveyFolder(const fs::path& folder, int64_t pages) {
  FolderSurvey survey;
  survey.pages = pages;
  survey.first_page_present = Exists(folder / PageFileName(1));
  for (int64_t page = 1; page <= pages; ++page) {
    fs::path file = folder / PageFileName(page);
    PageState state = PageState::kMissing;
    if (Exists(file)) {
      state = Readable(file) ? PageState::kPresent : PageState::kUnreadable;
      survey.last_present = page;
    }
    survey.page_files.push_back(state);
    if (Exists(folder / TextPageName(page))) ++survey.previous_text_pages;
  }
  fs::path list = folder / "list.txt";
  survey.list_present = Exists(list);
  survey.list_readable = survey.list_present && Readable(list);
  if (survey.list_readable) {
    survey.list_bare_line_ends = BareLineEnds(list);
    survey.list_encoding = EncodingOf(list);
  }
  SurveyPageNames(folder, &survey);
  for (const char* name :
       {"temp.dbf", "data.dbf", "citing.dbf", "cited.dbf", "list0.txt", "list2.txt"}) {
    if (Exists(folder / name)) survey.previous_outputs.push_back(name);
  }
  return survey;
}

}  // namespace citewalk

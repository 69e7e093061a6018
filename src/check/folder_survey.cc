#include "check/folder_survey.h"

#include <fstream>
#include <system_error>

namespace citewalk {

namespace {

namespace fs = std::filesystem;

// Anything under the name: a file, a link, a directory, a FIFO.
bool Exists(const fs::path& path) {
  std::error_code error;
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
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      char byte = buffer[i];
      if (byte == '\n' && previous != '\r') ++bare;
      if (previous == '\r' && byte != '\n') ++bare;
      previous = byte;
    }
  }
  if (previous == '\r') ++bare;
  return bare;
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
    PageFile state = PageFile::kMissing;
    if (Exists(file)) {
      state = Readable(file) ? PageFile::kPresent : PageFile::kUnreadable;
      survey.last_present = page;
    }
    survey.page_files.push_back(state);
    if (Exists(folder / TextPageName(page))) ++survey.previous_text_pages;
  }
  fs::path list = folder / "list.txt";
  survey.list_present = Exists(list);
  survey.list_readable = survey.list_present && Readable(list);
  if (survey.list_readable) survey.list_bare_line_ends = BareLineEnds(list);
  for (const char* name :
       {"temp.dbf", "data.dbf", "citing.dbf", "cited.dbf", "list0.txt", "list2.txt"}) {
    if (Exists(folder / name)) survey.previous_outputs.push_back(name);
  }
  return survey;
}

}  // namespace citewalk

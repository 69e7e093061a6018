#include "corpus_plan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "batch/batch_run.h"
#include "platform/scripted_console.h"
#include "tables/citing_table.h"
#include "urllist/url_list_writer.h"
#include "workdir_generator.h"

namespace citewalk::bench {

namespace {

namespace fs = std::filesystem;

// What this build's run stores in CITING for a hit whose link text is
// `link_text`, found by a run in a scratch folder over one results page of
// that one hit; empty when the run stores it blank or the run fails.
std::string StoredCiting(const std::string& link_text) {
  std::error_code error;
  const fs::path back = fs::current_path(error);
  const fs::path scratch =
      fs::temp_directory_path(error) / ("citewalk-rule-" + std::to_string(std::random_device()()));
  if (error || !fs::create_directory(scratch, error)) return "";
  std::string stored;
  fs::current_path(scratch, error);
  if (!error) {
    const std::string page =
        "<B>Results of Search in US Patent Collection db for: REF/4000000</B>: 1 patents.\n"
        "<TR><TD valign=top>1</TD>\n<TD valign=top><A  HREF=/netacgi/nph-Parser?r=1>" +
        link_text + "</A></TD>\n";
    std::FILE* f = std::fopen("p1.htm", "wb");
    // The run asks for list.txt too: without it the alert box ends the run.
    std::FILE* list = std::fopen("list.txt", "wb");
    if (list != nullptr) {
      std::fputs("4000000\r\n", list);
      std::fclose(list);
    }
    if (f != nullptr) {
      std::fwrite(page.data(), 1, page.size(), f);
      std::fclose(f);
      platform::ScriptedConsole console;
      console.KeepOutput(false);
      console.TypeText("1");
      console.PressKey(platform::KeyKind::kEnter);
      int status = BatchRun(console, "http://localhost").Execute();
      std::vector<CitingRow> rows;
      if (status == 0 && ReadCitingRows("citing.dbf", &rows).ok() && rows.size() == 1) {
        stored = TrimmedRow(rows[0]).citing;
      }
    }
    fs::current_path(back, error);
  }
  fs::remove_all(scratch, error);
  return stored;
}

// Whether the run stores a hit of 8 digits or more, whose link text with
// its commas fills 10 bytes or more, in full (otherwise blank).
bool StoresLongHits() {
  static const bool stores = StoredCiting("11,009,630") == "11009630";
  return stores;
}

// The number the run stores for a listed hit, digits only.
std::string Stored(const std::string& hit) {
  return hit.size() >= 8 && !StoresLongHits() ? std::string() : hit;
}

uint64_t LineCount(const std::string& text) {
  auto ends = static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
  return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

RequiredIoPlan PlanForGeneratedWorkdir(int pages, uint32_t seed, const std::string& server) {
  RequiredIoPlan plan;
  plan.pages = pages;
  plan.list_lines = static_cast<uint64_t>(std::max(pages, 0));
  uint64_t url_bytes = 0;  // every URL with the CR LF before it
  for (int k = 1; k <= pages; ++k) {
    GeneratedPage page = GeneratePageFacts(k, seed);
    int rows = 0;
    if (page.kind == PageKind::kSingleDocument) {
      rows = 1;
      url_bytes += 2 + ReferenceQuery(server, page.searched).size();
    } else if (page.kind == PageKind::kResults) {
      rows = static_cast<int>(page.citing.size());
      for (const std::string& citing : page.citing) {
        url_bytes += 2 + PatentNumberQuery(server, Stored(citing)).size();
      }
    }
    plan.rows_per_page.push_back(rows);
    if (k == pages) plan.last_page_lines = LineCount(page.text);
  }
  // The list ends with CR LF and 0x1A; the console gets all of it but 0x1A.
  plan.url_list_bytes = url_bytes + 3;
  plan.console_bytes = kPromptBytes + plan.url_list_bytes - 1;
  return plan;
}

}  // namespace citewalk::bench

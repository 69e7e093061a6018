#include "corpus_plan.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "urllist/url_list_writer.h"
#include "workdir_generator.h"

namespace citewalk::bench {

namespace {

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
        url_bytes += 2 + PatentNumberQuery(server, citing).size();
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

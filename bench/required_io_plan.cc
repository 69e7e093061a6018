/*
 * Converts a plan to six command-line strings and back. Both directions rely on the same argument
 * order, so a change to one must be matched in the other. Parsing writes into the caller's plan as
 * it goes, so after a false return the plan may be partly overwritten.
 */
#include "required_io_plan.h"

#include <cstdlib>

namespace citewalk::bench {

namespace {

bool ParseCount(const std::string& text, uint64_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  // strtoull would accept a leading minus sign and wrap the value, so that is refused here; the
  // end pointer must reach the terminator, so "12a" fails.
  if (*end != '\0' || text[0] == '-') return false;
  *value = parsed;
  return true;
}

std::string EncodeRows(const std::vector<int>& rows) {
  std::string out;
  for (size_t i = 0; i < rows.size();) {
    // Rows 50, 50, 0, 50 become "50x2,0,50": only neighbouring equal values merge, and a run of
    // one gets no suffix.
    size_t run = 1;
    while (i + run < rows.size() && rows[i + run] == rows[i]) ++run;
    if (!out.empty()) out += ',';
    out += std::to_string(rows[i]);
    if (run > 1) out += "x" + std::to_string(run);
    i += run;
  }
  return out;
}

bool DecodeRows(const std::string& text, std::vector<int>* rows) {
  rows->clear();
  size_t start = 0;
  // Empty text gives no rows and succeeds, which matches what EncodeRows makes of an empty vector.
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    size_t x = item.find('x');
    uint64_t value = 0;
    uint64_t count = 1;
    // Without an x, substr(0, npos) takes the whole item and count stays 1.
    if (!ParseCount(item.substr(0, x), &value)) return false;
    if (x != std::string::npos && !ParseCount(item.substr(x + 1), &count)) return false;
    rows->insert(rows->end(), count, static_cast<int>(value));
    start = comma + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> PlanArguments(const RequiredIoPlan& plan) {
  return {std::to_string(plan.pages),          EncodeRows(plan.rows_per_page),
          std::to_string(plan.list_lines),     std::to_string(plan.last_page_lines),
          std::to_string(plan.url_list_bytes), std::to_string(plan.console_bytes)};
}

bool ParsePlanArguments(const std::vector<std::string>& args, RequiredIoPlan* plan,
                        std::string* error) {
  if (args.size() != 6) {
    *error = "expected PAGES ROWS LIST_LINES LAST_PAGE_LINES URL_LIST_BYTES CONSOLE_BYTES";
    return false;
  }
  uint64_t pages = 0;
  if (!ParseCount(args[0], &pages) || !DecodeRows(args[1], &plan->rows_per_page) ||
      !ParseCount(args[2], &plan->list_lines) || !ParseCount(args[3], &plan->last_page_lines) ||
      !ParseCount(args[4], &plan->url_list_bytes) || !ParseCount(args[5], &plan->console_bytes)) {
    *error = "an argument is not a count";
    return false;
  }
  plan->pages = static_cast<int>(pages);
  // Runs are expanded by now, so "50x2,0" fits a page count of 3.
  if (plan->rows_per_page.size() != pages) {
    *error = "ROWS does not give one count per page";
    return false;
  }
  return true;
}

}  // namespace citewalk::bench

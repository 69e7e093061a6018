// What a run over a generated working directory must write, as counts: the
// required-I/O reference program makes exactly these writes without doing the
// tool's work. The benchmark runner computes a plan from the generator's
// facts (bench/corpus_plan.h) and hands it to the reference on its command
// line, so that the reference spends no system call on learning it.
//
// Command line form: PAGES ROWS LIST_LINES LAST_PAGE_LINES URL_LIST_BYTES
// CONSOLE_BYTES, where ROWS lists the citation rows of each page run-length
// encoded: comma-separated items "R" (one page with R rows) or "RxC" (C pages
// in a row with R rows each).
#ifndef CITEWALK_BENCH_REQUIRED_IO_PLAN_H_
#define CITEWALK_BENCH_REQUIRED_IO_PLAN_H_

#include <cstdint>
#include <string>
#include <vector>

namespace citewalk::bench {

struct RequiredIoPlan {
  int pages = 0;
  std::vector<int> rows_per_page;  // citation rows appended for page 1, 2, ...
  uint64_t list_lines = 0;         // lines of list.txt: rows of cited.dbf
  uint64_t last_page_lines = 0;    // lines of the last text page: records of data.dbf at the end
  uint64_t url_list_bytes = 0;     // size of list0.txt (list2.txt is 2 bytes shorter)
  uint64_t console_bytes = 0;      // every byte written to standard output, prompt included
};

// The plan as the reference's command-line arguments (without the program).
std::vector<std::string> PlanArguments(const RequiredIoPlan& plan);

// Reads the arguments made by PlanArguments. Returns false, with `error`
// set, when they do not form a plan.
bool ParsePlanArguments(const std::vector<std::string>& args, RequiredIoPlan* plan,
                        std::string* error);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_REQUIRED_IO_PLAN_H_

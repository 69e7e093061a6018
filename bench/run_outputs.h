// Checks on what a benchmark child left in its working folder: that the
// outputs exist, and that the required-I/O reference wrote files of the same
// sizes as the tool (so that its writes are the tool's writes in number and
// size).
#ifndef CITEWALK_BENCH_RUN_OUTPUTS_H_
#define CITEWALK_BENCH_RUN_OUTPUTS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace citewalk::bench {

// Problems with the outputs in `dir` after a run over `pages` pages: a
// missing p<n>.txt; for a whole run (`whole_run`) also a missing temp.dbf,
// citing.dbf, cited.dbf, list0.txt or list2.txt, or a data.dbf left behind.
std::vector<std::string> OutputProblems(const std::string& dir, int pages, bool whole_run);

// Size of every file in `dir` that is not an input (p<n>.htm, list.txt).
std::map<std::string, uint64_t> OutputSizes(const std::string& dir);

// One line per file whose presence or size differs between `expected` and
// `actual`.
std::vector<std::string> SizeDifferences(const std::map<std::string, uint64_t>& expected,
                                         const std::map<std::string, uint64_t>& actual);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_RUN_OUTPUTS_H_

// Generates realistic working directories for benchmarks and smoke runs.
//
// Pages look like saved result pages of a reference search: results pages of
// about 40 KB with 50 three-line rows (number cell, patent number link, title,
// each holding "top>"), and among them some single-document and no-match
// pages. list.txt holds one patent number per page. The same seed gives the
// same bytes.
#ifndef CITEWALK_BENCH_WORKDIR_GENERATOR_H_
#define CITEWALK_BENCH_WORKDIR_GENERATOR_H_

#include <cstdint>
#include <string>

namespace citewalk::bench {

// Text of page `number` (1-based) of a generated directory.
std::string GeneratePage(int number, uint32_t seed);
// Writes p1.htm .. p<pages>.htm and list.txt into `dir` (which must exist).
// Returns false when a file cannot be written.
bool GenerateWorkdir(const std::string& dir, int pages, uint32_t seed);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_WORKDIR_GENERATOR_H_

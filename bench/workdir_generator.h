// Generates realistic working directories for benchmarks and smoke runs.
//
// Pages look like saved result pages of a reference search: results pages of
// about 37 KB with 50 three-line rows (number cell, patent number link, title,
// each holding "top>"), and among them some single-document and no-match
// pages (page numbers ending in 13 and 7 modulo 20). The hits come newest
// first, as the site lists them: the patent numbers fall from row to row,
// from one of 9,000,000 to 11,500,000 on, so that most pages begin with
// 8-digit numbers written with commas (`>11,009,630</A></TD>`) and go on
// with 7-digit ones. list.txt holds one patent number per page. The same
// seed gives the same bytes.
//
// GeneratePageFacts also says what a run makes of each page, so that a
// benchmark can size its references without parsing the pages.
#ifndef CITEWALK_BENCH_WORKDIR_GENERATOR_H_
#define CITEWALK_BENCH_WORKDIR_GENERATOR_H_

#include <cstdint>
#include <string>
#include <vector>

namespace citewalk::bench {

enum class PageKind { kNoMatch, kSingleDocument, kResults };

struct GeneratedPage {
  std::string text;  // the bytes of p<number>.htm
  PageKind kind = PageKind::kResults;
  std::string searched;             // the searched patent number, digits only
  std::vector<std::string> citing;  // the citing patent numbers listed, digits only
};

// Page `number` (1-based) of a generated directory, with its facts.
GeneratedPage GeneratePageFacts(int number, uint32_t seed);
// Text of page `number` alone.
std::string GeneratePage(int number, uint32_t seed);
// Writes p1.htm .. p<pages>.htm and list.txt into `dir` (which must exist).
// Returns false when a file cannot be written.
bool GenerateWorkdir(const std::string& dir, int pages, uint32_t seed);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_WORKDIR_GENERATOR_H_

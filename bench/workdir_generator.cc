/*
 * Builds synthetic saved search pages, and the list.txt that goes with them, from seeded random
 * numbers. GenerateWorkdir asks GeneratePageFacts for one page after another, writes each text to
 * disk and gathers the searched numbers for the list. Each page starts its own generator, so it
 * can be made again alone, without the pages before it. Within a page the draws share one stream:
 * adding, dropping or moving a draw changes what follows.
 */
#include "workdir_generator.h"

#include <cstdio>
#include <random>

namespace citewalk::bench {

namespace {

const char* const kWords[] = {"Method", "apparatus", "for",     "controlling", "a",
                              "fluid",  "valve",     "system",  "with",        "improved",
                              "sensor", "assembly",  "and",     "process",     "of",
                              "making", "composite", "optical", "fiber",       "coupling"};

std::string Title(std::mt19937& rng) {
  std::string title;
  // 4 to 11 words, repeats allowed.
  int words = 4 + static_cast<int>(rng() % 8);
  for (int i = 0; i < words; ++i) {
    if (i > 0) title += ' ';
    title += kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
  }
  return title;
}

std::string WithCommas(uint32_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits is left: 11009630 gets one with 6 left and
    // one with 3 left, giving 11,009,630. The test on i keeps a six-digit number from starting
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

uint32_t PatentNumber(std::mt19937& rng) {
  return static_cast<uint32_t>(4000000 + rng() % 5000000);
}

// The newest hit of a page: a patent granted since 2018 (8 digits) on most
// pages, an older one (7 digits) on some.
uint32_t NewestHit(std::mt19937& rng) { return static_cast<uint32_t>(9000000 + rng() % 2500000); }

// `after_title` is the line that follows the title line.
std::string Head(const std::string& title, const std::string& after_title) {
  std::string head = "<HTML>\n<HEAD>\n<TITLE>" + title + "</TITLE>\n" + after_title;
  head += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n";
  head += "</HEAD>\n<BODY bgcolor=\"#FFFFFF\">\n";
  // Saved pages carry long navigation and script blocks; pad to a realistic size.
  for (int i = 0; i < 150; ++i) {
    head += "<A HREF=\"/help/nav" + std::to_string(i) +
            ".htm\"><IMG SRC=\"/img/nav.gif\" border=0 alt=\"[Navigation]\"></A>"
            "<!-- navigation block, saved with the page -->\n";
  }
  return head;
}

}  // namespace

GeneratedPage GeneratePageFacts(int number, uint32_t seed) {
  // The sum wraps as unsigned. Seed 1 with page 7920 and seed 2 with page 1 both give 15839, so
  // nearby seeds share streams only between pages 7919 apart.
  std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(number));
  GeneratedPage out;
  // Drawn before the kind is chosen, so every page has a number for list.txt.
  out.searched = std::to_string(PatentNumber(rng));
  const std::string& n = out.searched;
  // A directory of fewer than 7 pages holds results pages only.
  int kind = number % 20;
  if (kind == 7) {
    out.kind = PageKind::kNoMatch;
    out.text = Head("Search Results", "");
    out.text += "<CENTER><B>No patents have matched your query</B></CENTER>\n</BODY></HTML>\n";
    return out;
  }
  if (kind == 13) {
    out.kind = PageKind::kSingleDocument;
    out.text = Head("Single Document",
                    "<BASE HREF=\"/netacgi/nph-Parser?Sect1=PTO2&d=PTXT&S1=REF/" + n + "\">\n");
    out.text += "<P>" + Title(rng) + "</P>\n</BODY></HTML>\n";
    return out;
  }
  out.kind = PageKind::kResults;
  std::string& page = out.text;
  page = Head("Search Results", "");
  int rows = 50;
  page += "<B>Results of Search in US Patent Collection db for: REF/" + n +
          "</B>: " + std::to_string(rows + static_cast<int>(rng() % 3)) + " patents.\n";
  page += "<BR>Hits 1 through " + std::to_string(rows) + " out of " + std::to_string(rows) +
          "\n<TABLE>\n<TR><TD>PAT. NO.</TD><TD>Title</TD></TR>\n";
  // Newest first, as the site lists the hits: the numbers fall from row to row.
  uint32_t citing = NewestHit(rng);
  for (int r = 1; r <= rows; ++r) {
    // The step is at least 1, so no number repeats. Fifty steps take off at most 2,000,000, which
    // from 9,000,000 leaves 7,000,000: never below seven digits.
    citing -= 1 + static_cast<uint32_t>(rng() % 40000);
    out.citing.push_back(std::to_string(citing));
    std::string href =
        "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml&r=" + std::to_string(r) +
        "&f=G&l=50&d=PTXT&S1=REF/" + n;
    page += "<TR><TD valign=top>" + std::to_string(r) + "</TD>\n";
    page += "<TD valign=top><A  HREF=" + href + ">" + WithCommas(citing) + "</A></TD>\n";
    page += "<TD valign=top><A  HREF=" + href + ">" + Title(rng) + "</A></TD>\n";
  }
  page += "</TABLE>\n</BODY></HTML>\n";
  return out;
}

std::string GeneratePage(int number, uint32_t seed) { return GeneratePageFacts(number, seed).text; }

bool GenerateWorkdir(const std::string& dir, int pages, uint32_t seed) {
  std::string list;
  for (int k = 1; k <= pages; ++k) {
    GeneratedPage generated = GeneratePageFacts(k, seed);
    const std::string& page = generated.text;
    std::string name = dir + "/p" + std::to_string(k) + ".htm";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(page.data(), 1, page.size(), f) == page.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports buffered bytes that failed to reach the disk.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return false;
    list += generated.searched + "\r\n";
  }
  // Written last: when a page fails, the earlier pages stay but this call writes no list.
  std::FILE* f = std::fopen((dir + "/list.txt").c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(list.data(), 1, list.size(), f) == list.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace citewalk::bench

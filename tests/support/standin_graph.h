// The stand-in site's citation graph in C++, for the demo and the walk's
// benchmark (the tests' stand-in with its faults is standin_site.py; both
// answer the site's protocol with its markup of both eras).
//
// A seeded graph of `size` patents in the order of issue: 7-digit numbers,
// 8-digit ones for the newest quarter, design (D) and reissue (RE) patents
// among them. Each patent cites 1 to 4 earlier ones (several paths, several
// generations); the hub is cited by 120 (3 hit pages), `single` by exactly
// one, the newest by none. Answer() is the site's answer to a request
// target: a patent-number query or a reference query's hit (f=G) opens a
// document, a hit-list query (f=S, Query=ref/N or S1=N.UREF. with p=K) hit
// page K, the "Single Document" page for one hit, the no-match page for
// none, the site's error text past the last page.
#ifndef CITEWALK_TESTS_SUPPORT_STANDIN_GRAPH_H_
#define CITEWALK_TESTS_SUPPORT_STANDIN_GRAPH_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace citewalk::testing {

class StandinGraph {
 public:
  StandinGraph(uint64_t seed, size_t size);

  const std::string& root() const { return numbers_[0]; }
  const std::vector<std::string>& numbers() const { return numbers_; }
  // The patents citing `patent`, newest first.
  std::vector<std::string> Citing(const std::string& patent) const;

  struct Answer {
    int status = 200;
    std::string body;
  };
  Answer AnswerTo(const std::string& target) const;

  // The generations a walk of R rounds from `start` reaches (level 0: the
  // start), and the fewest requests such a walk can make: with documents,
  // one document per patent reached and the hit pages of those cited;
  // without, one hit-list answer per patent reached and its further hit
  // pages (no first answer for a patent first reached as the one hit of a
  // search: its document tells whether anyone cites it), and one document
  // per patent that is the one hit of a search.
  std::vector<std::vector<std::string>> Levels(const std::string& start, int rounds) const;
  uint64_t LowerBound(const std::string& start, int rounds, bool documents) const;

 private:
  std::string Document(size_t i) const;
  std::string HitPage(size_t i, uint64_t page) const;

  std::vector<std::string> numbers_;
  std::map<std::string, size_t> index_;
  std::vector<std::vector<size_t>> cites_;
  std::vector<std::vector<size_t>> cited_by_;  // newest first
};

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_SUPPORT_STANDIN_GRAPH_H_

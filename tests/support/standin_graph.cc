/*
 * Generates a repeatable citation graph from a seed and answers request targets from it with the
 * pages of site_pages. The constructor does all the work that changes state: it numbers the
 * patents, draws their citations and inverts them, and the const methods then only read the
 * result. A patent is known inside by its index, which is also its order of issue, and index_
 * leads from the written number back to it. AnswerTo parses a target and hands over to Document or
 * HitPage, while Levels and LowerBound work out from the same graph what a walk should reach and
 * cost.
 */
#include "support/standin_graph.h"

#include <algorithm>
#include <random>
#include <set>

#include "support/site_pages.h"

namespace citewalk::testing {

namespace {

constexpr size_t kHub = 3;
constexpr size_t kSingle = 1;
// Has to agree with the 50 that SiteHitPage uses for its ranks; otherwise the numbers in the hit
// links would no longer match the positions AnswerTo looks up.
constexpr uint64_t kHitsPerPage = 50;
constexpr const char* kErrorText =
    "Error #2000\nError: Process terminated abnormally. Document may be truncated.";

// A number as the site writes it: its digits with commas, a letter prefix kept.
std::string Written(const std::string& number) {
  // The prefix is split off because WithCommas counts every character: "RE38077" becomes "RE" and
  // "38,077".
  size_t digits = 0;
  while (digits < number.size() && (number[digits] < '0' || number[digits] > '9')) ++digits;
  return number.substr(0, digits) + WithCommas(number.substr(digits));
}

// The value of `key` in a query string, "" when it has none.
std::string Parameter(const std::string& query, const std::string& key) {
  size_t at = 0;
  while (at < query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    // Matching key and "=" at the start of a parameter keeps "p" from being found inside another
    // name. The first match wins, and the value is returned without percent-decoding.
    if (query.compare(at, key.size() + 1, key + "=") == 0) {
      return query.substr(at + key.size() + 1, end - at - key.size() - 1);
    }
    at = end + 1;
  }
  return "";
}

uint64_t Whole(const std::string& text, uint64_t otherwise) {
  // Nine digits at most keep the value far from overflow. Empty, longer or non-digit text gives
  // `otherwise`, which lets the caller choose what a missing parameter means.
  if (text.empty() || text.size() > 9) return otherwise;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return otherwise;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// The era follows from the number alone, so a patent's document and hit pages share one markup on
// every request. The digits of "7139271" add up to 30, an even sum, which gives k2020s.
Era EraOf(const std::string& number) {
  unsigned sum = 0;
  for (char c : number) sum += static_cast<unsigned char>(c);
  return sum % 2 ? Era::k2014 : Era::k2020s;
}

}  // namespace

StandinGraph::StandinGraph(uint64_t seed, size_t size) {
  // The hub loop below needs enough distinct patents to finish: 140 leaves 136 candidates after
  // the hub for its 120 added citations.
  size = std::max<size_t>(size, 140);
  // The engine's sequence is fixed by the standard and is reduced with % instead of a library
  // distribution, so a seed and size give the same graph with any standard library.
  std::mt19937_64 random(seed);
  for (size_t i = 0; i < size; ++i) {
    std::string number;
    if (i % 17 == 5) {
      number = "D" + std::to_string(400000 + i * 37);
    } else if (i % 23 == 7) {
      number = "RE" + std::to_string(38000 + i * 11);
    } else if (i >= size * 3 / 4) {
      number = std::to_string(10000000 + i * 4099 + random() % 1000);
    } else {
      // The step of 21011 is larger than the random part, so these numbers rise with the index and
      // none repeats; the 4099 of the branch above does the same.
      number = std::to_string(4000000 + i * 21011 + random() % 1000);
    }
    index_[number] = i;
    numbers_.push_back(number);
  }
  std::vector<std::set<size_t>> cites(size);
  for (size_t i = kHub + 1; i < size; ++i) {
    // An upper bound: repeated draws merge in the set and draws of kSingle are dropped. Since j is
    // below i, a patent cites only earlier ones and the graph has no cycles.
    const size_t degree = 1 + static_cast<size_t>(random() % 4);
    for (size_t k = 0; k < degree; ++k) {
      const size_t j = static_cast<size_t>(random() % i);
      if (j != kSingle) cites[i].insert(j);
    }
  }
  for (size_t added = 0; added < 120;) {
    const size_t i = kHub + 1 + static_cast<size_t>(random() % (size - kHub - 1));
    // Counts only citations that are new, so a patent that already cites the hub does not use up
    // one of the 120.
    if (cites[i].insert(kHub).second) ++added;
  }
  for (size_t i : {size_t{2}, kHub}) cites[i].insert(0);
  // The one citation kSingle gets, as the random draws skip it; this provides the "Single
  // Document" case.
  cites[size / 2].insert(kSingle);
  for (std::set<size_t>& cited : cites) cited.erase(size - 1);  // nobody cites the newest
  cited_by_.resize(size);
  for (size_t i = 0; i < size; ++i) {
    cites_.emplace_back(cites[i].begin(), cites[i].end());
    for (size_t j : cites[i]) cited_by_[j].push_back(i);
  }
  // Sorting through reverse iterators puts the highest index, the newest patent, first. Hit ranks
  // and pages both rely on this order.
  for (std::vector<size_t>& citing : cited_by_) std::sort(citing.rbegin(), citing.rend());
}

std::vector<std::string> StandinGraph::Citing(const std::string& patent) const {
  std::vector<std::string> citing;
  auto found = index_.find(patent);
  if (found == index_.end()) return citing;
  for (size_t i : cited_by_[found->second]) citing.push_back(numbers_[i]);
  return citing;
}

std::string StandinGraph::Document(size_t i) const {
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  // Days stop at 28 so that each month is valid, and years run from 1990 to 2020. With 300
  // patents, index 150 gives July 11, 2005.
  const std::string date = std::string(kMonths[i % 12]) + " " + std::to_string(1 + i % 28) + ", " +
                           std::to_string(1990 + i * 31 / numbers_.size());
  std::vector<std::string> cites;
  for (size_t j : cites_[i]) cites.push_back(numbers_[j]);
  return SiteDocument(EraOf(numbers_[i]), numbers_[i], date, !cited_by_[i].empty(), cites);
}

std::string StandinGraph::HitPage(size_t i, uint64_t page) const {
  const std::vector<size_t>& citing = cited_by_[i];
  if (citing.empty()) return page == 1 ? SiteNoMatch() : kErrorText;
  if (citing.size() == 1) return page == 1 ? SiteSingleDocument("REF/" + numbers_[i]) : kErrorText;
  const uint64_t first = (page - 1) * kHitsPerPage;
  // Page 0 makes `first` wrap, so it is tested by itself. With 120 citing patents page 3 starts at
  // offset 100 and holds 20 hits, while page 4 starts at 150 and gets the error text.
  if (page == 0 || first >= citing.size()) return kErrorText;
  std::vector<std::string> hits;
  for (uint64_t k = first; k < citing.size() && k < first + kHitsPerPage; ++k) {
    hits.push_back(Written(numbers_[citing[static_cast<size_t>(k)]]));
  }
  return SiteHitPage(EraOf(numbers_[i]), numbers_[i], citing.size(), page, hits);
}

StandinGraph::Answer StandinGraph::AnswerTo(const std::string& target) const {
  const size_t question = target.find('?');
  if (question == std::string::npos || target.compare(0, question, "/netacgi/nph-Parser") != 0) {
    return {404, "<HTML><BODY>Not found</BODY></HTML>\n"};
  }
  const std::string query = target.substr(question + 1);
  const std::string s1 = Parameter(query, "S1");
  std::string ref;
  if (s1.size() > 6 && s1.ends_with(".UREF.")) ref = s1.substr(0, s1.size() - 6);
  const std::string q = Parameter(query, "Query");
  // Needs at least one character after the prefix. When both S1 and Query name a patent, Query
  // wins.
  if (q.size() > 4 && (q.starts_with("ref/") || q.starts_with("REF/"))) ref = q.substr(4);
  const std::string f = Parameter(query, "f");
  // Returns a pointer so that an unknown number (null) differs from index 0, the root.
  auto patent = [&](const std::string& number) -> const size_t* {
    auto found = index_.find(number);
    return found == index_.end() ? nullptr : &found->second;
  };
  if (f == "G" && s1.size() > 4 && s1.ends_with(".PN.")) {
    const size_t* i = patent(s1.substr(0, s1.size() - 4));
    return {200, i == nullptr ? SiteNoMatch() : Document(*i)};
  }
  if (f == "G" && !ref.empty()) {
    const size_t* i = patent(ref);
    const uint64_t hit = Whole(Parameter(query, "r"), 0);
    // A missing or malformed r counts as 0 and is refused here, which also keeps hit - 1 from
    // wrapping. The error text goes out with status 200, so a client has to recognise it by its
    // body.
    if (i == nullptr || hit == 0 || hit > cited_by_[*i].size()) return {200, kErrorText};
    return {200, Document(cited_by_[*i][static_cast<size_t>(hit - 1)])};
  }
  if (f == "S" && !ref.empty()) {
    const size_t* i = patent(ref);
    if (i == nullptr) return {200, SiteNoMatch()};
    return {200, HitPage(*i, Whole(Parameter(query, "p"), 1))};
  }
  return {404, "<HTML><BODY>Not found</BODY></HTML>\n"};
}

std::vector<std::vector<std::string>> StandinGraph::Levels(const std::string& start,
                                                           int rounds) const {
  std::vector<std::vector<std::string>> levels = {{start}};
  std::set<std::string> seen = {start};
  // `rounds` counts the start's level, so 3 rounds give levels 0 to 2. A level is added even when
  // empty, and `seen` keeps each patent at the first level that reaches it.
  for (int round = 1; round < rounds; ++round) {
    std::vector<std::string> next;
    for (const std::string& cited : levels.back()) {
      for (const std::string& citing : Citing(cited)) {
        if (seen.insert(citing).second) next.push_back(citing);
      }
    }
    levels.push_back(next);
  }
  return levels;
}

uint64_t StandinGraph::LowerBound(const std::string& start, int rounds, bool documents) const {
  const std::vector<std::vector<std::string>> levels = Levels(start, rounds);
  auto pages = [&](const std::string& patent) -> uint64_t {
    const uint64_t count = Citing(patent).size();
    // Rounds up: 50 citing patents need 1 page, 51 need 2 and 120 need 3.
    return count == 0 ? 0 : std::max<uint64_t>(1, (count + kHitsPerPage - 1) / kHitsPerPage);
  };
  uint64_t requests = 0;
  // The start's own document is not counted. An uncited patent costs just its document, because
  // that page already shows there is no hit list to fetch.
  if (documents) {
    for (size_t level = 0; level < levels.size(); ++level) {
      for (const std::string& patent : levels[level])
        requests += (level > 0 ? 1 : 0) + pages(patent);
    }
    return requests;
  }
  // The one hit of a search: its document is fetched once; when it is first
  // reached so, the document tells whether anyone cites it before its hit
  // list would be asked for.
  std::set<std::string> sole, known_first;
  // The last level is left out because it has no next level to compare with. The sets count a
  // document once even if it is the sole hit of several searches.
  for (size_t level = 0; level + 1 < levels.size(); ++level) {
    for (const std::string& patent : levels[level]) {
      const std::vector<std::string> citing = Citing(patent);
      if (citing.size() != 1) continue;
      sole.insert(citing[0]);
      const std::vector<std::string>& next = levels[level + 1];
      if (std::find(next.begin(), next.end(), citing[0]) != next.end())
        known_first.insert(citing[0]);
    }
  }
  for (const std::vector<std::string>& level : levels) {
    for (const std::string& patent : level) {
      // Without a document first, an uncited patent still costs one request for the no-match page.
      // If one uncited patent cites the start, two rounds cost 2: the start's search and that
      // patent's document.
      requests += known_first.count(patent) ? pages(patent) : std::max<uint64_t>(1, pages(patent));
    }
  }
  return requests + sole.size();
}

}  // namespace citewalk::testing

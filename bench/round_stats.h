// Summaries of the benchmark's rounds: the median of a set of figures and
// their spread (the lowest and the highest).
#ifndef CITEWALK_BENCH_ROUND_STATS_H_
#define CITEWALK_BENCH_ROUND_STATS_H_

#include <vector>

namespace citewalk::bench {

struct Summary {
  double median = 0;
  double low = 0;
  double high = 0;
};

// The summary of `values`; all zero when there are none.
Summary Summarize(std::vector<double> values);

// The ratio of each pair, numerators[i] / denominators[i]; a pair whose
// denominator is not above zero is left out.
std::vector<double> PairRatios(const std::vector<double>& numerators,
                               const std::vector<double>& denominators);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_ROUND_STATS_H_

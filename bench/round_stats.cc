/*
 * Reduces a series of figures to its median and extremes, and divides two series index by index.
 */
#include "round_stats.h"

#include <algorithm>

namespace citewalk::bench {

Summary Summarize(std::vector<double> values) {
  Summary summary;
  if (values.empty()) return summary;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // Sorted values 1, 2, 4, 9 give (2 + 4) / 2 = 3.
  summary.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  summary.low = values.front();
  summary.high = values.back();
  return summary;
}

std::vector<double> PairRatios(const std::vector<double>& numerators,
                               const std::vector<double>& denominators) {
  std::vector<double> ratios;
  for (size_t i = 0; i < numerators.size() && i < denominators.size(); ++i) {
    // A skipped pair shortens the result, so later ratios no longer sit at their round's index.
    if (denominators[i] > 0) ratios.push_back(numerators[i] / denominators[i]);
  }
  return ratios;
}

}  // namespace citewalk::bench

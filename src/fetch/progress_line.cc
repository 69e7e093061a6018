/*
 * Writes the page counts first, then appends the rate and time left to the same buffer once there
 * is a rate to divide by.
 */
#include "fetch/progress_line.h"

#include <cstdio>

namespace citewalk {

std::string ProgressLine(long done, long total, long handled, double elapsed) {
  char line[128];
  int length = std::snprintf(line, sizeof line, "fetch: %ld/%ld pages", done, total);
  if (handled > 0 && elapsed > 0.05 && length > 0) {
    const double rate = static_cast<double>(handled) / elapsed;
    const double left = static_cast<double>(total - done) / rate;
    // 20 pages handled in 10 s give 2 pages/s; with 360 pages left that is 180 s, shown as 3 min.
    if (left < 120) {
      std::snprintf(line + length, sizeof line - static_cast<size_t>(length),
                    ", %.1f pages/s, about %.0f s left", rate, left);
    } else {
      std::snprintf(line + length, sizeof line - static_cast<size_t>(length),
                    ", %.1f pages/s, about %.0f min left", rate, left / 60);
    }
  }
  return line;
}

}  // namespace citewalk

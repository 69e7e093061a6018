// The vector levels this build has and this processor runs, for tests that
// take every level's table through the same cases.
#ifndef CITEWALK_TESTS_VECTOR_LEVELS_H_
#define CITEWALK_TESTS_VECTOR_LEVELS_H_

#include <vector>

#include "vector/level.h"
#include "vector/ways.h"

namespace citewalk {

inline std::vector<const VectorWays*> RunnableWays() {
  std::vector<const VectorWays*> ways;
  for (VectorLevel level : {VectorLevel::kPortable, VectorLevel::kSse2, VectorLevel::kAvx2}) {
    if (level <= ProcessorLevel() && WaysFor(level) != nullptr) ways.push_back(WaysFor(level));
  }
  return ways;
}

}  // namespace citewalk

#endif  // CITEWALK_TESTS_VECTOR_LEVELS_H_

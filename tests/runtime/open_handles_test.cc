// The open handles answer as a plain set would, for handles below and
// above the ones kept as bits and at the border between them, added twice,
// removed when not held, and in every order.
#include "runtime/open_handles.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace citewalk {
namespace {

TEST(OpenHandlesTest, AnswersAsASetWould) {
  const int64_t handles[] = {-1, 0, 1, 3, 62, 63, 64, 65, 1000, 1 << 20};
  std::mt19937 rng(3);
  for (int round = 0; round < 40; ++round) {
    OpenHandles open;
    std::set<int64_t> model;
    for (int step = 0; step < 60; ++step) {
      const int64_t handle = handles[rng() % std::size(handles)];
      if (rng() % 3 == 0) {
        open.Remove(handle);
        model.erase(handle);
      } else {
        open.Add(handle);
        model.insert(handle);
      }
      for (int64_t h : handles) ASSERT_EQ(open.Contains(h), model.count(h) == 1) << h;
      ASSERT_EQ(open.all(), std::vector<int64_t>(model.begin(), model.end()));
    }
  }
}

}  // namespace
}  // namespace citewalk

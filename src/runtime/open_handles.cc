/*
 * Keeps the held handles in a sorted vector and mirrors those from 0 to 63 in a 64-bit mask, so
 * that only other handles need a search.
 */
#include "runtime/open_handles.h"

#include <algorithm>

#include "platform/invariant.h"

namespace citewalk {

bool OpenHandles::ContainsHigh(int64_t handle) const {
  return std::find(all_.begin(), all_.end(), handle) != all_.end();
}

void OpenHandles::Add(int64_t handle) {
  if (Contains(handle)) return;
  // Inserting before the first larger handle keeps the order: 5 added to {3, 7} gives {3, 5, 7}.
  all_.insert(std::upper_bound(all_.begin(), all_.end(), handle), handle);
  // Shifting by a negative count or by 64 or more is undefined, hence the range test.
  if (handle >= 0 && handle < kLowHandles) low_ |= uint64_t{1} << handle;
  CITEWALK_INVARIANT(BitsAgree());
}

void OpenHandles::Remove(int64_t handle) {
  const auto at = std::find(all_.begin(), all_.end(), handle);
  if (at == all_.end()) return;
  all_.erase(at);
  if (handle >= 0 && handle < kLowHandles) low_ &= ~(uint64_t{1} << handle);
  CITEWALK_INVARIANT(BitsAgree());
}

bool OpenHandles::BitsAgree() const {
  uint64_t bits = 0;
  for (int64_t handle : all_) {
    if (handle >= 0 && handle < kLowHandles) bits |= uint64_t{1} << handle;
  }
  return bits == low_ && std::is_sorted(all_.begin(), all_.end());
}

}  // namespace citewalk

// The handles a FileFacilities holds open: in rising order, for the
// close-down, and those below kLowHandles (the usual ones) also as bits, so
// that the look every read and write makes is a bit test. Add() and
// Remove() change both together; the sanitized builds check after each
// change that they agree.
#ifndef CITEWALK_RUNTIME_OPEN_HANDLES_H_
#define CITEWALK_RUNTIME_OPEN_HANDLES_H_

#include <cstdint>
#include <vector>

namespace citewalk {

class OpenHandles {
 public:
  bool Contains(int64_t handle) const {
    if (handle >= 0 && handle < kLowHandles) return (low_ >> handle) & 1;
    return ContainsHigh(handle);
  }
  // Adds a handle not held yet; one held already stays as it is.
  void Add(int64_t handle);
  // Removes a held handle; one not held is left alone.
  void Remove(int64_t handle);
  // Every handle held, in rising order.
  const std::vector<int64_t>& all() const { return all_; }

 private:
  static constexpr int64_t kLowHandles = 64;
  bool ContainsHigh(int64_t handle) const;
  // Whether the bits are exactly the handles of all_ below kLowHandles.
  bool BitsAgree() const;
  std::vector<int64_t> all_;
  uint64_t low_ = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_OPEN_HANDLES_H_

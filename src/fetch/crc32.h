// CRC-32 (the IEEE 802.3 polynomial, as zip and PNG use it) of a byte
// stream, fed piece by piece: Crc32 crc; crc.Add(...); crc.Value().
#ifndef CITEWALK_FETCH_CRC32_H_
#define CITEWALK_FETCH_CRC32_H_

#include <cstddef>
#include <cstdint>

namespace citewalk {

class Crc32 {
 public:
  void Add(const char* data, size_t size);
  uint32_t Value() const { return ~state_; }

 private:
  uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace citewalk

#endif  // CITEWALK_FETCH_CRC32_H_

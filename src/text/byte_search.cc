#include "text/byte_search.h"

#include <cstdint>
#include <cstring>

namespace citewalk {

namespace {

// Whether the needle starts at `at`, given that its first byte is there.
bool RestMatches(const char* at, std::string_view needle) {
  size_t m = needle.size();
  return at[m - 1] == needle[m - 1] && std::memcmp(at + 1, needle.data() + 1, m - 1) == 0;
}

// Checks the candidates one by one from `from` to `stop` (the last start).
const char* ScanBytes(const char* from, const char* stop, std::string_view needle) {
  const char first = needle[0];
  while (from <= stop) {
    const void* hit = std::memchr(from, first, static_cast<size_t>(stop - from) + 1);
    if (hit == nullptr) return nullptr;
    const char* at = static_cast<const char*>(hit);
    if (RestMatches(at, needle)) return at;
    from = at + 1;
  }
  return nullptr;
}

}  // namespace

#if defined(__GNUC__)

namespace {

using Lanes = unsigned char __attribute__((vector_size(16)));

Lanes Broadcast(char byte) {
  Lanes lanes;
  for (int i = 0; i < 16; ++i) lanes[i] = static_cast<unsigned char>(byte);
  return lanes;
}

Lanes Load(const char* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

}  // namespace

const char* FindBytes(std::string_view block, std::string_view needle) {
  const size_t m = needle.size();
  if (m == 0 || m > block.size()) return nullptr;
  const char* begin = block.data();
  if (m == 1) return static_cast<const char*>(std::memchr(begin, needle[0], block.size()));
  const size_t starts = block.size() - m + 1;  // positions a match can start at
  const Lanes first = Broadcast(needle[0]);
  const Lanes last = Broadcast(needle[m - 1]);
  size_t i = 0;
  for (; i + 16 <= starts; i += 16) {
    Lanes both = static_cast<Lanes>((Load(begin + i) == first) & (Load(begin + i + m - 1) == last));
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, &both, 8);
    std::memcpy(&high, reinterpret_cast<const char*>(&both) + 8, 8);
    if ((low | high) == 0) continue;
    for (int k = 0; k < 16; ++k) {
      if (both[k] != 0 && std::memcmp(begin + i + k + 1, needle.data() + 1, m - 2) == 0) {
        return begin + i + static_cast<size_t>(k);
      }
    }
  }
  if (i < starts) return ScanBytes(begin + i, begin + starts - 1, needle);
  return nullptr;
}

#else

const char* FindBytes(std::string_view block, std::string_view needle) {
  const size_t m = needle.size();
  if (m == 0 || m > block.size()) return nullptr;
  return ScanBytes(block.data(), block.data() + (block.size() - m), needle);
}

#endif

}  // namespace citewalk

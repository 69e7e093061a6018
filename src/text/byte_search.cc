#include "text/byte_search.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

const char* FindBytes(std::string_view block, std::string_view needle) {
  const size_t m = needle.size();
  if (m == 0 || m > block.size()) return nullptr;
  const char* begin = block.data();
  // Needles of one or two bytes are line ends ("\n", "\r\n", "\r\r") or
  // rare bytes: the byte scan of the C library finds them faster.
  if (m <= 2) return ScanBytes(begin, begin + (block.size() - m), needle);
  const size_t starts = block.size() - m + 1;  // positions a match can start at
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  size_t i = 0;
  for (; i + 32 <= starts; i += 32) {
    const char* at = begin + i;
    auto lanes = [&](size_t offset) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset + m - 1));
      return static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    };
    uint32_t candidates = lanes(0) | lanes(16) << 16;
    while (candidates != 0) {
      const size_t k = static_cast<size_t>(__builtin_ctz(candidates));
      if (std::memcmp(at + k + 1, needle.data() + 1, m - 2) == 0) return at + k;
      candidates &= candidates - 1;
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

// The SSE2 level: 16-byte compares, which every x86-64 processor has. The
// search looks at 32 starts at a time and the masks take 16 bytes at a
// time; splitting, the line-end conversion's own steps and the copy are
// those of the portable level.
#include "vector/units.h"

#if defined(CITEWALK_VECTOR_SSE2)

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace citewalk::vector_units {

// The loop bound also keeps the loads inside the block: the last byte read lies at *i + 31 +
// probe.second, at most starts - 1 + m - 1, which is the block's last byte. On a match *i stays at
// the start of its group, so a caller goes on from *i only after nullptr.
const char* FindBy16(const char* begin, size_t starts, std::string_view needle, Probe probe,
                     size_t* i) {
  const size_t m = needle.size();
  const __m128i first = _mm_set1_epi8(needle[probe.first]);
  const __m128i second = _mm_set1_epi8(needle[probe.second]);
  for (; *i + 32 <= starts; *i += 32) {
    const char* at = begin + *i;
    auto lanes = [&](size_t offset) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset + probe.first));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset + probe.second));
      return static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    };
    // Bit k stands for the start at *i + k. Taking the bits from the lowest up makes the first
    // full match the earliest one.
    uint32_t candidates = lanes(0) | lanes(16) << 16;
    while (candidates != 0) {
      const size_t k = static_cast<size_t>(__builtin_ctz(candidates));
      if (std::memcmp(at + k, needle.data(), m) == 0) return at + k;
      candidates &= candidates - 1;
    }
  }
  return nullptr;
}

namespace {

const char* FindSse2(std::string_view block, std::string_view needle) {
  const char* found = nullptr;
  if (FindPlainly(block, needle, &found)) return found;
  const char* begin = block.data();
  const size_t starts = block.size() - needle.size() + 1;  // places a match can start at
  // Below 32 starts FindBy16() does no round, so ranking the needle's bytes would be wasted work.
  const Probe probe = starts >= 32 ? ChooseProbe(needle) : Probe{0, needle.size() - 1};
  size_t i = 0;
  found = FindBy16(begin, starts, needle, probe, &i);
  if (found != nullptr || i >= starts) return found;
  // Fewer than 32 starts are left here. With 104 bytes and a needle of 5 there are 100 starts:
  // three rounds cover 0 to 95, and this scan checks 96 to 99.
  return ScanBytes(begin + i, begin + starts - 1, needle);
}

size_t MasksSse2(std::string_view block, char one, char other, uint64_t* masks, size_t max_masks) {
  const size_t count = std::min(block.size() / 64, max_masks);
  const __m128i x = _mm_set1_epi8(one);
  const __m128i y = _mm_set1_epi8(other);
  for (size_t j = 0; j < count; ++j) {
    uint64_t bits = 0;
    for (size_t part = 0; part < 4; ++part) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data() + 64 * j + 16 * part));
      const auto hits = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, x), _mm_cmpeq_epi8(bytes, y))));
      // Byte 5 of part 2 is byte 37 of the run and lands in bit 37. The hits are widened first
      // because a 32-bit value cannot be shifted by 32 or 48.
      bits |= static_cast<uint64_t>(hits) << (16 * part);
    }
    masks[j] = bits;
  }
  return AddLastMask(block, one, other, masks, max_masks, count);
}

size_t ConvertSse2(const char* chunk, size_t size, char* out) {
  return ConvertWithMasks(chunk, size, out, &MasksSse2);
}

}  // namespace

const VectorWays kSse2Ways = {VectorLevel::kSse2, &FindSse2,    &MasksSse2,
                              &SplitByLibrary,    &ConvertSse2, &CopyByLibrary};

}  // namespace citewalk::vector_units

#endif

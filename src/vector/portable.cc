// The portable level: plain C++ for every job, and the plain steps the
// other levels share.
#include <algorithm>
#include <cstring>

#include "vector/units.h"

namespace citewalk::vector_units {

namespace {

// Whether the needle starts at `at`, given that its first byte is there.
bool RestMatches(const char* at, std::string_view needle) {
  const size_t m = needle.size();
  return at[m - 1] == needle[m - 1] && std::memcmp(at + 1, needle.data() + 1, m - 1) == 0;
}

// How often a byte is met in page text, roughly (0 rare to 9 common): blanks,
// lower-case letters and the bytes of markup are frequent, most capitals
// and control bytes rare.
constexpr int CommonnessOf(unsigned char byte) {
  constexpr std::string_view kMost = " etaoinsr";
  constexpr std::string_view kMarkup = "<>/=\"";
  constexpr std::string_view kTagLetters = "TDRAHEF\r\n";
  constexpr std::string_view kPunctuation = ".,&%-:;#?";
  const char c = static_cast<char>(byte);
  if (kMost.find(c) != std::string_view::npos) return 9;
  if (kMarkup.find(c) != std::string_view::npos) return 8;
  if (byte >= 'a' && byte <= 'z') return byte == 'q' || byte == 'x' || byte == 'z' ? 3 : 6;
  if (byte >= '0' && byte <= '9') return 6;
  if (kTagLetters.find(c) != std::string_view::npos) return 5;
  if (kPunctuation.find(c) != std::string_view::npos) return 4;
  return 2;
}

struct CommonnessTable {
  unsigned char rank[256];
  constexpr CommonnessTable() : rank() {
    for (int byte = 0; byte < 256; ++byte)
      rank[byte] = static_cast<unsigned char>(CommonnessOf(static_cast<unsigned char>(byte)));
  }
};

constexpr CommonnessTable kCommonness;

int Commonness(char byte) { return kCommonness.rank[static_cast<unsigned char>(byte)]; }

const char* FindPortable(std::string_view block, std::string_view needle) {
  const char* found = nullptr;
  if (FindPlainly(block, needle, &found)) return found;
  return ScanBytes(block.data(), block.data() + (block.size() - needle.size()), needle);
}

size_t MasksPortable(std::string_view block, char one, char other, uint64_t* masks,
                     size_t max_masks) {
  const size_t count = std::min(block.size() / 64, max_masks);
  for (size_t j = 0; j < count; ++j) {
    uint64_t bits = 0;
    for (size_t k = 0; k < 64; ++k) {
      const char byte = block[64 * j + k];
      if (byte == one || byte == other) bits |= uint64_t{1} << k;
    }
    masks[j] = bits;
  }
  return AddLastMask(block, one, other, masks, max_masks, count);
}

size_t ConvertPortable(const char* chunk, size_t size, char* out) {
  return ConvertWithMasks(chunk, size, out, &MasksPortable);
}

}  // namespace

bool FindPlainly(std::string_view block, std::string_view needle, const char** found) {
  const size_t m = needle.size();
  if (m == 0 || m > block.size()) {
    *found = nullptr;
    return true;
  }
  if (m > 2) return false;
  *found = ScanBytes(block.data(), block.data() + (block.size() - m), needle);
  return true;
}

const char* ScanBytes(const char* from, const char* stop, std::string_view needle) {
  const char first = needle[0];
  while (from <= stop) {
    const void* hit = std::memchr(from, first, static_cast<size_t>(stop - from) + 1);
    if (hit == nullptr) return nullptr;
    const char* at = static_cast<const char*>(hit);
    if (needle.size() == 1 || RestMatches(at, needle)) return at;
    from = at + 1;
  }
  return nullptr;
}

Probe ChooseProbe(std::string_view needle) {
  size_t rarest = 0;
  for (size_t i = 1; i < needle.size(); ++i) {
    if (Commonness(needle[i]) < Commonness(needle[rarest])) rarest = i;
  }
  // The second byte differs from the first where it can, so that a run of
  // one byte does not make every place of it a candidate.
  size_t other = rarest == 0 ? needle.size() - 1 : 0;
  for (size_t i = 0; i < needle.size(); ++i) {
    if (i == rarest) continue;
    const bool differs = needle[i] != needle[rarest];
    const bool other_differs = needle[other] != needle[rarest];
    const int rank = Commonness(needle[i]);
    const int other_rank = Commonness(needle[other]);
    if ((differs && !other_differs) || (differs == other_differs && rank < other_rank)) other = i;
  }
  return rarest < other ? Probe{rarest, other} : Probe{other, rarest};
}

size_t AddLastMask(std::string_view block, char one, char other, uint64_t* masks, size_t max_masks,
                   size_t count) {
  const size_t whole = 64 * count;
  if (count < max_masks && whole < block.size()) {
    uint64_t bits = 0;
    for (size_t k = 0; whole + k < block.size(); ++k) {
      const char byte = block[whole + k];
      if (byte == one || byte == other) bits |= uint64_t{1} << k;
    }
    masks[count++] = bits;
  }
  return count;
}

size_t SplitFrom(std::string_view block, char first, char second, size_t max_length,
                 std::string_view* pieces, size_t max_pieces, size_t* rest, size_t count, size_t at,
                 size_t start) {
  while (count < max_pieces && at < block.size()) {
    const void* hit = std::memchr(block.data() + at, second, block.size() - at);
    if (hit == nullptr) break;
    const size_t k = static_cast<size_t>(static_cast<const char*>(hit) - block.data());
    at = k + 1;
    if (block[k - 1] != first) continue;
    pieces[count++] = block.substr(start, std::min(k - 1 - start, max_length));
    start = k + 1;
  }
  *rest = start;
  return count;
}

size_t SplitByLibrary(std::string_view block, char first, char second, size_t max_length,
                      std::string_view* pieces, size_t max_pieces, size_t* rest) {
  return SplitFrom(block, first, second, max_length, pieces, max_pieces, rest, 0, 1, 0);
}

// The conversion carries a state from byte to byte: `open_cr` is a CR of
// the LF-converted text that has been read but not written. The next CR of
// that text pairs with it and the two are written as one; any other byte
// writes it alone first. An LF stands for CR LF, whose CR pairs with an
// open one or opens and is closed at once by the LF: either way it writes
// CR LF and leaves no CR open. The runs between line ends are copied whole.
size_t ConvertWithMasks(const char* chunk, size_t size, char* out,
                        size_t (*byte_masks)(std::string_view, char, char, uint64_t*, size_t)) {
  constexpr size_t kMasksAtOnce = 8;
  char* put = out;
  bool open_cr = false;
  size_t copied = 0;  // the bytes before this have been dealt with
  // The CRs and LFs are found for 512 bytes (a whole chunk) at a time.
  uint64_t masks[kMasksAtOnce];
  for (size_t group = 0; group < size; group += 64 * kMasksAtOnce) {
    const std::string_view part(chunk + group, std::min(size - group, 64 * kMasksAtOnce));
    const size_t count = byte_masks(part, '\r', '\n', masks, kMasksAtOnce);
    for (size_t j = 0; j < count; ++j) {
      const size_t base = group + 64 * j;
      uint64_t bits = masks[j];
      while (bits != 0) {
        const size_t at = base + static_cast<size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
        if (at != copied) {
          if (open_cr) *put++ = '\r';
          open_cr = false;
          std::memcpy(put, chunk + copied, at - copied);
          put += at - copied;
        }
        copied = at + 1;
        if (chunk[at] == '\n') {
          *put++ = '\r';
          *put++ = '\n';
          open_cr = false;
        } else {
          if (open_cr) *put++ = '\r';
          open_cr = !open_cr;
        }
      }
    }
  }
  if (copied != size) {
    if (open_cr) *put++ = '\r';
    open_cr = false;
    std::memcpy(put, chunk + copied, size - copied);
    put += size - copied;
  }
  if (open_cr) *put++ = '\r';
  return static_cast<size_t>(put - out);
}

void CopyByLibrary(char* to, const char* from, size_t n) { std::memcpy(to, from, n); }

const VectorWays kPortableWays = {VectorLevel::kPortable, &FindPortable,    &MasksPortable,
                                  &SplitByLibrary,        &ConvertPortable, &CopyByLibrary};

}  // namespace citewalk::vector_units

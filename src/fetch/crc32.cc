/*
 * Computes the CRC eight bytes per step from tables built at compile time, then byte by byte for
 * the rest. The register stays uninverted in state_ between calls, so a stream may be split
 * anywhere.
 */
#include "fetch/crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace citewalk {

namespace {

// Eight tables, so that eight bytes are taken per step ("slicing by 8"):
// table k gives the CRC of a byte followed by k zero bytes.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    // Adds one more zero byte to the case of table k - 1.
    for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
  }
  return t;
}

constexpr Tables kTables = MakeTables();

uint8_t Byte(uint32_t word, int shift) { return static_cast<uint8_t>(word >> shift); }

}  // namespace

void Crc32::Add(const char* data, size_t size) {
  uint32_t c = state_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  while (size >= 8) {
    uint32_t low;
    uint32_t high;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + 4, 4);
    // The tables expect the first stream byte in the low bits.
    if constexpr (std::endian::native == std::endian::big) {
      low = __builtin_bswap32(low);
      high = __builtin_bswap32(high);
    }
    // Only the first four bytes meet the old register. The first has seven bytes after it and so
    // uses table 7.
    low ^= c;
    c = kTables[7][Byte(low, 0)] ^ kTables[6][Byte(low, 8)] ^ kTables[5][Byte(low, 16)] ^
        kTables[4][Byte(low, 24)] ^ kTables[3][Byte(high, 0)] ^ kTables[2][Byte(high, 8)] ^
        kTables[1][Byte(high, 16)] ^ kTables[0][Byte(high, 24)];
    bytes += 8;
    size -= 8;
  }
  for (size_t i = 0; i < size; ++i) c = kTables[0][(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
  state_ = c;
}

}  // namespace citewalk

// The bytes of a DBF table file (version 3 layout, no memo): the 32-byte
// header, one 32-byte descriptor per field, 0x0D 0x00, then the records,
// each a deletion flag followed by the fields, and 0x1A after the last.
//
// Pure encoding and decoding: nothing here touches a file.
#ifndef CITEWALK_TABLES_DBF_LAYOUT_H_
#define CITEWALK_TABLES_DBF_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace citewalk {

struct FieldDef {
  std::string name;  // upper case, at most 10 bytes
  char type = 'C';   // 'C' or 'N'
  int width = 0;
  int decimals = 0;
  int offset = 0;  // position in the record; byte 0 is the deletion flag
};

inline constexpr char kDeletedFlag = '*';
inline constexpr char kLiveFlag = ' ';
inline constexpr char kEndOfFileByte = 0x1A;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kDescriptorSize = 32;

// Fills in the offsets; returns the record length (flag byte included).
size_t AssignOffsets(std::vector<FieldDef>& fields);
// The header length of a table with `field_count` fields, as created.
inline size_t HeaderLengthFor(size_t field_count) {
  return kHeaderSize + kDescriptorSize * field_count + 2;
}

// The three date bytes of a header written today.
void TodayBytes(char date[3]);
// The 32-byte header.
std::string EncodeHeader(uint32_t record_count, uint16_t header_length, uint16_t record_length,
                         const char date[3]);
// The header, descriptors, terminator and 0x1A of a new, empty table.
std::string EncodeEmptyTable(const std::vector<FieldDef>& fields, uint16_t header_length,
                             uint16_t record_length, const char date[3]);

// What the header and descriptors of an existing file say.
struct DecodedHeader {
  uint32_t record_count = 0;
  uint16_t header_length = 0;
  char date[3] = {0, 0, 0};
  std::vector<FieldDef> fields;  // offsets filled in
};
// Decodes the 32 bytes of `head` and the `descriptors` after them (up to
// the header length). False when they describe no table of ours: another
// version, no fields, no terminator, or a record length that disagrees
// with the fields.
bool DecodeHeader(const std::string& head, const std::string& descriptors, DecodedHeader* out);
// The header length that `head` (32 bytes) gives, or 0.
uint32_t HeaderLengthIn(const std::string& head);

}  // namespace citewalk

#endif  // CITEWALK_TABLES_DBF_LAYOUT_H_

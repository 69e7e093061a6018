/*
 * Converts between FieldDef lists and the raw bytes at the start of a DBF table, with integers
 * stored low byte first. Encoding builds the fixed header, then one descriptor per field, then the
 * closing bytes. Decoding walks the descriptors back into fields and accepts them only if the
 * lengths stored in the header agree. AssignOffsets() gives both directions the same record
 * arithmetic.
 */
#include "tables/dbf_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"

namespace citewalk {

namespace {

constexpr size_t kNameBytes = 11;

void PutLe16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& out, size_t at, uint32_t value) {
  PutLe16(out, at, value & 0xFFFF);
  PutLe16(out, at + 2, value >> 16);
}

uint32_t GetLe16(const std::string& in, size_t at) {
  // The casts through unsigned char keep a byte of 0x80 or more from being sign-extended into the
  // upper bits.
  return static_cast<uint32_t>(static_cast<unsigned char>(in[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8;
}

uint32_t GetLe32(const std::string& in, size_t at) {
  return GetLe16(in, at) | GetLe16(in, at + 2) << 16;
}

std::string EncodeDescriptor(const FieldDef& field) {
  std::string d(kDescriptorSize, '\0');
  // At most 10 of the 11 name bytes are filled, so a zero always ends the name.
  std::copy_n(field.name.begin(), std::min<size_t>(field.name.size(), 10), d.begin());
  d[11] = field.type;
  // A character field spreads its width over both bytes: 300 is stored as 44 and 1, and decoded as
  // 1 * 256 + 44. Other types use the second byte for decimals, so their width must fit in one
  // byte.
  if (field.type == 'C') {
    d[16] = static_cast<char>(field.width & 0xFF);
    d[17] = static_cast<char>((field.width >> 8) & 0xFF);
  } else {
    d[16] = static_cast<char>(field.width);
    d[17] = static_cast<char>(field.decimals);
  }
  return d;
}

}  // namespace

size_t AssignOffsets(std::vector<FieldDef>& fields) {
  // Starts past the deletion flag: widths 10 and 5 get offsets 1 and 11, and the record length is
  // 16.
  size_t offset = 1;
  for (FieldDef& field : fields) {
    field.offset = static_cast<int>(offset);
    offset += static_cast<size_t>(field.width);
  }
  return offset;
}

void TodayBytes(char date[3]) {
  platform::LocalDate today = platform::Today();
  date[0] = static_cast<char>(static_cast<unsigned>(today.year - 1900) & 0xFF);
  date[1] = static_cast<char>(today.month);
  date[2] = static_cast<char>(today.day);
}

std::string EncodeHeader(uint32_t record_count, uint16_t header_length, uint16_t record_length,
                         const char date[3]) {
  std::string header(kHeaderSize, '\0');
  header[0] = 0x03;
  std::copy_n(date, 3, header.begin() + 1);
  PutLe32(header, 4, record_count);
  PutLe16(header, 8, header_length);
  PutLe16(header, 10, record_length);
  return header;
}

std::string EncodeEmptyTable(const std::vector<FieldDef>& fields, uint16_t header_length,
                             uint16_t record_length, const char date[3]) {
  std::string bytes = EncodeHeader(0, header_length, record_length, date);
  for (const FieldDef& field : fields) bytes += EncodeDescriptor(field);
  bytes += '\x0D';
  bytes += '\0';
  bytes += kEndOfFileByte;
  return bytes;
}

uint32_t HeaderLengthIn(const std::string& head) {
  return head.size() == kHeaderSize ? GetLe16(head, 8) : 0;
}

bool DecodeHeader(const std::string& head, const std::string& descriptors, DecodedHeader* out) {
  if (head.size() != kHeaderSize) return false;
  std::vector<FieldDef> fields;
  size_t at = 0;
  while (at + kDescriptorSize <= descriptors.size() && descriptors[at] != '\x0D') {
    FieldDef field;
    const char* d = descriptors.data() + at;
    // The bounded length copes with a name that fills all 11 bytes without a zero.
    field.name.assign(d, strnlen(d, kNameBytes));
    field.type = d[11];
    unsigned lo = static_cast<unsigned char>(d[16]);
    unsigned hi = static_cast<unsigned char>(d[17]);
    if (field.type == 'C') {
      field.width = static_cast<int>(hi * 256 + lo);
    } else {
      field.width = static_cast<int>(lo);
      field.decimals = static_cast<int>(hi);
    }
    fields.push_back(field);
    at += kDescriptorSize;
  }
  const uint32_t header_length = HeaderLengthIn(head);
  // The order matters: AssignOffsets() also fills in the offsets that are handed out below. One
  // byte after the descriptors is enough, so two fields need a header length of at least 97,
  // although HeaderLengthFor() gives 98.
  bool valid = (static_cast<unsigned char>(head[0]) & 0x07) == 0x03 && !fields.empty() &&
               at < descriptors.size() && AssignOffsets(fields) == GetLe16(head, 10) &&
               header_length >= kHeaderSize + kDescriptorSize * fields.size() + 1;
  if (!valid) return false;
  // The output is written only from here on, so a refused header leaves it untouched.
  out->record_count = GetLe32(head, 4);
  out->header_length = static_cast<uint16_t>(header_length);
  std::copy_n(head.begin() + 1, 3, out->date);
  out->fields = std::move(fields);
  return true;
}

}  // namespace citewalk

/*
 * Builds CSV records in UTF-8 from Windows-1252 fields: CsvRecord passes each field to CsvField,
 * which converts it first and then prefixes and quotes it where needed.
 */
#include "export/csv_writer.h"

#include <cstdint>

namespace citewalk {

namespace {

// Windows-1252 0x80..0x9F as code points; the undefined ones keep their
// own number.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Writes one to three bytes, enough for code points up to 0xFFFF: 0x20AC becomes E2 82 AC.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Without the unsigned char cast, a signed char such as 0xE9 would widen to a huge number.
    uint32_t byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0) byte = kHighControls[byte - 0x80];
    AppendUtf8(byte, &out);
  }
  return out;
}

std::string CsvField(std::string_view bytes) {
  std::string text = Windows1252ToUtf8(bytes);
  // Spreadsheet programs may take such a start for a formula; the apostrophe makes it text, so
  // "-5" becomes "'-5".
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) {
    text.insert(0, 1, '\'');
  }
  // Inner quotes are doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) record += ',';
    record += CsvField(fields[i]);
  }
  record += "\r\n";
  return record;
}

}  // namespace citewalk

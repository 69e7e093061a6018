// Records of a CSV file as RFC 4180 writes them, in UTF-8.
//
// A field is given as the bytes a table holds, read as Windows-1252 (the
// code page the saved pages of the search site are in; its letters from
// 0xA0 up are those of Latin-1) and written in UTF-8. The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// control characters of the same number, as browsers read them. A field
// that holds a comma, a double quote, a CR or an LF is put in double
// quotes, with each double quote doubled. A record ends in CR LF.
// A field that begins with '=', '+', '-', '@', a tab or a CR gets a leading
// '\'' first, so that a spreadsheet shows it as text and never runs it as
// a formula (the text of fetched pages reaches these files).
#ifndef CITEWALK_EXPORT_CSV_WRITER_H_
#define CITEWALK_EXPORT_CSV_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

namespace citewalk {

std::string Windows1252ToUtf8(std::string_view bytes);

// One field, converted and quoted where needed.
std::string CsvField(std::string_view bytes);

// The fields joined by commas, then CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace citewalk

#endif  // CITEWALK_EXPORT_CSV_WRITER_H_

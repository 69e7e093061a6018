// Fuzzes the text functions with random texts, starts and counts, and checks
// the relations between them that must always hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/text.h"

using namespace citewalk;

namespace {

// Takes up to eight bytes off the front in the machine's byte order and moves data and size past
// them; when fewer are left, the missing bytes stay zero.
int64_t TakeNumber(const uint8_t*& data, size_t& size) {
  int64_t value = 0;
  size_t n = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t start = TakeNumber(data, size);
  int64_t count = TakeNumber(data, size);
  // The selecting byte also stays in the split input. Modulo size + 1 lets either side be empty:
  // byte 7 with 5 bytes left gives 7 % 6 = 1, a one-byte needle.
  size_t split = size == 0 ? 0 : data[0] % (size + 1);
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::string_view needle = all.substr(0, split);
  std::string_view text = all.substr(split);

  Text part = Substr(text, start, count);
  if (part.size() > text.size()) abort();
  if (count <= 0 && !part.empty()) abort();
  Text tail = Substr(text, start);
  if (tail.size() > text.size()) abort();

  int64_t at = At(needle, text);
  int64_t rat = Rat(needle, text);
  // Positions count from 1 and 0 means not found, so both searches must agree, and the first hit
  // cannot lie after the last.
  if ((at == 0) != (rat == 0) || at > rat) abort();
  if (at > 0 && Substr(text, at, Len(needle)) != needle) abort();
  if (Contains(needle, text) != (at != 0)) abort();

  Text replaced = StrTran(text, needle, "<>");
  if (at == 0 && replaced != text) abort();
  Text removed = StrTran(text, needle, "");
  // Only an empty replacement bounds the length; "<>" can make the text grow.
  if (removed.size() > text.size()) abort();

  Text trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.back() == ' ') abort();
  Text ltrimmed = LTrim(text);
  if (ltrimmed.size() > text.size()) abort();

  Number value = Val(text);
  (void)value.AsDouble();
  (void)NumLessEqual(value, Number::Whole(start));
  Text shown = Str(Number::Whole(start));
  // Even a nineteen-digit start must come out ten characters wide.
  if (shown.size() != 10) abort();
  (void)Add(Number::Whole(count % 1000000), Number::Whole(1));
  (void)Space(count % 4096);
  return 0;
}

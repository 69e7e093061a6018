// Text from pages and files as a terminal is shown it: each control byte
// (below 0x20, and 0x7F) becomes "?", so that the text cannot drive the
// terminal. The 8-bit controls 0x80 to 0x9F, which a terminal may take as
// CSI and the like, become "?" as well with EightBit::kMasked (the URL
// list's lines); with kKept they stay, as the code page's characters that
// they are on a DOS console (the alert box, the check's report).
#ifndef CITEWALK_PLATFORM_TERMINAL_TEXT_H_
#define CITEWALK_PLATFORM_TERMINAL_TEXT_H_

#include <string>
#include <string_view>

namespace citewalk::platform {

enum class EightBit { kKept, kMasked };

void AppendForTerminal(std::string& out, std::string_view text, EightBit eight_bit);

inline std::string ForTerminal(std::string_view text, EightBit eight_bit) {
  std::string shown;
  AppendForTerminal(shown, text, eight_bit);
  return shown;
}

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_TERMINAL_TEXT_H_

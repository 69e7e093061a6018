/*
 * Yields exactly one output byte for each input byte, appended after what `out` already holds;
 * bytes from 0xA0 up pass in either mode.
 */
#include "platform/terminal_text.h"

namespace citewalk::platform {

void AppendForTerminal(std::string& out, std::string_view text, EightBit eight_bit) {
  const unsigned char last_control = eight_bit == EightBit::kMasked ? 0x9F : 0x7F;
  out.reserve(out.size() + text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || (byte >= 0x7F && byte <= last_control);
    out.push_back(control ? '?' : c);
  }
}

}  // namespace citewalk::platform

/*
 * Collects one typed answer key by key, keeping screen and buffer in step, until a key ends or
 * cancels it.
 */
#include "runtime/accept.h"

#include <string>

namespace citewalk {

namespace {

constexpr size_t kMaxAnswer = 255;

}  // namespace

AcceptResult Accept(platform::Console& console, std::string_view prompt) {
  using platform::KeyKind;
  std::string opening = "\r\n";
  opening.append(prompt);
  console.Write(opening);

  const bool echo = console.interactive();
  AcceptResult result;
  for (;;) {
    platform::Key key = console.ReadKey();
    switch (key.kind) {
      case KeyKind::kPrintable:
        // Once 255 bytes are held, further ones are dropped without echo, so the screen shows no
        // byte the answer lacks.
        if (result.answer.size() < kMaxAnswer) {
          char byte = static_cast<char>(key.byte);
          result.answer.push_back(byte);
          if (echo) console.Write(std::string_view(&byte, 1));
        }
        break;
      case KeyKind::kBackspace:
      case KeyKind::kLeft:
        // With nothing typed there is no step back, which would otherwise run into the prompt.
        if (!result.answer.empty()) {
          result.answer.pop_back();
          if (echo) console.EchoBackspace();
        }
        break;
      case KeyKind::kEnter:
      case KeyKind::kEndOfInput:
        return result;
      case KeyKind::kAltC:
      case KeyKind::kCtrlBreak:
      case KeyKind::kTerminate:
        // Bytes typed before the cancel stay in `answer`, so a caller must look at `cancelled`
        // first.
        result.cancelled = true;
        return result;
      default:
        break;  // every other key is ignored and not echoed
    }
  }
}

}  // namespace citewalk

// PLACEHOLDER: to be replaced by the real count prompt dialogue.
#include "batch/accept.h"
namespace citewalk {
AcceptResult Accept(platform::Console& console, std::string_view prompt) {
  console.Write("\r\n");
  console.Write(prompt);
  return AcceptResult{};
}
}  // namespace citewalk

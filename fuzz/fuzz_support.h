// Shared pieces of the fuzz harnesses: a console without a user, and a
// scratch working directory.
//
// QuietConsole discards output, types `answer` and Enter at the prompt, and
// answers every alert box with "Default" where it is offered and "Quit"
// otherwise, so a harness explores the paths past runtime errors without
// hanging.
#ifndef CITEWALK_FUZZ_FUZZ_SUPPORT_H_
#define CITEWALK_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scripted_console.h"

namespace citewalk::fuzz {

platform::ScriptedConsole QuietConsole(std::string_view answer = "");

// Makes a fresh scratch directory the working directory (once per process).
void EnterScratchDirectory();
// Writes `size` bytes to `name` in the working directory.
void WriteFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace citewalk::fuzz

#endif  // CITEWALK_FUZZ_FUZZ_SUPPORT_H_

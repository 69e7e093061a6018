/*
 * Gives harnesses scripted input and a private place for their files; WriteFile takes relative
 * names, so EnterScratchDirectory has to run before it.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace citewalk::fuzz {

platform::ScriptedConsole QuietConsole(std::string_view answer) {
  platform::ScriptedConsole console;
  console.KeepOutput(false);
  console.AnswerAlertsWithDefault();
  console.TypeText(answer);
  console.PressKey(platform::KeyKind::kEnter);
  return console;
}

void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  char dir[] = "/tmp/citewalk-fuzz-XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) abort();
  entered = true;
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) abort();
  // An empty input may come with a null pointer, so fwrite is skipped and the file stays empty.
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}

}  // namespace citewalk::fuzz

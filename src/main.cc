// citewalk: turns saved citation search pages into follow-up search URLs.
// Takes no arguments (any given are ignored) and works in the current
// directory.
#include <cstdio>
#include <cstdlib>

#include "batch/batch_run.h"
#include "platform/console.h"
#include "platform/standard_streams.h"
#include "urllist/search_server.h"

int main() {
  citewalk::platform::EnsureStandardStreams();
  citewalk::SearchServerSetting server =
      citewalk::ResolveSearchServer(std::getenv(citewalk::kSearchServerVariable));
  if (!server.error.empty()) {
    std::fprintf(stderr, "citewalk: %s\n", server.error.c_str());
    return 1;
  }
  std::unique_ptr<citewalk::platform::Console> console = citewalk::platform::OpenStandardConsole();
  int status = citewalk::BatchRun(*console, server.value).Execute();
  console->Restore();
  return status;
}

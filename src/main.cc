// citewalk: turns saved citation search pages into follow-up search URLs.
// Works in the current directory. Without options it runs as always (other
// arguments are ignored); --help, --version, --check [N], --fetch DIR,
// --walk R and --export are handled here instead of the run, and an unknown
// option stops with exit status 2. A setting of CITEWALK_SEARCH_SERVER or
// CITEWALK_VECTOR that cannot be used stops it with exit status 1.
// Whatever the command, a failed write to standard output or standard error
// (other than a closed reader) ends it with exit status 1 and one line on
// standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "check/check.h"
#include "cli/options.h"
#include "export/export.h"
#include "fetch/fetch_run.h"
#include "fetch/fetch_settings.h"
#include "fetch/lazy_http_client.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/standard_streams.h"
#include "platform/stream_faults.h"
#include "urllist/search_server.h"
#include "vector/ways.h"
#include "walk/walk.h"

namespace {

int Main(int argc, char** argv) {
  citewalk::platform::EnsureStandardStreams();
  // For the tests under emulated processors: which vector level the program took.
  if (const char* report = std::getenv("CITEWALK_VECTOR_REPORT"); report != nullptr && *report) {
    const std::string_view level = citewalk::LevelName(citewalk::Ways().level);
    std::fprintf(stderr, "citewalk: vector level %.*s\n", static_cast<int>(level.size()),
                 level.data());
  }
  using citewalk::Command;
  citewalk::Options options =
      citewalk::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.command) {
    case Command::kHelp:
      citewalk::platform::PutStandardOutput(citewalk::HelpText());
      return citewalk::kExitComplete;
    case Command::kVersion:
      citewalk::platform::PutStandardOutput(citewalk::VersionText());
      return citewalk::kExitComplete;
    case Command::kUsageError:
      std::fprintf(stderr, "citewalk: %s\n%s\n", options.error.c_str(), citewalk::kUsageHint);
      return citewalk::kExitUsage;
    case Command::kFetch:
    case Command::kRun:
    case Command::kCheck:
    case Command::kWalk:
    case Command::kExport:
      break;
  }
  const std::string& vector_error = citewalk::VectorSettingError();
  if (!vector_error.empty()) {
    std::fprintf(stderr, "citewalk: %s\n", vector_error.c_str());
    return citewalk::kExitFailed;
  }
  citewalk::SearchServerSetting server =
      citewalk::ResolveSearchServer(std::getenv(citewalk::kSearchServerVariable));
  if (!server.error.empty()) {
    std::fprintf(stderr, "citewalk: %s\n", server.error.c_str());
    return citewalk::kExitFailed;
  }
  if (options.command == Command::kFetch || options.command == Command::kWalk) {
    citewalk::FetchSettings settings;
    settings.pause_seconds = options.pause_seconds;
    citewalk::platform::Failure error = citewalk::ReadFetchVariables(
        [](const char* name) -> const char* { return std::getenv(name); }, &settings);
    if (!error.ok()) {
      std::fprintf(stderr, "citewalk: %s\n", error.message().c_str());
      return citewalk::kExitFailed;
    }
    citewalk::LazyHttpClient client;
    if (options.command == Command::kFetch) {
      return citewalk::RunFetch({options.fetch_folder, server.value, options.documents, settings},
                                client);
    }
    return citewalk::RunWalk(
        {options.walk_rounds, options.walk_from, options.documents, server.value, settings},
        client);
  }
  if (options.command == Command::kExport) {
    return citewalk::RunExport();
  }
  if (options.command == Command::kCheck) {
    return citewalk::RunCheck(options.check_pages, server.value);
  }
  std::unique_ptr<citewalk::platform::Console> console = citewalk::platform::OpenStandardConsole();
  int status = citewalk::BatchRun(*console, server.value).Execute();
  console->Restore();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return citewalk::platform::StatusAfterStreams(Main(argc, argv)); }

// The command line: what the user asked citewalk to do.
//
// Without options citewalk runs as always; arguments that do not begin with
// "-" are ignored. The options are --help (-h), --version, --check with an
// optional page count N (decimal digits) as the next argument, --fetch with
// its folder DIR as the next argument (one not beginning with "-"), and
// --pause with its seconds (digits, at most one ".", up to 3600) as the next
// argument, which goes with --fetch and may stand before or after it. Any
// other argument that begins with "-" is a usage error: `error` holds its
// one-line message and nothing else is done. --walk takes its round count R
// (1 to 999) as the next argument and --pause goes with it too, and so do
// --from PATENT and --no-documents (which also goes with --fetch); --export
// takes none. When several options are given, --help goes before --version
// and --version before --check, --fetch, --walk and --export, which go one
// at a time.
#ifndef CITEWALK_CLI_OPTIONS_H_
#define CITEWALK_CLI_OPTIONS_H_

#include <string>
#include <vector>

namespace citewalk {

enum class Command { kRun, kHelp, kVersion, kCheck, kFetch, kWalk, kExport, kUsageError };

struct Options {
  Command command = Command::kRun;
  // --check N: the page count; -1 when N is not given.
  long check_pages = -1;
  // --fetch DIR: the folder.
  std::string fetch_folder;
  // --pause SECONDS: the pause between requests, and its text as given
  // (empty when not given), which --walk passes on to its fetches.
  double pause_seconds = 1;
  std::string pause_text;
  // --walk R: the rounds, 1 or more; --from PATENT (empty: not given).
  int walk_rounds = 0;
  std::string walk_from;
  // False with --no-documents (--fetch, --walk).
  bool documents = true;
  // kUsageError: one line without the program name or a line break.
  std::string error;
};

Options ParseOptions(const std::vector<std::string>& arguments);

// The text --help prints, ending in a line break.
std::string HelpText();
// The text --version prints, ending in a line break.
std::string VersionText();
// The hint that follows a usage error on standard error.
inline constexpr const char* kUsageHint = "Try 'citewalk --help' for more information.";

}  // namespace citewalk

#endif  // CITEWALK_CLI_OPTIONS_H_

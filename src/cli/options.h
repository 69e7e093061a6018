// The command line: what the user asked citewalk to do.
//
// Without options citewalk runs as always; arguments that do not begin with
// "-" are ignored. The options are --help (-h), --version and --check with
// an optional page count N (decimal digits) as the next argument. Any other
// argument that begins with "-" is a usage error: `error` holds its one-line
// message and nothing else is done. When several options are given, --help
// goes before --version and --version before the rest.
// --walk R takes a round count R (1 to 999) and --pause SECONDS (a decimal
// number, 0 allowed, up to 3600), before or after it; --export takes none.
// --check, --walk and --export exclude one another, and --pause goes only
// with --walk.
#ifndef CITEWALK_CLI_OPTIONS_H_
#define CITEWALK_CLI_OPTIONS_H_

#include <string>
#include <vector>

namespace citewalk {

enum class Command { kRun, kHelp, kVersion, kCheck, kWalk, kExport, kUsageError };

struct Options {
  Command command = Command::kRun;
  // --check N: the page count; -1 when N is not given.
  long check_pages = -1;
  // --walk R: the rounds, 1 or more.
  int walk_rounds = 0;
  // --pause SECONDS as given (digits, at most one '.'); empty when not given.
  std::string pause;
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

// Exit status of a usage error.
inline constexpr int kUsageErrorStatus = 2;

}  // namespace citewalk

#endif  // CITEWALK_CLI_OPTIONS_H_

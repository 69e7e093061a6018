#include "cli/options.h"

#include <string>
#include <utility>

namespace citewalk {

namespace {

// A larger count would have a run write that many text pages.
constexpr long kMaxPages = 99999;

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The digits as a number; kMaxPages + 1 for any larger one.
long PageCount(const std::string& digits) {
  long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kMaxPages) return kMaxPages + 1;
  }
  return value;
}

Options UsageError(std::string message) {
  Options bad;
  bad.command = Command::kUsageError;
  bad.error = std::move(message);
  return bad;
}

// Every exit status of every form, a line or two each; a new status or form
// is one more entry.
struct ExitStatus {
  int status;
  const char* when;
};
constexpr ExitStatus kExitStatuses[] = {
    {0,
     "the run finished or was cancelled; --check found nothing to warn\n"
     "     about; --help, --version"},
    {1,
     "the run: a runtime error ended with \"Quit\"; --check: no copy could\n"
     "     be made, or it was cancelled; both: the setting is invalid; any:\n"
     "     standard output or standard error could not be written"},
    {2, "an unknown option; --check with N not in digits or above 99999"},
    {3, "--check has warnings"},
};

std::string ExitStatusText() {
  std::string text;
  for (const ExitStatus& entry : kExitStatuses) {
    text += "  " + std::to_string(entry.status) + "  " + entry.when + "\n";
  }
  return text;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  bool help = false, version = false, check = false;
  long pages = -1;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty() || argument[0] != '-') continue;  // ignored, as always
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--check") {
      check = true;
      if (i + 1 < arguments.size() && AllDigits(arguments[i + 1])) {
        pages = PageCount(arguments[++i]);
        if (pages > kMaxPages) {
          return UsageError("--check takes a page count up to " + std::to_string(kMaxPages));
        }
      } else if (i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                 arguments[i + 1][0] != '-') {
        return UsageError("--check takes a page count in digits, not '" + arguments[i + 1] + "'");
      }
    } else {
      return UsageError("unknown option '" + argument + "'");
    }
  }
  Options options;
  if (help) {
    options.command = Command::kHelp;
  } else if (version) {
    options.command = Command::kVersion;
  } else if (check) {
    options.command = Command::kCheck;
    options.check_pages = pages;
  }
  return options;
}

std::string VersionText() { return std::string("citewalk ") + CITEWALK_VERSION + "\n"; }

std::string HelpText() {
  return "Usage: citewalk\n"
         "       citewalk --check [N]\n"
         "       citewalk --help | --version\n"
         "\n"
         "Turns saved citation search pages into follow-up search URLs. Run it in\n"
         "the folder that holds the pages p1.htm, p2.htm, ... and list.txt; it asks\n"
         "how many pages there are and then runs without further questions.\n"
         "\n"
         "Options:\n"
         "  --check [N]  show what a run over pages 1..N would give (kinds, counts,\n"
         "               rows, URLs) and warn about surprises; writes nothing.\n"
         "               Without N: the highest n with p1.htm..pn.htm all present.\n"
         "               N is at most 99999.\n"
         "  --help, -h   show this text\n"
         "  --version    show the version\n"
         "Other arguments are ignored.\n"
         "\n"
         "Files (all in the current folder):\n"
         "  read:     p1.htm .. pN.htm (saved pages), list.txt (patent numbers,\n"
         "            lines ended by CR LF)\n"
         "  written:  p1.txt .. pN.txt, temp.dbf, citing.dbf, cited.dbf,\n"
         "            list0.txt, list2.txt (the finished URL list); data.dbf is\n"
         "            deleted at the end of a normal run\n"
         "\n"
         "Keys: Alt+C or Ctrl+Break (Ctrl+C) cancels. In an alert box: Enter or\n"
         "Space takes the current choice, a letter takes its choice, arrows and\n"
         "Tab move. Without a terminal, answers are read from standard input.\n"
         "\n"
         "Settings:\n"
         "  CITEWALK_SEARCH_SERVER  scheme and host put before every URL, e.g.\n"
         "                          https://search.example.org; unset or empty:\n"
         "                          " CITEWALK_DEFAULT_SEARCH_SERVER
         " (built in, CMake cache variable\n"
         "                          CITEWALK_DEFAULT_SEARCH_SERVER)\n"
         "  CITEWALK_VECTOR         portable, sse2 or avx2: the instructions the byte\n"
         "                          searches use (default: the best the processor has)\n"
         "  NO_COLOR                set and not empty: --check draws no colour\n"
         "\n"
         "Exit status:\n" +
         ExitStatusText();
}

}  // namespace citewalk

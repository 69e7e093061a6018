/*
 * Parses the command line into an Options value and builds the help and version texts.
 * ParseOptions first walks the arguments, noting flags and values in locals, then checks which
 * options go together, and last copies what the chosen command needs into Options. Any error
 * leaves at once through UsageError. The exit status part of the help is generated from
 * kStatusLines, while the rest is one long literal.
 */
#include "cli/options.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/exit_status.h"
#include "text/seconds.h"

namespace citewalk {

namespace {

// A larger count would have a run write that many text pages.
constexpr long kMaxPages = 99999;
// The longest pause between requests.
constexpr double kMaxPauseSeconds = 3600;
// A larger count of rounds is no walk anyone waits for.
constexpr long kMaxRounds = 999;

// False for an empty string, a sign or a space, so "-1" and "+5" are refused before PageCount sees
// them.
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
    // Leaving inside the loop keeps the value from overflowing however many digits follow: it is
    // at most 99999 before a step, so at most 999999 after it. "100000" and "5000000000" both give
    // 100000, and "007" gives 7.
    if (value > kMaxPages) return kMaxPages + 1;
  }
  return value;
}

// Starts from a fresh Options, so nothing gathered before the error reaches the caller; the other
// fields hold their defaults.
Options UsageError(std::string message) {
  Options bad;
  bad.command = Command::kUsageError;
  bad.error = std::move(message);
  return bad;
}

// Every exit status of every form, a line or two each; a new status or form
// is one more entry.
struct StatusLine {
  ExitStatus status;
  const char* when;
};
// Printed in this order. The five spaces after each inner line break line the text up with the
// first line, where two spaces, a one-digit status and two more spaces stand before it.
constexpr StatusLine kStatusLines[] = {
    {kExitComplete,
     "the run finished or was cancelled; --check found nothing to warn\n"
     "     about; --fetch fetched every page; --walk did its rounds or a\n"
     "     round wrote no URL; --export wrote its files; --help, --version"},
    {kExitFailed,
     "the run: a runtime error ended with \"Quit\"; --check: no copy could\n"
     "     be made, or it was cancelled; both: the setting is invalid; any:\n"
     "     standard output or standard error could not be written;\n"
     "     --fetch: no list2.txt, DIR cannot be made or written, a setting\n"
     "     is invalid; --walk: a round's run ended with an error report or did\n"
     "     not finish, or a fetch could not start; --export: no finished run,\n"
     "     a table cannot be read, a file cannot be written, or dot failed"},
    {kExitUsage,
     "an unknown option; --check with N not in digits or above 99999;\n"
     "     --fetch, --walk or --pause without a right argument"},
    {kExitWarnings, "--check has warnings\n     --export: its files are written, with warnings"},
    {kExitPagesMissing,
     "--fetch: pages are missing (each named on standard error); --walk:\n"
     "     a fetch left pages missing"},
    {kExitInterrupted, "--fetch or --walk was interrupted; run it again to go on"},
};

std::string ExitStatusText() {
  std::string text;
  for (const StatusLine& entry : kStatusLines) {
    text += "  " + std::to_string(static_cast<int>(entry.status)) + "  " + entry.when + "\n";
  }
  return text;
}

}  // namespace

// Combinations are checked after the loop, so the order of options does not matter: "--pause 2
// --fetch d" is as good as "--fetch d --pause 2". A bad argument returns from within the loop,
// however, so "--help --bogus" is a usage error although help was asked for. When an option with a
// value is repeated, the later value replaces the earlier one.
Options ParseOptions(const std::vector<std::string>& arguments) {
  bool help = false, version = false, check = false, fetch = false, pause = false;
  bool walk = false, exported = false, no_documents = false;
  // -1 means that no N was given; 0 cannot serve for that, because "--check 0" is accepted.
  long pages = -1;
  std::string from;
  int rounds = 0;
  std::string pause_text;
  std::string folder;
  double pause_seconds = 1;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Values that belong to an option are consumed by ++i in its branch and do not come through
    // here. A lone "-" is not skipped: it ends as an unknown option.
    if (argument.empty() || argument[0] != '-') continue;  // ignored, as always
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--check") {
      check = true;
      // N is optional, so the next argument decides. Digits are taken as N; other text not
      // beginning with "-" is refused, so that a mistyped count is not silently dropped; an
      // option, an empty argument or the end of the line leaves pages as it was. "--check 12"
      // gives 12, "--check 12a" an error.
      if (i + 1 < arguments.size() && AllDigits(arguments[i + 1])) {
        pages = PageCount(arguments[++i]);
        if (pages > kMaxPages) {
          return UsageError("--check takes a page count up to " + std::to_string(kMaxPages));
        }
      } else if (i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                 arguments[i + 1][0] != '-') {
        return UsageError("--check takes a page count in digits, not '" + arguments[i + 1] + "'");
      }
    } else if (argument == "--fetch") {
      // Refusing a leading "-" makes "--fetch --pause 1" report the missing folder instead of
      // fetching into one named "--pause". A folder with such a name can be given as "./-name".
      if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1][0] == '-') {
        return UsageError("--fetch takes the folder to fetch into");
      }
      fetch = true;
      folder = arguments[++i];
    } else if (argument == "--pause") {
      std::optional<double> seconds;
      if (i + 1 < arguments.size()) seconds = ParseSeconds(arguments[i + 1], kMaxPauseSeconds);
      // Empty both when no argument follows and when ParseSeconds refuses it, so one message
      // covers the two cases. The 3600 in it is written out by hand and has to follow
      // kMaxPauseSeconds.
      if (!seconds) {
        return UsageError("--pause takes seconds from 0 to 3600, like 1 or 0.5");
      }
      pause_text = arguments[++i];
      pause = true;
      pause_seconds = *seconds;
    } else if (argument == "--walk") {
      if (i + 1 >= arguments.size() || !AllDigits(arguments[i + 1])) {
        return UsageError("--walk takes a count of rounds in digits");
      }
      // PageCount's cap of 100000 lies above kMaxRounds, so a huge count still fails the range
      // test below. That test also keeps the cast to int within range. Raising kMaxRounds past
      // kMaxPages would break this.
      long count = PageCount(arguments[++i]);
      if (count < 1 || count > kMaxRounds) {
        return UsageError("--walk takes a count of rounds from 1 to " + std::to_string(kMaxRounds));
      }
      walk = true;
      rounds = static_cast<int>(count);
    } else if (argument == "--from") {
      // Since an empty value is refused, a non-empty `from` later doubles as the sign that --from
      // was given.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1][0] == '-') {
        return UsageError("--from takes the patent number to start from");
      }
      from = arguments[++i];
    } else if (argument == "--no-documents") {
      no_documents = true;
    } else if (argument == "--export") {
      exported = true;
    } else {
      return UsageError("unknown option '" + argument + "'");
    }
  }
  // With --help or --version the combinations do not matter: "--help --check --export" shows the
  // help.
  if (!help && !version) {
    // Has to stand before the general count, which would otherwise catch this pair with its
    // broader message.
    if (check && fetch) return UsageError("--check and --fetch do not go together");
    // Each flag counts as 0 or 1, so "--walk 2 --export" adds up to 2 and is refused.
    if (int(check) + int(fetch) + int(walk) + int(exported) > 1) {
      return UsageError("--check, --fetch, --walk and --export go one at a time");
    }
    // Tests the flag and not pause_seconds, whose default of 1 looks the same as "--pause 1".
    if (pause && !fetch && !walk) return UsageError("--pause goes with --fetch or --walk");
    if (!from.empty() && !walk) return UsageError("--from goes with --walk");
    if (no_documents && !fetch && !walk) {
      return UsageError("--no-documents goes with --fetch or --walk");
    }
  }
  Options options;
  // The order of this chain is what puts help before version and both before the rest. Past those
  // two, at most one flag is set; with none set, the command stays kRun.
  if (help) {
    options.command = Command::kHelp;
  } else if (version) {
    options.command = Command::kVersion;
  } else if (check) {
    options.command = Command::kCheck;
    options.check_pages = pages;
  } else if (fetch) {
    options.command = Command::kFetch;
    options.fetch_folder = folder;
    options.pause_seconds = pause_seconds;
    options.documents = !no_documents;
  } else if (walk) {
    options.command = Command::kWalk;
    options.walk_rounds = rounds;
    options.pause_seconds = pause_seconds;
    options.pause_text = pause_text;
    options.walk_from = from;
    options.documents = !no_documents;
  } else if (exported) {
    options.command = Command::kExport;
  }
  return options;
}

std::string VersionText() { return std::string("citewalk ") + CITEWALK_VERSION + "\n"; }

// Adjacent literals and the default server macro are joined at compile time, so that macro must
// expand to a string literal. The limits and defaults shown here are plain text: a change to
// kMaxPages, for example, needs the 99999 here and in kStatusLines changed as well.
std::string HelpText() {
  return "Usage: citewalk\n"
         "       citewalk --check [N]\n"
         "       citewalk --fetch DIR [--no-documents] [--pause SECONDS]\n"
         "       citewalk --walk R [--from PATENT] [--no-documents] [--pause SECONDS]\n"
         "       citewalk --export\n"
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
         "  --fetch DIR  fetch the documents that the URLs of list2.txt open (into\n"
         "               documents/) and the hit lists of the patents citing them,\n"
         "               every hit page, into the folder DIR as p1.htm .. pN.htm,\n"
         "               with DIR/list.txt and DIR/fetch.log; each patent once.\n"
         "               Run again, it fetches only what is missing.\n"
         "  --walk R     walk R generations of citing patents from this folder\n"
         "               (round 1; round k in round<k>): fetch and run each round\n"
         "               that has not run, each patent once; one line per round.\n"
         "               Started again, it resumes where it stopped.\n"
         "  --from PATENT  with --walk: round 1 is fetched: the hit list of the\n"
         "               patents citing PATENT\n"
         "  --no-documents  with --fetch or --walk: ask for hit lists directly,\n"
         "               without the citing patents' documents (fewer requests)\n"
         "  --pause SECONDS  with --fetch or --walk: wait between requests\n"
         "               (default 1; 0.5 and 0 allowed)\n"
         "  --export     write walk.csv (every round's citation rows), patents.csv\n"
         "               (each patent with a document), walk.dot (the citation\n"
         "               graph) and, with Graphviz's dot on the PATH, walk.svg\n"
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
         "  CITEWALK_FETCH_RETRIES  --fetch: tries after the first (default 4)\n"
         "  CITEWALK_FETCH_BACKOFF  --fetch: first wait before a retry, doubled\n"
         "                          for each further one (seconds, default 2)\n"
         "  CITEWALK_FETCH_TIMEOUT  --fetch: seconds to connect and without a byte\n"
         "                          received (default 30 and 60)\n"
         "  CITEWALK_FETCH_MAX_HIT_PAGES   --fetch: hit pages of one search at most\n"
         "                          (default 200)\n"
         "  CITEWALK_FETCH_MAX_PAGE_BYTES  --fetch: the largest page taken (default\n"
         "                          16777216)\n"
         "\n"
         "Exit status:\n" +
         ExitStatusText();
}

}  // namespace citewalk

// The console as a user meets it: the citewalk binary on a pseudo-terminal,
// and the alert box on a terminal and on a pipe. The binary on a pipe is
// in pipe_prompt_test.cc.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/alert_layout.h"
#include "platform/console.h"
#include "platform/pty_session.h"
#include "platform/terminal_posix.h"
#include "runtime/alert_box.h"
#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

const std::string kPrompt = "\r\n How many patents are to be processed? ";
const std::string kCancelAtPrompt =
    "\r\nCancelled at: __ACCEPT (0)\r\nCITEWALK (4) in citewalk\r\n";

bool EndedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

size_t FilesIn(const ScratchDir& dir) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++count;
  }
  return count;
}

// A step the user takes at the prompt: bytes typed, then a pause.
struct Typing {
  std::string bytes;
  int pause_ms = 0;
};

struct PromptCase {
  const char* name;
  int columns;
  std::vector<Typing> typing;
  std::string echo;  // everything the terminal shows after the prompt
};

TEST(TerminalPromptTest, EchoOfTheCountPromptThenAltC) {
  const std::string zeros(255, '0');
  const PromptCase cases[] = {
      {"digits", 80, {{"12"}}, "12"},
      {"rub-outs", 80, {{"abc\x7f\x08"}, {"x\x1b[D"}}, "abc\b \b\b \bx\b \b"},
      {"rub-out of nothing", 80, {{"\x7f\x1b[D"}}, ""},
      {"Esc, Tab, Up and F2 change nothing",
       80,
       {{"5"}, {"\x1b", 150}, {"\t\x1b[A\x1bOQ\x1b[12~"}},
       "5"},
      {"256 keys keep 255", 80, {{zeros + "0"}}, zeros},
      // With 20 columns the prompt ends in column 19 of its second row.
      {"rub-out of a full line", 20, {{"x\x7f"}}, "x\x1b[20G \x1b[20G"},
      {"rub-out across a line start", 20, {{"xy\x7f\x7f"}}, "xy\b \b\x1b[A\x1b[20G \x1b[20G"},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir run_dir;
    ScratchDir error_dir;
    PtySession session(c.columns, 24, error_dir.PathOf("err"));
    struct termios before = session.Modes();
    session.StartBinary(run_dir.path());
    ASSERT_TRUE(session.WaitFor(kPrompt));
    EXPECT_EQ(session.output().find(kPrompt), 0u);  // the prompt starts a new line
    for (const Typing& typing : c.typing) {
      session.Send(typing.bytes);
      if (typing.pause_ms > 0) Pause(typing.pause_ms);
    }
    session.Settle(100);
    session.Send(
        "\x1b"
        "c");
    int status = session.Finish();
    EXPECT_TRUE(EndedWith(status, 0)) << status;
    EXPECT_EQ(session.output(), kPrompt + c.echo);
    EXPECT_EQ(session.ErrorOutput(), kCancelAtPrompt);
    EXPECT_TRUE(SameModes(before, session.Modes()));
    EXPECT_EQ(FilesIn(run_dir), 0u);
  }
}

TEST(TerminalPromptTest, CtrlCAndSignalsCancelAtThePrompt) {
  struct Case {
    const char* name;
    const char* keys;
    int signal_number;
  } cases[] = {
      {"Ctrl+C", "7\x03", 0},
      {"SIGINT", "7", SIGINT},
      {"SIGTERM", "7", SIGTERM},
      {"SIGHUP", "", SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir run_dir;
    ScratchDir error_dir;
    PtySession session(80, 24, error_dir.PathOf("err"));
    struct termios before = session.Modes();
    session.StartBinary(run_dir.path());
    ASSERT_TRUE(session.WaitFor(kPrompt));
    session.Send(c.keys);
    session.Settle(50);
    if (c.signal_number != 0) session.Signal(c.signal_number);
    int status = session.Finish();
    EXPECT_TRUE(EndedWith(status, 0)) << status;
    EXPECT_EQ(session.ErrorOutput(), kCancelAtPrompt);
    EXPECT_TRUE(SameModes(before, session.Modes()));
  }
}

// The alert box as the default error handler shows it, in a child on the
// terminal; the child's exit status is the choice taken.
const std::vector<std::string> kLines = {"Error DBFNTX/1001  Open error: data.dbf",
                                         "(DOS Error 32)"};
const std::vector<std::string> kChoices = {"Quit", "Retry", "Default"};

int ShowAlertBox() {
  std::unique_ptr<platform::Console> console = platform::OpenStandardConsole();
  console->Write("before");
  int taken = RunAlertBox(*console, kLines, kChoices);
  console->Write("after");
  console->Restore();
  return taken;
}

TEST(TerminalAlertTest, ChoiceByClickAfterMovesAndEscScreenComesBack) {
  ScratchDir error_dir;
  PtySession session(80, 24, error_dir.PathOf("err"));
  struct termios before = session.Modes();
  session.Start(ShowAlertBox);
  ASSERT_TRUE(session.WaitFor(" Default "));
  size_t shown = session.output().size();
  EXPECT_EQ(session.output().find("before\x1b[?1049h\x1b[?1000h\x1b[?1006h"), 0u);

  session.Send("\t");  // Retry becomes current: drawn in the choice colours
  ASSERT_TRUE(session.WaitFor("\x1b[0;1;37;97;44m Retry ", shown));
  shown = session.output().size();
  session.Send("\x1b");  // Esc: the box again with Quit current
  ASSERT_TRUE(session.WaitFor("\x1b[0;1;37;97;44m Quit ", shown));
  session.Send("\x03");  // a cancel key is ignored while the box waits
  session.Settle(100);

  platform::AlertLayout layout =
      platform::LayOutAlert(platform::AlertView{kLines, kChoices}, 80, 24);
  const platform::Console::ChoiceSpot& spot = layout.spots[2];
  session.Send("\x1b[<0;" + std::to_string(spot.first_column + 2) + ";" + std::to_string(spot.row) +
               "M");
  int status = session.Finish();
  EXPECT_TRUE(EndedWith(status, 2)) << status;
  std::string leave = platform::terminal::kLeaveAlertScreen;
  EXPECT_EQ(session.output().substr(session.output().size() - leave.size() - 5), leave + "after");
  EXPECT_TRUE(SameModes(before, session.Modes()));
}

TEST(TerminalAlertTest, KeysTakeTheChoiceOnATerminal) {
  struct Case {
    const char* keys;
    int taken;
  } cases[] = {{"\r", 0}, {"\x1b[C ", 1}, {"\x1b[Z\r", 2}, {"r", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir error_dir;
    PtySession session(80, 24, error_dir.PathOf("err"));
    session.Start(ShowAlertBox);
    ASSERT_TRUE(session.WaitFor(" Default "));
    session.Send(c.keys);
    EXPECT_TRUE(EndedWith(session.Finish(), c.taken));
  }
}

// A run that meets a runtime error (temp.dbf cannot be created where a
// directory has its name): the box on the terminal, then the report.
TEST(TerminalAlertTest, QuitOrAnEndRequestAtTheBoxOfARun) {
  struct Case {
    const char* name;
    const char* keys;
    int signal_number;
  } cases[] = {{"q", "q", 0}, {"SIGTERM", "", SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir run_dir;
    ScratchDir error_dir;
    std::filesystem::create_directory(run_dir.PathOf("temp.dbf"));
    PtySession session(80, 24, error_dir.PathOf("err"));
    struct termios before = session.Modes();
    session.StartBinary(run_dir.path());
    ASSERT_TRUE(session.WaitFor(kPrompt));
    session.Send("0\r");
    ASSERT_TRUE(session.WaitFor(" Quit "));
    session.Send(c.keys);
    if (c.signal_number != 0) session.Signal(c.signal_number);
    EXPECT_TRUE(EndedWith(session.Finish(), 1));
    std::string leave = platform::terminal::kLeaveAlertScreen;
    EXPECT_EQ(session.output().size() - session.output().find(leave), leave.size());
    std::string report = session.ErrorOutput();
    EXPECT_EQ(report.rfind("\r\nError ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nCalled from CITEWALK("), std::string::npos) << report;
    EXPECT_TRUE(SameModes(before, session.Modes()));
  }
}

// With standard error on the terminal too, each report ends at the start of
// a line, so that the shell's prompt stands on a line of its own.
TEST(TerminalAlertTest, ReportsOnTheTerminalEndTheirLine) {
  struct Case {
    const char* name;
    const char* keys;
    int status;
    std::string ending;
  } cases[] = {
      {"error report", "0\rq", 1, "Called from CITEWALK(39)  \r\n"},
      {"cancel report", "7\x03", 0, "CITEWALK (4) in citewalk\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir run_dir;
    std::filesystem::create_directory(run_dir.PathOf("temp.dbf"));
    PtySession session(80, 24, "");
    session.StartBinary(run_dir.path());
    ASSERT_TRUE(session.WaitFor(kPrompt));
    session.Send(c.keys);
    EXPECT_TRUE(EndedWith(session.Finish(), c.status));
    const std::string& screen = session.output();
    ASSERT_GE(screen.size(), c.ending.size()) << screen;
    EXPECT_EQ(screen.substr(screen.size() - c.ending.size()), c.ending) << screen;
    EXPECT_NE(screen.substr(screen.size() - 4), "\r\n\r\n");
  }
}

TEST(TerminalAlertTest, ACrashLeavesTheTerminalAsFound) {
  ScratchDir error_dir;
  PtySession session(80, 24, error_dir.PathOf("err"));
  struct termios before = session.Modes();
  session.Start([] {
    std::unique_ptr<platform::Console> console = platform::OpenStandardConsole();
    console->DrawAlert(platform::AlertView{kLines, kChoices});
    std::abort();
    return 0;
  });
  int status = session.Finish();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  std::string leave = platform::terminal::kLeaveAlertScreen;
  EXPECT_NE(session.output().find(leave), std::string::npos);
  EXPECT_TRUE(SameModes(before, session.Modes()));
}

// Pipe mode in a child whose standard input is `input` and whose standard
// error is kept; the child's exit status is what `body` returns.
struct PipeRun {
  int status = -1;
  std::string err;
};

PipeRun RunOnPipe(const std::string& input, int (*body)()) {
  ScratchDir dir;
  dir.Write("in", input);
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open(dir.PathOf("in").c_str(), O_RDONLY);
    int err = ::open(dir.PathOf("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || err < 0 || out < 0) ::_exit(120);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::_exit(body());
  }
  PipeRun run;
  ::waitpid(child, &run.status, 0);
  run.err = dir.Read("err").value_or("");
  return run;
}

// Exit status: 10 * choice + 1 when the next key read is the end of input.
int AlertThenNextKey() {
  std::unique_ptr<platform::Console> console = platform::OpenStandardConsole();
  int taken = RunAlertBox(*console, kLines, kChoices);
  bool ended = console->ReadKey().kind == platform::KeyKind::kEndOfInput;
  console->Restore();
  return taken * 10 + (ended ? 1 : 0);
}

TEST(PipeAlertTest, TextOnStandardErrorAndChoicesFromInput) {
  const std::string box =
      "\r\nError DBFNTX/1001  Open error: data.dbf\r\n(DOS Error 32)\r\n[Quit] [Retry] [Default]";
  struct Case {
    const char* name;
    std::string input;
    int status;
    std::string err;
  } cases[] = {
      {"Enter", "\r", 1, box},
      {"the LF of a CR LF is not a key", "\t\r\n", 11, box},
      {"Esc shows it again", "\t\x1b\r", 1, box + box},
      {"letter", "d", 21, box},
      {"cancel keys ignored",
       "\x03\x1b"
       "cR",
       11, box},
      {"end of input takes Quit", "\t", 1, box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipeRun run = RunOnPipe(c.input, AlertThenNextKey);
    EXPECT_TRUE(EndedWith(run.status, c.status)) << run.status;
    EXPECT_EQ(run.err, c.err);
  }
}

// Exit status: 1 when PollCancel saw the queued Alt+C, plus 10 when the
// keys read next are "ab" and then the end of input.
int PollThenRead() {
  std::unique_ptr<platform::Console> console = platform::OpenStandardConsole();
  bool cancelled = console->PollCancel();
  bool again = console->PollCancel();
  std::string rest;
  for (platform::Key key = console->ReadKey(); key.kind == platform::KeyKind::kPrintable;
       key = console->ReadKey()) {
    rest.push_back(static_cast<char>(key.byte));
  }
  console->Restore();
  return (cancelled && !again ? 1 : 0) + (rest == "ab" ? 10 : 0);
}

TEST(PipeAlertTest, CancelCheckKeepsOtherKeysQueuedInOrder) {
  PipeRun run = RunOnPipe(
      "a\x1b"
      "cb",
      PollThenRead);
  EXPECT_TRUE(EndedWith(run.status, 11)) << run.status;
}

}  // namespace
}  // namespace citewalk::testing

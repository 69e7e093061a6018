// Standard output of the console when it is not a terminal: collected and
// written in large pieces, yet in order with standard error and complete at
// every way the console ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/console.h"
#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

// Runs `body` in a child whose standard output and standard error are the
// same file and whose standard input is `input`; returns that file.
std::string RunWithSharedOutput(const std::string& input, void (*body)()) {
  ScratchDir dir;
  dir.Write("in", input);
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open(dir.PathOf("in").c_str(), O_RDONLY);
    int out = ::open(dir.PathOf("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (in < 0 || out < 0) ::_exit(120);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return dir.Read("out").value_or("");
}

void OutputErrorOutput() {
  std::unique_ptr<platform::Console> console = platform::OpenStandardConsole();
  console->Write("out1 ");
  console->WriteError("err1 ");
  console->Write("out2 ");
  console->Write("out3 ");
  console->WriteError("err2 ");
  console->Write("out4");
  console->Restore();
}

void OutputThenKeyThenOutput() {
  std::unique_ptr<platform::Console> console = platform::OpenStandardConsole();
  console->Write("prompt ");
  platform::Key key = console->ReadKey();
  console->Write(key.kind == platform::KeyKind::kPrintable ? "key " : "nokey ");
  console->Write(std::string(200000, 'b'));
  for (int i = 0; i < 3000; ++i) console->Write("cd");
  // No Restore(): the console goes away with the pointer.
}

TEST(ConsoleOutputTest, StandardErrorKeepsItsPlaceAmongOutput) {
  EXPECT_EQ(RunWithSharedOutput("", OutputErrorOutput), "out1 err1 out2 out3 err2 out4");
}

TEST(ConsoleOutputTest, LargeOutputIsCompleteAndInOrder) {
  std::string expected = "prompt key " + std::string(200000, 'b');
  for (int i = 0; i < 3000; ++i) expected += "cd";
  EXPECT_EQ(RunWithSharedOutput("7", OutputThenKeyThenOutput), expected);
}

// A real run whose list0.txt cannot be created (a directory holds the name),
// with standard output and standard error on one file: the prompt, the alert
// text and then the URL, in the order they happened.
TEST(ConsoleOutputTest, RealRunKeepsPromptAlertAndUrlInOrder) {
  ScratchDir dir;
  dir.Write("list.txt", "");
  dir.Write("p1.htm",
            "<TITLE>Single Document</TITLE>\n"
            "<BASE HREF=\"/x?d=PTXT&S1=REF/4567890\">\n");
  std::filesystem::create_directory(dir.PathOf("list0.txt"));
  std::string command = "cd '" + dir.path() +
                        "' && printf '1\\rd' | CITEWALK_SEARCH_SERVER=" + "http://search.test '" +
                        CitewalkBinaryPath() + "' >both 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string out = dir.Read("both").value_or("");
  size_t prompt = out.find("How many patents");
  size_t alert = out.find("Create error");
  size_t url = out.find("http://search.test/");
  ASSERT_NE(prompt, std::string::npos) << out;
  ASSERT_NE(alert, std::string::npos) << out;
  ASSERT_NE(url, std::string::npos) << out;
  EXPECT_LT(prompt, alert);
  EXPECT_LT(alert, url);
}

}  // namespace
}  // namespace citewalk::testing

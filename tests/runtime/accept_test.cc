/*
 * Feeds scripted key presses to Accept and checks the answer, the cancelled flag and the exact
 * text written to the console. Each case is a list of Press steps that Script queues before Accept
 * runs, so the dialogue needs no real terminal. EchoingConsole makes the echo show up in the
 * output; the plain ScriptedConsole covers the silent case, where rub-outs still edit the answer
 * but nothing beyond the prompt is written.
 */
#include "runtime/accept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted_console.h"

namespace citewalk {
namespace {

using platform::KeyKind;

// Holds no line break; the expected output has "\r\n" in front of it, which Accept writes itself.
constexpr const char* kPrompt = " How many patents are to be processed? ";

// A scripted console that claims a terminal, so the dialogue echoes; the
// rub-out echo shows as "<BS>".
class EchoingConsole : public platform::ScriptedConsole {
 public:
  bool interactive() const override { return true; }
  void EchoBackspace() override { Write("<BS>"); }
};

// A step of a script: text typed as printable keys, or one other key.
struct Press {
  std::string text;
  KeyKind kind = KeyKind::kPrintable;
};
Press Type(std::string text) { return Press{std::move(text), KeyKind::kPrintable}; }
Press Hit(KeyKind kind) { return Press{"", kind}; }

// The text of a press that is not printable is ignored. No end marker is added, so a script
// without Enter, such as Type("7"), runs Accept into the end of input.
void Script(platform::ScriptedConsole& console, const std::vector<Press>& presses) {
  for (const Press& press : presses) {
    if (press.kind == KeyKind::kPrintable) {
      console.TypeText(press.text);
    } else {
      console.PressKey(press.kind);
    }
  }
}

// In the 256-key case, 255 a's fill the answer, the b is dropped without an echo, and the rub-out
// then removes an a: 254 remain, with one rub-out mark.
TEST(AcceptTest, KeysMakeTheAnswerAndTheEcho) {
  const std::string many(255, 'a');
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::string answer;
    std::string echo;
    bool cancelled;
  } cases[] = {
      {"digits", {Type("12"), Hit(KeyKind::kEnter)}, "12", "12", false},
      {"blanks kept", {Type("  7 "), Hit(KeyKind::kEnter)}, "  7 ", "  7 ", false},
      {"two rub-outs",
       {Type("abc"), Hit(KeyKind::kBackspace), Hit(KeyKind::kBackspace), Hit(KeyKind::kEnter)},
       "a",
       "abc<BS><BS>",
       false},
      {"left rubs out",
       {Type("ab"), Hit(KeyKind::kLeft), Hit(KeyKind::kEnter)},
       "a",
       "ab<BS>",
       false},
      {"rub-out of nothing",
       {Hit(KeyKind::kBackspace), Hit(KeyKind::kLeft), Type("x"), Hit(KeyKind::kEnter)},
       "x",
       "x",
       false},
      {"other keys change nothing",
       {Type("5"), Hit(KeyKind::kEsc), Hit(KeyKind::kTab), Hit(KeyKind::kUp),
        Hit(KeyKind::kFunction), Hit(KeyKind::kDown), Hit(KeyKind::kRight), Hit(KeyKind::kShiftTab),
        Hit(KeyKind::kMouseClick), Hit(KeyKind::kIgnored), Hit(KeyKind::kEnter)},
       "5",
       "5",
       false},
      {"end of input ends the answer", {Type("7")}, "7", "7", false},
      {"256th key neither kept nor echoed",
       {Type(many + "b"), Hit(KeyKind::kBackspace), Hit(KeyKind::kEnter)},
       many.substr(1),
       many + "<BS>",
       false},
      {"Alt+C", {Type("3"), Hit(KeyKind::kAltC), Hit(KeyKind::kEnter)}, "3", "3", true},
      {"Ctrl+Break", {Hit(KeyKind::kCtrlBreak)}, "", "", true},
      {"end requested", {Type("3"), Hit(KeyKind::kTerminate)}, "3", "3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EchoingConsole console;
    Script(console, c.presses);
    AcceptResult result = Accept(console, kPrompt);
    EXPECT_EQ(result.cancelled, c.cancelled);
    // After a cancel only the flag and the output count; the answer column of those rows is not
    // compared.
    if (!c.cancelled) {
      EXPECT_EQ(result.answer, c.answer);
    }
    EXPECT_EQ(console.out(), std::string("\r\n") + kPrompt + c.echo);
    EXPECT_EQ(console.err(), "");
  }
}

TEST(AcceptTest, NoEchoWithoutATerminalAndLaterKeysStayQueued) {
  platform::ScriptedConsole console;
  Script(console, {Type("4x"), Hit(KeyKind::kBackspace), Hit(KeyKind::kEnter), Type("q")});
  AcceptResult result = Accept(console, kPrompt);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.answer, "4");
  EXPECT_EQ(console.out(), std::string("\r\n") + kPrompt);
  // Accept has to stop reading at Enter: had it read ahead, this q would be gone.
  platform::Key next = console.ReadKey();
  EXPECT_EQ(next.kind, KeyKind::kPrintable);
  EXPECT_EQ(next.byte, 'q');
}

}  // namespace
}  // namespace citewalk

/*
 * Runs RunAlertBox against a scripted console and checks which choice it returns and how it draws
 * on the way. Each test queues its keys in a BoxConsole before the call, since the box reads from
 * that queue until a key takes a choice. The first test goes through one key script per case and
 * looks at the returned index; the second looks at the drawings the console recorded.
 */
#include "runtime/alert_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted_console.h"

namespace citewalk {
namespace {

using platform::Key;
using platform::KeyKind;

// A terminal console that hands out the scripted keys (then the end of
// input), records every drawing of the box, and places the choices at
// columns 10, 20, 30 of row 5.
class BoxConsole : public platform::ScriptedConsole {
 public:
  explicit BoxConsole(const std::vector<Key>& keys) {
    // Must come before the box runs, which needs a terminal to draw on.
    SetTerminal(true, true, false);
    for (const Key& key : keys) Press(key);
  }
};

Key K(KeyKind kind) { return Key{kind}; }
// Also serves for the Space key, which the scripts queue as the printable byte ' '.
Key Letter(char c) { return Key{KeyKind::kPrintable, static_cast<unsigned char>(c)}; }
// The 0 fills the byte slot, so that column and row land in the members after it.
Key Click(int column, int row) { return Key{KeyKind::kMouseClick, 0, column, row}; }

const std::vector<std::string> kAll = {"Quit", "Retry", "Default"};
const std::vector<std::string> kQuitOnly = {"Quit"};

TEST(AlertBoxTest, KeysTakeChoices) {
  struct Case {
    const char* name;
    std::vector<std::string> choices;
    std::vector<Key> keys;
    // Index into `choices`. For example, Right, Right, Shift+Tab goes 0, 1, 2, 1, and Enter then
    // takes 1. Of the clicks beside the choices, column 17 lies past "Retry"'s left neighbour,
    // (20, 4) is a row too high, and (35, 5) falls within "Default", which starts at column 30.
    int taken;
  } cases[] = {
      {"Enter takes the first", kAll, {K(KeyKind::kEnter)}, 0},
      {"Space takes the current", kAll, {K(KeyKind::kRight), Letter(' ')}, 1},
      {"Right and Tab move on",
       kAll,
       {K(KeyKind::kRight), K(KeyKind::kTab), K(KeyKind::kEnter)},
       2},
      {"after the last comes the first",
       kAll,
       {K(KeyKind::kTab), K(KeyKind::kTab), K(KeyKind::kTab), K(KeyKind::kEnter)},
       0},
      {"Left from the first is the last", kAll, {K(KeyKind::kLeft), K(KeyKind::kEnter)}, 2},
      {"Shift+Tab moves back",
       kAll,
       {K(KeyKind::kRight), K(KeyKind::kRight), K(KeyKind::kShiftTab), K(KeyKind::kEnter)},
       1},
      {"letter, any case", kAll, {Letter('d')}, 2},
      {"letter R", kAll, {Letter('R')}, 1},
      {"no such letter", kAll, {Letter('x'), Letter('q')}, 0},
      {"Esc makes the first current again",
       kAll,
       {K(KeyKind::kRight), K(KeyKind::kEsc), K(KeyKind::kEnter)},
       0},
      {"cancel keys and others do nothing",
       kAll,
       {K(KeyKind::kRight), K(KeyKind::kAltC), K(KeyKind::kCtrlBreak), K(KeyKind::kUp),
        K(KeyKind::kFunction), K(KeyKind::kBackspace), K(KeyKind::kEnter)},
       1},
      {"click on a choice", kAll, {Click(21, 5)}, 1},
      {"click beside the choices", kAll, {Click(17, 5), Click(20, 4), Click(35, 5)}, 2},
      {"end of input takes Quit", kAll, {K(KeyKind::kRight)}, 0},
      {"end of the run takes Quit", kAll, {K(KeyKind::kRight), K(KeyKind::kTerminate)}, 0},
      {"Quit alone: Enter", kQuitOnly, {K(KeyKind::kEnter)}, 0},
      {"Quit alone: Space", kQuitOnly, {K(KeyKind::kTab), Letter(' ')}, 0},
      {"Quit alone: q", kQuitOnly, {Letter('q')}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxConsole console(c.keys);
    EXPECT_EQ(RunAlertBox(console, {"Error BASE/1001"}, c.choices), c.taken);
    // However the box ends, by key, click or end of input, it is erased exactly once.
    EXPECT_EQ(console.erased(), 1);
  }
}

TEST(AlertBoxTest, DrawsAfreshOnlyAtTheStartAndAfterEsc) {
  BoxConsole console({K(KeyKind::kRight), K(KeyKind::kEsc), K(KeyKind::kTab), Letter(' ')});
  EXPECT_EQ(RunAlertBox(console, {"Error BASE/1001", "(DOS Error 5)"}, kAll), 1);
  // One drawing at the start and one each after Right, Esc and Tab; the closing Space takes the
  // choice without another. The loop below indexes four entries, so a wrong count has to stop the
  // test here.
  ASSERT_EQ(console.alerts().size(), 4u);
  struct Drawn {
    int current;
    bool fresh;
  } expected[] = {{0, true}, {1, false}, {0, true}, {1, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(console.alerts()[i].current, expected[i].current) << i;
    EXPECT_EQ(console.alerts()[i].fresh, expected[i].fresh) << i;
    EXPECT_EQ(console.alerts()[i].lines.size(), 2u);
    EXPECT_EQ(console.alerts()[i].choices, kAll);
  }
}

}  // namespace
}  // namespace citewalk

/*
 * Checks how an alert is laid out as text before it is drawn: BreakAtBlanks() splits a message
 * line to a width, and LayOutAlert() builds the framed rows, their place on the screen and the
 * spots of the choices. Screen positions count from 1 and row strings from 0, so the tests
 * subtract layout.left before they look into a row.
 */
#include "platform/alert_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citewalk::platform {
namespace {

// The blanks at a break are dropped, both of them in "1001  Open". At width 20 "Open error:
// data.dbf" just fits; at 19 it breaks once more. A word longer than the width is cut hard.
// Leading blanks are no place to break, as that would give an empty piece, yet an empty line still
// gives one piece so that it keeps its row.
TEST(BreakAtBlanksTest, BreaksAtTheLastBlankThatFits) {
  struct Case {
    const char* line;
    size_t width;
    std::vector<std::string> pieces;
  } cases[] = {
      {"Error DBFNTX/1001  Open error: data.dbf", 60, {"Error DBFNTX/1001  Open error: data.dbf"}},
      {"Error DBFNTX/1001  Open error: data.dbf",
       20,
       {"Error DBFNTX/1001", "Open error: data.dbf"}},
      {"Error DBFNTX/1001  Open error: data.dbf",
       19,
       {"Error DBFNTX/1001", "Open error:", "data.dbf"}},
      {"abcd efgh", 4, {"abcd", "efgh"}},  // a blank right after a full piece
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"  ab", 3, {"  a", "b"}},
      {"", 10, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BreakAtBlanks(c.line, c.width), c.pieces) << c.line << " / " << c.width;
  }
}

TEST(LayOutAlertTest, CentredFramedBoxWithTheChoicesOnItsLastRow) {
  AlertView view{{"Error DBFNTX/1001  Open error: data.dbf", "(DOS Error 32)"},
                 {"Quit", "Retry", "Default"}};
  AlertLayout layout = LayOutAlert(view, 80, 24);

  ASSERT_EQ(layout.rows.size(), 7u);
  size_t width = layout.rows[0].size();
  for (const std::string& row : layout.rows) EXPECT_EQ(row.size(), width);
  EXPECT_EQ(layout.rows.front(), "+" + std::string(width - 2, '-') + "+");
  EXPECT_EQ(layout.rows.back(), layout.rows.front());
  EXPECT_NE(layout.rows[2].find("Error DBFNTX/1001  Open error: data.dbf"), std::string::npos);
  EXPECT_NE(layout.rows[3].find("(DOS Error 32)"), std::string::npos);
  EXPECT_EQ(layout.left, static_cast<int>(80 - width) / 2 + 1);
  EXPECT_EQ(layout.top, (24 - 7) / 2 + 1);

  // Each spot shows its choice between two blanks where the row holds it.
  const std::string& choice_row = layout.rows[5];
  ASSERT_EQ(layout.spots.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Console::ChoiceSpot& spot = layout.spots[i];
    EXPECT_EQ(spot.row, layout.top + 5);
    EXPECT_EQ(layout.spot_texts[i], " " + view.choices[i] + " ");
    EXPECT_EQ(choice_row.substr(static_cast<size_t>(spot.first_column - layout.left),
                                layout.spot_texts[i].size()),
              layout.spot_texts[i]);
    // last_column is inclusive: " Quit " covers 6 columns, so last minus first is 5.
    EXPECT_EQ(spot.last_column - spot.first_column + 1,
              static_cast<int>(layout.spot_texts[i].size()));
  }
}

TEST(LayOutAlertTest, NarrowAndLowScreensKeepTheBoxOnTheScreen) {
  // The 200 letters need at least seven rows of 30, more than 8 lines can hold with the frame and
  // the choices. The ESC would start a clear-screen sequence on a terminal; a "?" in its place
  // keeps the column count.
  AlertView view{{"a\x1b[2Jb", std::string(200, 'x')}, {"Quit"}};
  AlertLayout layout = LayOutAlert(view, 30, 8);
  EXPECT_EQ(layout.rows.size(), 8u);  // message rows dropped to fit
  for (const std::string& row : layout.rows) {
    EXPECT_LE(row.size(), 30u);
    EXPECT_EQ(row.find('\x1b'), std::string::npos);
  }
  EXPECT_NE(layout.rows[2].find("a?[2Jb"), std::string::npos);
  EXPECT_GE(layout.left, 1);
  EXPECT_EQ(layout.top, 1);
}

}  // namespace
}  // namespace citewalk::platform

// Where the alert box stands on a screen and what each of its rows holds.
//
// The box is framed and centred. Inside the frame come a blank row, the
// message rows (each line broken at blanks into rows of at most 60 bytes or
// what the screen allows, a word longer than that cut), a blank row and the
// row of choices, each choice written as its name between two blanks with
// two blanks between choices. Message and choices are centred. Control
// bytes in the texts are shown as "?". When the screen is too low, message
// rows are dropped from the end. Any console can draw it: the rows in the box
// colours, then the current choice's spot in the choice colours.
#ifndef CITEWALK_PLATFORM_ALERT_LAYOUT_H_
#define CITEWALK_PLATFORM_ALERT_LAYOUT_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace citewalk::platform {

struct AlertLayout {
  int top = 1;                    // screen row of the upper frame, 1-based
  int left = 1;                   // screen column of the left frame, 1-based
  std::vector<std::string> rows;  // the box rows, frame included, all equally wide
  // Screen spot of each choice, its two blanks included.
  std::vector<Console::ChoiceSpot> spots;
  std::vector<std::string> spot_texts;  // what each spot shows, " Quit "
};

AlertLayout LayOutAlert(const AlertView& view, int screen_columns, int screen_rows);

// The box as plain text, for a console without a screen: CR LF before each
// message line, then CR LF and the choices in brackets separated by blanks.
std::string AlertAsText(const AlertView& view);

// Breaks `line` at blanks into pieces of at most `width` bytes; the blanks
// at a break are dropped. An empty line gives one empty piece.
std::vector<std::string> BreakAtBlanks(std::string_view line, size_t width);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_ALERT_LAYOUT_H_

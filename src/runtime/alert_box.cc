#include "runtime/alert_box.h"

namespace citewalk {

namespace {

char LowerCase(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
  return static_cast<char>(byte);
}

// The first choice whose first letter is `byte`, letter case ignored; -1.
int ChoiceByLetter(const std::vector<std::string>& choices, unsigned char byte) {
  for (size_t i = 0; i < choices.size(); ++i) {
    if (!choices[i].empty() &&
        LowerCase(static_cast<unsigned char>(choices[i][0])) == LowerCase(byte)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool IsLetter(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// The choice whose spot holds the screen position of a click; -1.
int ChoiceAt(const std::vector<platform::Console::ChoiceSpot>& spots, int column, int row) {
  for (size_t i = 0; i < spots.size(); ++i) {
    if (spots[i].row == row && column >= spots[i].first_column && column <= spots[i].last_column) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

int RunAlertBox(platform::Console& console, const std::vector<std::string>& lines,
                const std::vector<std::string>& choices) {
  using platform::KeyKind;
  constexpr int kQuit = 0;
  if (choices.empty()) return kQuit;
  const int count = static_cast<int>(choices.size());

  platform::AlertView view{lines, choices, 0, true};
  std::vector<platform::Console::ChoiceSpot> spots = console.DrawAlert(view);
  int taken = -1;
  bool first_key = true;
  while (taken < 0) {
    platform::Key key = console.ReadKey();
    // From a script, a choice letter and the line end directly after it are
    // one answer. A box ends at its letter, so that line end is the first key
    // the next box reads: it is dropped there instead of taking a choice.
    bool line_end_of_last_answer =
        first_key && !console.interactive() && key.kind == KeyKind::kEnter && IsLetter(key.follows);
    first_key = false;
    if (line_end_of_last_answer) continue;
    int moved_to = -1;
    switch (key.kind) {
      case KeyKind::kEnter:
        taken = view.current;
        break;
      case KeyKind::kPrintable:
        taken = key.byte == ' ' ? view.current : ChoiceByLetter(choices, key.byte);
        break;
      case KeyKind::kRight:
      case KeyKind::kTab:
        moved_to = (view.current + 1) % count;
        break;
      case KeyKind::kLeft:
      case KeyKind::kShiftTab:
        moved_to = (view.current + count - 1) % count;
        break;
      case KeyKind::kMouseClick:
        taken = ChoiceAt(spots, key.column, key.row);
        break;
      case KeyKind::kEsc:
        view.current = 0;
        view.fresh = true;
        spots = console.DrawAlert(view);
        break;
      case KeyKind::kEndOfInput:
      case KeyKind::kTerminate:
        taken = kQuit;
        break;
      default:
        break;  // cancel keys and every other key do nothing here
    }
    if (moved_to >= 0) {
      view.current = moved_to;
      view.fresh = false;
      spots = console.DrawAlert(view);
    }
  }
  console.EraseAlert();
  return taken;
}

}  // namespace citewalk

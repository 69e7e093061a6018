/*
 * Draws an alert as a framed, centred box of text rows and also gives it as plain text.
 * LayOutAlert makes each line fit for the terminal, wraps it with BreakAtBlanks, sizes the frame
 * to the widest row, and then works out where each choice lands on the screen. The spots rest on
 * the same centring sum as Centred, so the two must change together.
 */
#include "platform/alert_layout.h"

#include <algorithm>

#include "platform/terminal_text.h"

namespace citewalk::platform {

namespace {

constexpr size_t kMaxTextWidth = 60;
constexpr size_t kMargin = 2;     // blanks between the frame and the text
constexpr size_t kChoiceGap = 2;  // blanks between two choices
constexpr size_t kFixedRows = 5;  // two frame rows, two blank rows, the choices

std::string Centred(const std::string& text, size_t width) {
  std::string row(width, ' ');
  size_t length = std::min(text.size(), width);
  // An odd blank goes to the right: 4 bytes in a width of 9 start at 2 and leave 3 after them.
  size_t start = (width - length) / 2;
  row.replace(start, length, text, 0, length);
  return row;
}

}  // namespace

std::vector<std::string> BreakAtBlanks(std::string_view line, size_t width) {
  std::vector<std::string> pieces;
  // A width of 0 would take nothing off the line in the loop below, which would then never end.
  if (width == 0) width = 1;
  while (line.size() > width) {
    size_t cut = line.rfind(' ', width);  // a blank right after a full piece counts
    size_t end = cut;
    while (end != std::string_view::npos && end > 0 && line[end - 1] == ' ') --end;
    // With no blank to break at, or only blanks before it, the piece is cut at the full width.
    // Otherwise "save the file" at width 8 breaks at the blank at index 8, giving "save the" and
    // "file".
    if (cut == std::string_view::npos || end == 0) {
      pieces.emplace_back(line.substr(0, width));
      line.remove_prefix(width);
    } else {
      pieces.emplace_back(line.substr(0, end));
      line.remove_prefix(cut + 1);
    }
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  // An empty line still yields one empty piece, so it keeps its row in the box.
  if (!line.empty() || pieces.empty()) pieces.emplace_back(line);
  return pieces;
}

AlertLayout LayOutAlert(const AlertView& view, int screen_columns, int screen_rows) {
  // The minimums keep the unsigned subtractions below from wrapping: 12 columns leave a text width
  // of 6, and 6 rows leave one text row.
  size_t columns = static_cast<size_t>(std::max(screen_columns, 12));
  size_t rows_available = static_cast<size_t>(std::max(screen_rows, 6));
  size_t text_width = std::min(kMaxTextWidth, columns - 2 - 2 * kMargin);

  std::vector<std::string> text_rows;
  for (const std::string& line : view.lines) {
    for (std::string& piece : BreakAtBlanks(ForTerminal(line, EightBit::kKept), text_width)) {
      text_rows.push_back(std::move(piece));
    }
  }
  size_t max_text_rows = rows_available - kFixedRows;
  if (text_rows.size() > max_text_rows) text_rows.resize(max_text_rows);

  AlertLayout layout;
  std::string choice_line;
  std::vector<size_t> choice_offsets;
  for (const std::string& choice : view.choices) {
    if (!choice_line.empty()) choice_line.append(kChoiceGap, ' ');
    choice_offsets.push_back(choice_line.size());
    layout.spot_texts.push_back(" " + ForTerminal(choice, EightBit::kKept) + " ");
    choice_line += layout.spot_texts.back();
  }

  size_t widest = choice_line.size();
  for (const std::string& row : text_rows) widest = std::max(widest, row.size());
  size_t inner = std::min(widest + 2 * kMargin, columns - 2);

  std::string border = "+" + std::string(inner, '-') + "+";
  std::string blank = "|" + std::string(inner, ' ') + "|";
  layout.rows.push_back(border);
  layout.rows.push_back(blank);
  for (const std::string& row : text_rows) layout.rows.push_back("|" + Centred(row, inner) + "|");
  layout.rows.push_back(blank);
  layout.rows.push_back("|" + Centred(choice_line, inner) + "|");
  layout.rows.push_back(border);

  size_t height = layout.rows.size();
  size_t width = inner + 2;
  layout.top = static_cast<int>((rows_available - std::min(height, rows_available)) / 2 + 1);
  layout.left = static_cast<int>((columns - width) / 2 + 1);

  int choice_row = layout.top + static_cast<int>(height) - 2;
  // Repeats the start Centred uses for the choice line; a line wider than the frame starts at 0
  // and is cut on the right.
  size_t choice_start = (inner - std::min(choice_line.size(), inner)) / 2;
  for (size_t i = 0; i < choice_offsets.size(); ++i) {
    size_t first = choice_start + choice_offsets[i];
    // A choice wholly past the frame keeps its entry, with empty text and a last column below its
    // first, so that spots and spot_texts stay in step with view.choices.
    if (first >= inner) {
      layout.spot_texts[i].clear();
      layout.spots.push_back(Console::ChoiceSpot{choice_row, 0, -1});
      continue;
    }
    size_t length = std::min(layout.spot_texts[i].size(), inner - first);
    layout.spot_texts[i].resize(length);
    // Columns count from 1, and the added 1 steps over the frame's left bar.
    int first_column = layout.left + 1 + static_cast<int>(first);
    layout.spots.push_back(
        Console::ChoiceSpot{choice_row, first_column, first_column + static_cast<int>(length) - 1});
  }
  return layout;
}

std::string AlertAsText(const AlertView& view) {
  std::string text;
  for (const std::string& line : view.lines) text += "\r\n" + line;
  text += "\r\n";
  for (size_t i = 0; i < view.choices.size(); ++i) {
    if (i > 0) text += " ";
    text += "[" + view.choices[i] + "]";
  }
  return text;
}

}  // namespace citewalk::platform

/*
 * Plays a console from memory: scripted keys join a queue at the back, ReadKey() takes them from
 * the front, and output collects in buffers. PollCancel() and DrawAlert() work on the same queue,
 * one removing a cancel key from any position, the other putting an answer in front. An empty
 * queue keeps yielding kEndOfInput, so a reading loop must stop on it.
 */
#include "platform/scripted_console.h"

#include <algorithm>

namespace citewalk::platform {

namespace {

Key Printable(char byte) {
  Key key;
  key.kind = KeyKind::kPrintable;
  key.byte = static_cast<unsigned char>(byte);
  return key;
}

}  // namespace

void ScriptedConsole::TypeText(std::string_view text) {
  for (char c : text) keys_.push_back(Printable(c));
}

void ScriptedConsole::PressKey(KeyKind kind) {
  Key key;
  key.kind = kind;
  keys_.push_back(key);
}

void ScriptedConsole::Write(std::string_view bytes) {
  if (!keep_output_) return;
  out_.append(bytes);
  writes_.emplace_back(bytes);
}

void ScriptedConsole::WriteError(std::string_view bytes) {
  if (keep_output_) err_.append(bytes);
}

Key ScriptedConsole::ReadKey() {
  if (keys_.empty()) {
    Key end;
    end.kind = KeyKind::kEndOfInput;
    return end;
  }
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptedConsole::PollCancel() {
  ++polls_;
  bool cancel = poll_hook_ && poll_hook_();
  // A cancel from the hook leaves the queue alone, so a queued cancel key remains for a later poll
  // or ReadKey().
  if (!cancel) {
    auto key = std::find_if(keys_.begin(), keys_.end(), [](const Key& queued) {
      return queued.kind == KeyKind::kAltC || queued.kind == KeyKind::kCtrlBreak;
    });
    if (key != keys_.end()) {
      keys_.erase(key);
      cancel = true;
    }
  }
  cancelled_ = cancelled_ || cancel;
  return cancel;
}

std::vector<Console::ChoiceSpot> ScriptedConsole::DrawAlert(const AlertView& view) {
  alerts_.push_back(view);
  if (answer_alerts_ && view.fresh) {
    bool has_default =
        std::find(view.choices.begin(), view.choices.end(), "Default") != view.choices.end();
    // Only a fresh view queues a letter: one more per redraw would outlive the box and reach the
    // next reader.
    keys_.push_front(Printable(has_default ? 'd' : 'q'));
  }
  std::vector<ChoiceSpot> spots;
  for (size_t i = 0; i < view.choices.size(); ++i) {
    int first = 10 * static_cast<int>(i + 1);
    spots.push_back(ChoiceSpot{5, first, first + 5});
  }
  return spots;
}

}  // namespace citewalk::platform

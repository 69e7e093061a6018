#include "urllist/output_channel.h"

#include <string>

namespace citewalk {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr char kEndOfFile = 0x1A;
constexpr size_t kFileBuffer = 64 * 1024;

bool BeginsWithIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// What a terminal is shown for the text: control bytes become "?", the
// 8-bit ones (0x80 to 0x9F, which a terminal may take as CSI and the like)
// included.
void AppendForTerminal(std::string& line, std::string_view text) {
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool control = byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
    line.push_back(control ? '?' : c);
  }
}

}  // namespace

OutputChannel::~OutputChannel() { CloseFile(); }

void OutputChannel::QOut(std::string_view text) {
  std::string& line = line_;
  line.assign(kLineBreak);
  if (console_.output_is_terminal()) {
    AppendForTerminal(line, text);
    console_.Write(line);
    line.resize(kLineBreak.size());
    line.append(text);
  } else {
    line.append(text);
    console_.Write(line);
  }
  WriteToFile(line);
}

void OutputChannel::QOut() {
  console_.Write(kLineBreak);
  WriteToFile(kLineBreak);
}

void OutputChannel::SetAlternate(std::string_view on_off) {
  if (BeginsWithIgnoringCase(on_off, "on")) {
    alternate_on_ = true;
  } else if (BeginsWithIgnoringCase(on_off, "off")) {
    alternate_on_ = false;
  }
}

Status OutputChannel::SetAlternateFile(const Text& name) {
  CloseFile();
  if (name.empty()) return Status::Ok();
  std::string path = platform::WithDefaultExtension(name, ".txt");
  platform::OpenResult opened = platform::CreateExclusive(path);
  if (opened.file == platform::kNoFile) {
    RuntimeError error;
    error.subsystem = "TERM";
    error.subcode = 2013;
    error.gencode = 20;
    error.description = "Create error";
    error.filename = path;
    error.os_code = opened.os_code;
    error.can_retry = true;
    error.can_default = true;
    error.levels = {CallLevel{"SET", 0}};
    return Status::Error(std::move(error));
  }
  file_ = opened.file;
  return Status::Ok();
}

void OutputChannel::WriteToFile(std::string_view bytes) {
  if (!alternate_on_ || file_ == platform::kNoFile) return;
  if (pending_.size() + bytes.size() > kFileBuffer) FlushFile();
  pending_.append(bytes);
}

void OutputChannel::FlushFile() {
  std::string_view left = pending_;
  while (!left.empty()) {
    int os_code = 0;
    int64_t written = platform::Write(file_, left.data(), left.size(), &os_code);
    if (written <= 0) break;  // not reported; the lines are dropped
    left.remove_prefix(static_cast<size_t>(written));
  }
  pending_.clear();
}

void OutputChannel::CloseFile() {
  if (file_ == platform::kNoFile) return;
  pending_ += kEndOfFile;
  FlushFile();
  platform::Close(file_);
  file_ = platform::kNoFile;
  std::string().swap(pending_);
}

}  // namespace citewalk

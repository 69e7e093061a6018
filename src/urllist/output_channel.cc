#include "urllist/output_channel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/dos_codes.h"
#include "platform/terminal_text.h"
#include "runtime/file_fault.h"

namespace citewalk {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr char kEndOfFile = 0x1A;
constexpr FaultKind kCreateError{"TERM", 2013, 20, "Create error"};
constexpr FaultKind kWriteError{"TERM", 2014, 24, "Write error"};
// Room reserved ahead while the disk has room to spare.
constexpr uint64_t kRoomAheadWhenSpare = 1024 * 1024;

bool BeginsWithIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

OutputChannel::~OutputChannel() { AbandonAlternateFile(); }

Status OutputChannel::QOut(std::string_view text) {
  line_.assign(kLineBreak);
  line_.append(text);
  return QOutLine(line_);
}

Status OutputChannel::QOutLine(std::string_view line) {
  Status error;
  QOutLine(line, &error);
  return error;
}

void OutputChannel::ShowOnTerminal(std::string_view line) {
  shown_.assign(kLineBreak);
  // Page content: the 8-bit controls too, which a terminal may take as CSI.
  platform::AppendForTerminal(shown_, line.substr(kLineBreak.size()), platform::EightBit::kMasked);
  console_.Write(shown_);
}

bool OutputChannel::FileLine(std::string_view line, Status* error) {
  if (!alternate_on_ || file_ == platform::kNoFile) return true;
  Status status;
  if (pending_end_ + line.size() > kFileBuffer) {
    status = WriteToFile(line, "QOUT");
  } else {
    Collect(line);
    if (file_bytes_ + (pending_end_ - pending_from_) > room_) status = SecureRoom("QOUT");
  }
  RefreshQuickRoom();
  if (status.ok()) return true;
  *error = std::move(status);
  return false;
}

size_t OutputChannel::QuickRoomFromState() const {
  if (!alternate_on_ || file_ == platform::kNoFile || pending_end_ >= kFileBuffer) return 0;
  const uint64_t held = file_bytes_ + (pending_end_ - pending_from_);
  if (held >= room_) return 0;
  return std::min({kFileBuffer - pending_end_, pending_.size() - pending_end_,
                   static_cast<size_t>(std::min<uint64_t>(room_ - held, kFileBuffer))});
}

Status OutputChannel::QOut() {
  console_.Write(kLineBreak);
  Status status = WriteToFile(kLineBreak, "QOUT");
  RefreshQuickRoom();
  return status;
}

Status OutputChannel::FlushAlternate() {
  if (file_ == platform::kNoFile) return Status::Ok();
  Status status = FlushFile("QOUT");
  RefreshQuickRoom();
  return status;
}

void OutputChannel::SetAlternate(std::string_view on_off) {
  if (BeginsWithIgnoringCase(on_off, "on")) {
    alternate_on_ = true;
  } else if (BeginsWithIgnoringCase(on_off, "off")) {
    alternate_on_ = false;
  }
  RefreshQuickRoom();
}

Status OutputChannel::SetAlternateFile(const Text& name) {
  Status status = ReplaceAlternateFile(name);
  RefreshQuickRoom();
  return status;
}

Status OutputChannel::ReplaceAlternateFile(const Text& name) {
  Status closed = CloseFile();
  if (!closed.ok() || name.empty()) return closed;
  std::string path = platform::WithDefaultExtension(name, ".txt");
  platform::OpenResult opened = platform::CreateExclusive(path);
  if (opened.file == platform::kNoFile) {
    return Status::Error(FileFault(kCreateError, "SET", path, opened.os_code, {true, true}));
  }
  file_ = opened.file;
  path_ = path;
  file_bytes_ = 0;
  room_ = 0;
  return Status::Ok();
}

namespace {

Status AlternateWriteError(const std::string& path, int os_code, const char* operation) {
  return Status::Error(FileFault(kWriteError, operation, path, os_code, {true, false}));
}

}  // namespace

Status OutputChannel::WriteToFile(std::string_view bytes, const char* operation) {
  if (!alternate_on_ || file_ == platform::kNoFile) return Status::Ok();
  Status flushed;
  if (pending_end_ + bytes.size() > kFileBuffer) flushed = FlushFile(operation);
  Collect(bytes);
  if (!flushed.ok()) return flushed;
  return SecureRoom(operation);
}

void OutputChannel::GrowPending(size_t more) {
  // In large steps: a file whose writes fail holds every line after them.
  pending_.resize(std::max({pending_end_ + more, 2 * pending_.size(), kFileBuffer}));
}

Status OutputChannel::SecureRoom(const char* operation) {
  uint64_t needed = file_bytes_ + (pending_end_ - pending_from_);
  if (needed <= room_) return Status::Ok();
  int os_code = 0;
  // Room ahead by a buffer's worth, or by many while the disk has plenty to
  // spare: each reservation costs a disk operation, and the writes into a
  // file's reserved room cost more when it comes in small steps.
  const uint64_t ahead = platform::HasRoomToSpare(file_) ? kRoomAheadWhenSpare : kFileBuffer;
  if (platform::Reserve(file_, needed + ahead, &os_code)) {
    room_ = needed + ahead;
    return Status::Ok();
  }
  // Near the end of the room: only what is written and held.
  if (!platform::Reserve(file_, needed, &os_code)) {
    return AlternateWriteError(path_, os_code, operation);
  }
  room_ = needed;
  return Status::Ok();
}

Status OutputChannel::FlushFile(const char* operation) {
  Status room = SecureRoom(operation);
  if (!room.ok()) return room;
  while (pending_from_ < pending_end_) {
    int os_code = 0;
    int64_t written = platform::Write(file_, pending_.data() + pending_from_,
                                      pending_end_ - pending_from_, &os_code);
    if (written <= 0) {
      // Nothing moved without an error: the room has run out.
      return AlternateWriteError(path_, written == 0 ? platform::kDiskFull : os_code, operation);
    }
    pending_from_ += static_cast<size_t>(written);
    file_bytes_ += static_cast<uint64_t>(written);
  }
  pending_end_ = 0;
  pending_from_ = 0;
  return Status::Ok();
}

Status OutputChannel::CloseFile() {
  if (file_ == platform::kNoFile) return Status::Ok();
  if (!end_marked_) {
    Collect(std::string_view(&kEndOfFile, 1));
    end_marked_ = true;
  }
  Status flushed = FlushFile("SET");
  if (!flushed.ok()) return flushed;
  int os_code = 0;
  if (room_ > file_bytes_ && !platform::Truncate(file_, file_bytes_, &os_code)) {
    return AlternateWriteError(path_, os_code, "SET");
  }
  // A write the system deferred may fail only at the close.
  const bool closed = platform::Close(file_, &os_code);
  file_ = platform::kNoFile;
  Release();
  // Nothing is left to write again: the close is reported without Retry.
  if (!closed) return Status::Error(FileFault(kWriteError, "SET", path_, os_code, {}));
  return Status::Ok();
}

void OutputChannel::AbandonAlternateFile() {
  if (file_ == platform::kNoFile) return;
  if (!CloseFile().ok()) {
    // What could be written stays; the room beyond it goes.
    (void)platform::Truncate(file_, file_bytes_, nullptr);
    Release();
  }
  RefreshQuickRoom();
}

void OutputChannel::Release() {
  platform::Close(file_);
  file_ = platform::kNoFile;
  end_marked_ = false;
  pending_from_ = 0;
  file_bytes_ = 0;
  room_ = 0;
  std::string().swap(pending_);
  pending_end_ = 0;
}

}  // namespace citewalk

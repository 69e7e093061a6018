/*
 * Stores document files in a folder and keeps an append-only text log as their index. Keep writes
 * the file, then its log line, then updates the maps in memory; Load rebuilds those maps by
 * replaying the log from the top. Open must succeed before Keep is called, since it sets the log
 * handle and the offset for the next line. Read fills the same maps for lookups but opens no
 * handle for writing.
 */
#include "fetch/documents.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "fetch/crc32.h"
#include "fetch/page_file.h"
#include "fetch/url_list.h"
#include "platform/dos_codes.h"
#include "platform/folder.h"

namespace citewalk {

namespace {

constexpr const char* kLogName = "documents.log";

// The result holds no raw tab or line end, which lets ParseDocumentLine split on tabs first and
// unescape afterwards.
std::string Escape(const std::string& field) {
  std::string out;
  for (char c : field) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash that ends the field has no partner and is kept as it is.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char next = field[++i];
    // Any other character after a backslash stands for itself, which also turns a doubled
    // backslash into one.
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// strtoull alone would accept "-1" and wrap it round, and would stop at the x of "12x" without
// complaint; the tests on the first character and on end refuse both. The value may be overwritten
// even when the result is false.
bool ParseWhole(const std::string& text, int base, uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  *value = std::strtoull(text.c_str(), &end, base);
  return end != nullptr && *end == '\0' && text[0] != '-' && text[0] != '+';
}

}  // namespace

// ParseDocumentLine reads the fields by position, so a change of their order or number must be
// made in both. The cited numbers are joined by blanks and so must not contain one.
std::string FormatDocumentLine(const DocumentRecord& r) {
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(r.crc));
  std::string cites;
  for (const std::string& cited : r.cites) {
    if (!cites.empty()) cites += ' ';
    cites += cited;
  }
  std::string line =
      r.patent + '\t' + std::to_string(r.round) + '\t' + std::to_string(r.bytes) + '\t' + crc;
  // The cast gives every pointer in the list the same type, without which the list's type could
  // not be deduced.
  for (const std::string* field : {&r.answers, &r.link, &r.title, &r.date, &r.assignee,
                                   static_cast<const std::string*>(&cites)}) {
    line += '\t' + Escape(*field);
  }
  return line + '\n';
}

bool ParseDocumentLine(const std::string& line, DocumentRecord* record) {
  // Starting with one field makes nine tabs give ten fields, so a line whose cites are empty still
  // parses.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // The number is checked here because FileName later builds a file name from it.
  if (fields.size() != 10 || !IsPatentNumber(fields[0])) return false;
  uint64_t round = 0, bytes = 0, crc = 0;
  if (!ParseWhole(fields[1], 10, &round) || round > 100000 || !ParseWhole(fields[2], 10, &bytes) ||
      fields[3].size() != 8 || !ParseWhole(fields[3], 16, &crc)) {
    return false;
  }
  DocumentRecord r;
  r.patent = fields[0];
  r.round = static_cast<int>(round);
  r.bytes = bytes;
  r.crc = static_cast<uint32_t>(crc);
  r.answers = Unescape(fields[4]);
  r.link = Unescape(fields[5]);
  r.title = Unescape(fields[6]);
  r.date = Unescape(fields[7]);
  r.assignee = Unescape(fields[8]);
  const std::string cites = Unescape(fields[9]);
  size_t start = 0;
  while (start < cites.size()) {
    size_t end = cites.find(' ', start);
    if (end == std::string::npos) end = cites.size();
    // Skips the empty pieces that doubled blanks would give.
    if (end > start) r.cites.push_back(cites.substr(start, end - start));
    start = end + 1;
  }
  *record = std::move(r);
  return true;
}

DocumentStore::~DocumentStore() {
  if (log_ != platform::kNoFile) platform::Close(log_);
}

void DocumentStore::Index(const DocumentRecord& record) {
  // The first document found citing a patent stays in citing_, whereas the record below is
  // replaced by the latest one.
  for (const std::string& cited : record.cites) citing_.emplace(cited, record.patent);
  records_[record.patent] = record;
}

platform::Failure DocumentStore::Load(bool check_files) {
  std::string bytes;
  const std::string path = InFolder(folder_, kLogName);
  const int code = ReadPieces(path, [&](const char* d, size_t n) { bytes.append(d, n); });
  // A log that does not exist yet means an empty store, not a failure.
  if (code == platform::kFileNotFound) return {};
  if (code != 0)
    return platform::Failure::Of("cannot read " + path + ": " + platform::DescribeDosCode(code),
                                 code);
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string::npos) break;  // cut short by a crash
    DocumentRecord record;
    if (ParseDocumentLine(bytes.substr(start, end - start), &record)) {
      std::error_code error;
      // Without the check the logged size is compared with itself and passes. With it, a file that
      // is missing or of another size, say 3000 bytes where the log says 5000, leaves its line
      // out.
      const uint64_t size = check_files ? std::filesystem::file_size(
                                              InFolder(folder_, FileName(record.patent)), error)
                                        : record.bytes;
      if (!error && size == record.bytes) Index(record);
    }
    start = end + 1;
  }
  return {};
}

platform::Failure DocumentStore::Read() { return Load(false); }

platform::Failure DocumentStore::Open() {
  if (platform::Failure made = platform::MakeOwnFolder(folder_); !made.ok()) return made;
  if (platform::Failure loaded = Load(true); !loaded.ok()) return loaded;
  const std::string path = InFolder(folder_, kLogName);
  platform::OpenResult log = platform::OpenExclusive(path);
  // Creation is tried only when the log is missing; any other error in opening it is reported
  // below.
  if (log.file == platform::kNoFile && log.os_code == platform::kFileNotFound)
    log = platform::CreateExclusive(path);
  if (log.file == platform::kNoFile) {
    return platform::Failure::Of(
        "cannot write " + path + ": " + platform::DescribeDosCode(log.os_code), log.os_code);
  }
  log_ = log.file;
  const int64_t size = platform::FileSize(log_);
  log_end_ = size > 0 ? static_cast<uint64_t>(size) : 0;
  if (log_end_ > 0) {
    char last = 0;
    int code = 0;
    // Ends a last line that was cut short, so that the next record starts on a line of its own
    // instead of being joined to the fragment. The offset moves only if the LF was written.
    if (platform::ReadAt(log_, &last, 1, log_end_ - 1, &code) == 1 && last != '\n' &&
        platform::WriteAt(log_, "\n", 1, log_end_, &code) == 1) {
      ++log_end_;
    }
  }
  return {};
}

const DocumentRecord* DocumentStore::Find(const std::string& patent) const {
  auto found = records_.find(patent);
  return found == records_.end() ? nullptr : &found->second;
}

const DocumentRecord* DocumentStore::Citing(const std::string& cited) const {
  auto found = citing_.find(cited);
  return found == citing_.end() ? nullptr : Find(found->second);
}

platform::Failure DocumentStore::Keep(const DocumentRecord& given, const std::string& bytes) {
  DocumentRecord record = given;
  // The size and checksum come from the bytes themselves, whatever the given record holds.
  record.bytes = bytes.size();
  Crc32 crc;
  crc.Add(bytes.data(), bytes.size());
  record.crc = crc.Value();
  // The file must come before its log line: a crash between the two leaves a file that counts as
  // not held, never a line for a document that was not stored.
  if (platform::Failure kept = KeepWhole(folder_, FileName(record.patent), bytes); !kept.ok()) {
    return kept;
  }
  int code = 0;
  const std::string line = FormatDocumentLine(record);
  // After a failed or short write log_end_ stays put, so the next line starts at the same offset,
  // and the record is not indexed.
  if (platform::WriteAt(log_, line.data(), line.size(), log_end_, &code) !=
      static_cast<int64_t>(line.size())) {
    return platform::Failure::Of(
        "cannot add to " + InFolder(folder_, kLogName) + ": " + platform::DescribeDosCode(code),
        code);
  }
  log_end_ += line.size();
  Index(record);
  return {};
}

}  // namespace citewalk

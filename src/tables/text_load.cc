#include "tables/text_load.h"

#include <memory>
#include <utility>

#include "platform/file.h"
#include "tables/line_splitter.h"
#include "tables/table_errors.h"

namespace citewalk {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

// Releases the text file however the load ends.
class ReadFile {
 public:
  explicit ReadFile(platform::NativeFile file) : file_(file) {}
  ~ReadFile() { platform::Close(file_); }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  platform::NativeFile get() const { return file_; }

 private:
  platform::NativeFile file_;
};

// Puts the lines into the table: straight into its held records while they
// have room, the rest as records appended the general way.
class TableSink : public LineSplitter::Sink {
 public:
  explicit TableSink(DbfTable& table) : table_(table) {}
  bool Lines(const std::string_view* heads, size_t count) override {
    for (size_t k = table_.AppendHeld(heads, count); k < count; ++k) {
      appended_ = table_.AppendRecord(heads[k]);
      if (!appended_.ok()) return false;
    }
    return true;
  }
  // The failed append that stopped the load.
  Status& appended() { return appended_; }

 private:
  DbfTable& table_;
  Status appended_;
};

}  // namespace

Status LoadText(const std::string& file_name, DbfTable& table,
                const std::function<bool()>& cancelled, bool* was_cancelled) {
  *was_cancelled = false;
  platform::OpenResult opened = platform::OpenForRead(file_name);
  if (opened.file == platform::kNoFile) {
    return Status::Error(TextOpenError(file_name, opened.os_code));
  }
  ReadFile file(opened.file);

  TableSink sink(table);
  LineSplitter splitter(table.body_length(), &sink);
  std::unique_ptr<char[]> buffer(new char[kReadBlock]);
  int64_t total = 0;
  for (;;) {
    int code = 0;
    int64_t got = platform::Read(file.get(), buffer.get(), kReadBlock, &code);
    if (got < 0) return Status::Error(TextReadError(file_name, code));
    if (got == 0) break;
    total += got;
    if (!splitter.Feed(std::string_view(buffer.get(), static_cast<size_t>(got))))
      return std::move(sink.appended());
    if (cancelled && cancelled()) {
      *was_cancelled = true;
      return Status::Ok();
    }
    // A short read that brings the file to the size it had when opened is
    // its end; another read would only say so.
    if (got < static_cast<int64_t>(kReadBlock) && total == opened.size) break;
  }
  if (!splitter.Finish()) return std::move(sink.appended());
  return table.SecureAppended();
}

}  // namespace citewalk

#include "tables/text_load.h"

#include <memory>
#include <utility>

#include "platform/file.h"
#include "tables/line_block.h"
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
  TableSink(DbfTable& table, LineBlock* block) : table_(table), block_(block) {}
  bool Lines(const std::string_view* heads, size_t count) override {
    for (size_t k = table_.AppendHeld(heads, count, block_); k < count; ++k) {
      appended_ = table_.AppendRecord(heads[k]);
      if (!appended_.ok()) return false;
    }
    return true;
  }
  // The failed append that stopped the load.
  Status& appended() { return appended_; }

 private:
  DbfTable& table_;
  LineBlock* block_;  // the block the lines are split from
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

  LineBlock block;
  TableSink sink(table, &block);
  LineSplitter splitter(table.body_length(), &sink);
  int64_t total = 0;
  for (;;) {
    // A block the table took as its records' memory is replaced.
    if (block.bytes == nullptr) {
      block.bytes.reset(new char[kReadBlock + 1]);
      block.size = kReadBlock + 1;
    }
    char* const into = block.bytes.get() + 1;
    int code = 0;
    int64_t got = platform::Read(file.get(), into, kReadBlock, &code);
    if (got < 0) return Status::Error(TextReadError(file_name, code));
    if (got == 0) break;
    total += got;
    if (!splitter.Feed(std::string_view(into, static_cast<size_t>(got))))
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

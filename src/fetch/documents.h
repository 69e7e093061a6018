// The documents a walk holds: each patent's document page once, in one
// folder, as <patent>.htm (the number checked to be letters and digits),
// with documents.log beside them, one line per document written after its
// file has its name (tab-separated, tabs, line ends and backslashes in a
// field escaped as \t, \n, \r and \\):
//   patent  round  bytes  crc32  answers  link  title  date  assignee  cites
// `round` is the round whose fetch got it (0 for a fetch by hand),
// `answers` the patent whose one-hit search it answered (else empty),
// `link` its "[Referenced By]" link (empty when nobody cites it), `cites`
// the patents it cites, blank-separated. A later line for a patent
// replaces an earlier one; a line that does not parse, or whose file no
// longer has the logged size, counts as not held. The log is what the
// walk knows of the documents and what the export reads; no document is
// read again for it.
#ifndef CITEWALK_FETCH_DOCUMENTS_H_
#define CITEWALK_FETCH_DOCUMENTS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/file.h"

namespace citewalk {

inline constexpr const char* kDocumentsFolder = "documents";

struct DocumentRecord {
  std::string patent;
  int round = 0;
  uint64_t bytes = 0;
  uint32_t crc = 0;
  std::string answers;
  std::string link;
  std::string title, date, assignee;
  std::vector<std::string> cites;
};

std::string FormatDocumentLine(const DocumentRecord& record);
bool ParseDocumentLine(const std::string& line, DocumentRecord* record);

class DocumentStore {
 public:
  explicit DocumentStore(std::string folder) : folder_(std::move(folder)) {}
  ~DocumentStore();
  DocumentStore(const DocumentStore&) = delete;
  DocumentStore& operator=(const DocumentStore&) = delete;

  // Makes the folder when missing and reads the log; held open to append.
  platform::Failure Open();
  // Reads the log only (the export); a missing folder holds nothing.
  platform::Failure Read();

  const DocumentRecord* Find(const std::string& patent) const;
  // A held document that lists `cited` among the patents it cites.
  const DocumentRecord* Citing(const std::string& cited) const;
  // Writes the document whole under its name, then its log line.
  platform::Failure Keep(const DocumentRecord& record, const std::string& bytes);

  const std::map<std::string, DocumentRecord>& all() const { return records_; }
  const std::string& folder() const { return folder_; }
  static std::string FileName(const std::string& patent) { return patent + ".htm"; }

 private:
  platform::Failure Load(bool check_files);
  void Index(const DocumentRecord& record);

  std::string folder_;
  std::map<std::string, DocumentRecord> records_;
  std::map<std::string, std::string> citing_;  // cited -> a held document citing it
  platform::NativeFile log_ = platform::kNoFile;
  uint64_t log_end_ = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_FETCH_DOCUMENTS_H_

/*
 * Works through a list of page jobs that can grow while it runs. Setup loads the list and the old
 * log; Run then settles each job by keeping the file on disk, copying a page already settled for
 * the same URL, or fetching it. The bytes go through a CRC and, for a first hit page, a scanner in
 * the same pass, and the scan may append further jobs. A copied or fetched page is logged only
 * after its file has its final name, which lets a later run check files against entries.
 */
#include "fetch/fetch_run.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fetch/crc32.h"
#include "fetch/fetch_log.h"
#include "fetch/page_file.h"
#include "fetch/page_scan.h"
#include "fetch/progress_line.h"
#include "fetch/retry_policy.h"
#include "fetch/url_list.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/http_client.h"
#include "platform/output_style.h"
#include "platform/stop_signals.h"

namespace citewalk {

namespace {

constexpr const char* kLogFile = "fetch.log";
constexpr const char* kNumberList = "list.txt";
constexpr const char* kUserAgent = "citewalk/" CITEWALK_VERSION " (patent citation walk)";

// The page number is the job's index in jobs_ plus 1, so jobs may be appended but not removed or
// reordered. A further hit page takes `searched` from its first page's job.
struct Job {
  long page;
  std::string url;
  std::string searched;
};

// kFailed leaves this page missing and the loop goes on to the next; kInterrupted ends the loop.
enum class Outcome { kDone, kFailed, kInterrupted };

// What a page's bytes gave, as they were written or read back. Only a
// reference query's first hit page is scanned: no other page can bring
// further hit pages.
struct PageBytes {
  uint64_t bytes = 0;
  uint32_t crc = 0;
  ScannedPage scanned;
};

std::string PageName(long page) { return "p" + std::to_string(page) + ".htm"; }

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

class Fetcher {
 public:
  Fetcher(const std::string& folder, const FetchSettings& settings)
      : folder_(folder), settings_(settings), terminal_(platform::StandardErrorIsTerminal()) {}
  // Also closes the log when Setup returns early after opening it.
  ~Fetcher() {
    if (log_file_ != platform::kNoFile) platform::Close(log_file_);
  }

  int Run();

 private:
  int Setup();
  bool WriteNumberList();
  Outcome Settle(const Job& job, PageBytes* page);
  bool KeptPage(const Job& job, PageBytes* page);
  bool CopyPage(const Job& job, const LogEntry& from, PageBytes* page);
  Outcome FetchPage(const Job& job, PageBytes* page);
  void Record(const Job& job, int status, const PageBytes& page);
  void QueueHitPages(const Job& job, const ScannedPage& scanned);
  void Message(const std::string& line);
  void ShowProgress();
  void ClearProgress();

  std::string folder_;
  FetchSettings settings_;
  bool terminal_;
  std::vector<Job> jobs_;
  // The jobs that came from the list file; those past this count are further hit pages.
  size_t base_pages_ = 0;
  // The log as Setup found it. Record does not add to it, so KeptPage compares against earlier
  // runs only.
  std::map<long, LogEntry> old_log_;
  // The URLs settled in this fetch, with their entry: a URL met again is
  // copied from that page.
  std::map<std::string, LogEntry> settled_;
  // URLs of further hit pages appended so far, so that two jobs with the same first page do not
  // append them twice.
  std::set<std::string> queued_;
  platform::NativeFile log_file_ = platform::kNoFile;
  // Where the next entry is written. It moves on only after a whole line went out, so after a
  // short write the next entry starts at the same place.
  uint64_t log_end_ = 0;
  std::unique_ptr<platform::HttpClient> client_;
  // False until the first request, which therefore goes out without a pause.
  bool requested_ = false;
  // Seconds to wait before the next request, carried over from one page to the next.
  double next_wait_ = 0;
  std::string failure_;  // the last page's reason for failing
  long done_ = 0;
  long handled_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool progress_shown_ = false;
};

// The order limits what a failure leaves behind: without a list no folder is made, and when the
// log cannot be opened list.txt is not touched.
int Fetcher::Setup() {
  std::string list;
  const int read =
      ReadPieces(kFetchListFile, [&](const char* data, size_t size) { list.append(data, size); });
  if (read != 0) {
    std::fprintf(stderr, "citewalk: cannot read %s: %s (a run writes it; run citewalk first)\n",
                 kFetchListFile, DescribeCode(read).c_str());
    return kFetchSetupError;
  }
  for (std::string& url : SplitUrlList(list)) {
    // Taken before url is moved into the job, which leaves it unspecified.
    std::string searched = SearchedNumber(url);
    jobs_.push_back(Job{static_cast<long>(jobs_.size() + 1), std::move(url), std::move(searched)});
  }
  base_pages_ = jobs_.size();
  if (const int made = platform::MakeFolder(folder_); made != 0) {
    std::fprintf(stderr, "citewalk: cannot make the folder %s: %s\n", folder_.c_str(),
                 DescribeCode(made).c_str());
    return kFetchSetupError;
  }
  const std::string log_path = InFolder(folder_, kLogFile);
  platform::OpenResult log = platform::OpenExclusive(log_path);
  // Only a missing log (code 2) is created; another failure, such as a log in use, goes to the
  // message below.
  if (log.file == platform::kNoFile && log.os_code == 2) log = platform::CreateExclusive(log_path);
  if (log.file == platform::kNoFile) {
    std::fprintf(stderr, "citewalk: cannot write %s: %s%s\n", log_path.c_str(),
                 DescribeCode(log.os_code).c_str(),
                 log.os_code == 32 ? " (is another fetch writing into this folder?)" : "");
    return kFetchSetupError;
  }
  log_file_ = log.file;
  std::string old_log;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    int code = 0;
    const int64_t got = platform::Read(log_file_, buffer.data(), buffer.size(), &code);
    if (got < 0) {
      std::fprintf(stderr, "citewalk: cannot read %s: %s\n", log_path.c_str(),
                   DescribeCode(code).c_str());
      return kFetchSetupError;
    }
    if (got == 0) break;
    old_log.append(buffer.data(), static_cast<size_t>(got));
  }
  // The raw size, counting lines that did not parse, so new entries go after them and overwrite
  // nothing.
  log_end_ = old_log.size();
  old_log_ = ParseLog(old_log);
  if (!old_log.empty() && old_log.back() != '\n') {
    // A line cut short by a crash is ended, so that the next entry stands
    // on a line of its own.
    int code = 0;
    if (platform::WriteAt(log_file_, "\n", 1, log_end_, &code) == 1) ++log_end_;
  }
  if (!WriteNumberList()) return kFetchSetupError;
  return kFetchComplete;
}

// Writes the list anew from jobs_ each time, through a part file, so the old list.txt stands until
// Commit. Line k belongs to page k.
bool Fetcher::WriteNumberList() {
  PageFile file(folder_, kNumberList);
  int code = file.Open();
  for (const Job& job : jobs_) {
    if (code != 0) break;
    const std::string line = job.searched + "\r\n";
    if (!file.Write(line.data(), line.size())) code = file.error();
  }
  // After a failed write Commit is passed over, and the destructor of `file` erases the part file.
  if (code == 0) code = file.Commit();
  if (code != 0) {
    Message("cannot write " + file.path() + ": " + DescribeCode(code));
    return false;
  }
  return true;
}

void Fetcher::Message(const std::string& line) {
  ClearProgress();
  std::fprintf(stderr, "citewalk: %s\n", line.c_str());
}

void Fetcher::ShowProgress() {
  if (!terminal_) return;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string line = ProgressLine(done_, static_cast<long>(jobs_.size()), handled_, elapsed);
  // The escape clears to the end of the line, or the tail of a longer earlier line would stay
  // visible.
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  progress_shown_ = true;
}

void Fetcher::ClearProgress() {
  if (!progress_shown_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  progress_shown_ = false;
}

// The page's file as the log has it: same URL, same size, same CRC-32.
bool Fetcher::KeptPage(const Job& job, PageBytes* page) {
  auto entry = old_log_.find(job.page);
  // When the list has changed, a page number may stand for another URL; its old file is then not
  // kept, even if intact.
  if (entry == old_log_.end() || entry->second.url != job.url) return false;
  Crc32 crc;
  PageScan scan;
  const bool scanned = IsFirstHitPage(job.url);
  uint64_t bytes = 0;
  const int code = ReadPieces(InFolder(folder_, PageName(job.page)), [&](const char* d, size_t n) {
    crc.Add(d, n);
    // The log holds no row counts, so a kept first hit page is scanned again. Without this, Run
    // would not queue its further hit pages.
    if (scanned) scan.Add(d, n);
    bytes += n;
  });
  if (code != 0 || bytes != entry->second.bytes || crc.Value() != entry->second.crc) return false;
  // Filled only once every check has passed, so a false return leaves *page untouched for the next
  // attempt.
  page->bytes = bytes;
  page->crc = crc.Value();
  page->scanned = scan.Finish();
  return true;
}

// A copy of the page settled earlier in this fetch for the same URL; false
// when that file no longer holds what was logged or the copy failed (the
// page is then fetched).
bool Fetcher::CopyPage(const Job& job, const LogEntry& from, PageBytes* page) {
  PageFile file(folder_, PageName(job.page));
  Crc32 crc;
  PageScan scan;
  uint64_t bytes = 0;
  const bool scanned = IsFirstHitPage(job.url);
  if (file.Open() != 0) return false;
  const int code = ReadPieces(InFolder(folder_, PageName(from.page)), [&](const char* d, size_t n) {
    // PageFile remembers its first error, so after a failed write the remaining pieces are passed
    // over and the error is seen below.
    if (!file.Write(d, n)) return;
    crc.Add(d, n);
    if (scanned) scan.Add(d, n);
    bytes += n;
  });
  // Commit comes last in the chain, so the copy takes its final name only when the size and CRC
  // agree with the entry. Otherwise the destructor removes the part file.
  if (code != 0 || file.error() != 0 || bytes != from.bytes || crc.Value() != from.crc ||
      file.Commit() != 0) {
    return false;
  }
  page->bytes = bytes;
  page->crc = crc.Value();
  page->scanned = scan.Finish();
  return true;
}

std::string Describe(const platform::HttpResult& result) {
  if (result.error == platform::HttpError::kNone) {
    // FetchPage takes a 2xx answer with a body as whole, so one that gets here had none.
    if (result.status >= 200 && result.status <= 299) return "empty page";
    return "HTTP " + std::to_string(result.status);
  }
  std::string reason = result.reason;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  if (result.error == platform::HttpError::kTimeout) return "timed out (" + reason + ")";
  return reason;
}

Outcome Fetcher::FetchPage(const Job& job, PageBytes* page) {
  // Opened at the first real need and then reused, so a run that keeps or copies every page opens
  // no client.
  if (client_ == nullptr) {
    std::string error;
    client_ = platform::OpenHttpClient(&error);
    if (client_ == nullptr) {
      failure_ = error;
      return Outcome::kFailed;
    }
  }
  platform::HttpRequest request;
  request.url = job.url;
  request.user_agent = kUserAgent;
  request.connect_timeout_seconds = settings_.connect_timeout_seconds;
  request.stall_timeout_seconds = settings_.stall_timeout_seconds;
  request.total_timeout_seconds = settings_.total_timeout_seconds;
  for (int tries = 1;; ++tries) {
    // The wait stands before a request rather than after one, so nothing is waited for once the
    // last page is in. A stop during the wait ends it.
    if (requested_ && !platform::PauseUnlessStopped(next_wait_)) return Outcome::kInterrupted;
    if (platform::StopRequested()) return Outcome::kInterrupted;
    // The file, CRC and scan are made anew for each try, so bytes of a broken transfer do not mix
    // with those of the next.
    PageFile file(folder_, PageName(job.page));
    if (const int code = file.Open(); code != 0) {
      failure_ = "cannot write " + file.path() + ".part: " + DescribeCode(code);
      return Outcome::kFailed;
    }
    Crc32 crc;
    PageScan scan;
    const bool scanned = IsFirstHitPage(job.url);
    const platform::HttpResult result = client_->Get(
        request,
        [&](const char* data, size_t size) {
          if (!file.Write(data, size)) return false;
          crc.Add(data, size);
          if (scanned) scan.Add(data, size);
          return true;
        },
        [] { return platform::StopRequested(); });
    requested_ = true;
    next_wait_ = settings_.pause_seconds;
    // The stop flag is tested besides the error, so a page whose transfer has just ended is
    // dropped too, not committed.
    if (result.error == platform::HttpError::kCancelled || platform::StopRequested()) {
      return Outcome::kInterrupted;  // the part file goes with `file`
    }
    // An empty body counts as a failure even with a 2xx status.
    const bool whole = result.error == platform::HttpError::kNone && result.status >= 200 &&
                       result.status <= 299 && result.body_bytes > 0;
    if (whole) {
      if (const int code = file.Commit(); code != 0) {
        failure_ = "cannot write " + file.path() + ": " + DescribeCode(code);
        return Outcome::kFailed;
      }
      page->bytes = result.body_bytes;
      page->crc = crc.Value();
      page->scanned = scan.Finish();
      Record(job, result.status, *page);
      return Outcome::kDone;
    }
    // Erases the part file before any wait. The path and error stay readable for the messages
    // below.
    file.Abandon();
    if (result.error == platform::HttpError::kSink) {
      failure_ = "cannot write " + file.path() + ".part: " + DescribeCode(file.error());
      return Outcome::kFailed;
    }
    // With retries at 4, tries 1 to 4 may be followed by another and the fifth is the last.
    if (!IsWorthRetrying(result) || tries > settings_.retries) {
      failure_ = Describe(result);
      if (tries > 1) failure_ += " after " + std::to_string(tries) + " tries";
      return Outcome::kFailed;
    }
    const double wait = WaitBeforeRetry(tries, settings_.backoff_seconds,
                                        RetryAfterSeconds(result.retry_after, NowSeconds()));
    // The longer of the two wins: with a pause of 1 a wait of 2 gives 2, with a pause of 5 it
    // gives 5.
    next_wait_ = wait > settings_.pause_seconds ? wait : settings_.pause_seconds;
  }
}

// Appends the page's entry to the log, after its file has its name.
void Fetcher::Record(const Job& job, int status, const PageBytes& page) {
  LogEntry entry{job.page, status, page.bytes, page.crc, job.url};
  const std::string line = FormatLogLine(entry);
  int code = 0;
  if (platform::WriteAt(log_file_, line.data(), line.size(), log_end_, &code) ==
      static_cast<int64_t>(line.size())) {
    log_end_ += line.size();
  } else {
    // Without its entry the page is fetched again next time; nothing lies.
    Message("cannot add to " + InFolder(folder_, kLogFile) + ": " + DescribeCode(code));
  }
  // Done even when the log line failed: the file is in place, so a later job with this URL can
  // still copy it.
  settled_[job.url] = entry;
}

// Tries the ways that need no request first. Each success leaves an entry in settled_, from which
// later jobs with the same URL are copied.
Outcome Fetcher::Settle(const Job& job, PageBytes* page) {
  if (KeptPage(job, page)) {
    settled_[job.url] = old_log_[job.page];
    return Outcome::kDone;
  }
  if (auto earlier = settled_.find(job.url); earlier != settled_.end()) {
    // A copy, because Record overwrites the map's entry for this URL.
    const LogEntry from = earlier->second;
    if (CopyPage(job, from, page)) {
      Record(job, from.status, *page);
      return Outcome::kDone;
    }
  }
  // CopyPage's part file is gone by now, so FetchPage can create one under the same name.
  return FetchPage(job, page);
}

// A first hit page that lists fewer rows than it reports: its search's
// further hit pages join the end of the list, each once.
void Fetcher::QueueHitPages(const Job& job, const ScannedPage& scanned) {
  if (scanned.kind != ScannedKind::kResults || scanned.count <= scanned.rows ||
      !IsFirstHitPage(job.url)) {
    return;
  }
  // Rounds up: 120 hits give (120 + 49) / 50 = 3, so pages 2 and 3 are queued; 100 hits give 2, so
  // only page 2.
  const uint64_t hit_pages = (scanned.count + kHitsPerPage - 1) / kHitsPerPage;
  bool added = false;
  for (uint64_t k = 2; k <= hit_pages; ++k) {
    std::string url = HitPageUrl(job.url, static_cast<long>(k));
    if (!queued_.insert(url).second) continue;
    jobs_.push_back(Job{static_cast<long>(jobs_.size() + 1), std::move(url), job.searched});
    added = true;
  }
  // Keeps list.txt in step with jobs_, now that pages were added.
  if (added) WriteNumberList();
}

int Fetcher::Run() {
  if (const int status = Setup(); status != kFetchComplete) return status;
  platform::InstallStopSignals();
  long missing = 0;
  bool interrupted = false;
  ShowProgress();
  // The size is read again each round because QueueHitPages appends to jobs_; the new jobs are
  // settled in this same loop.
  for (size_t i = 0; i < jobs_.size(); ++i) {
    // A copy, not a reference: an append may move the vector's storage while the job is still in
    // use.
    const Job job = jobs_[i];
    if (platform::StopRequested()) {
      interrupted = true;
      break;
    }
    PageBytes page;
    const Outcome outcome = Settle(job, &page);
    if (outcome == Outcome::kInterrupted) {
      interrupted = true;
      break;
    }
    if (outcome == Outcome::kFailed) {
      ++missing;
      Message(PageName(job.page) + ": " + job.url + ": " + failure_);
    } else {
      QueueHitPages(job, page.scanned);
    }
    ++done_;
    ++handled_;
    ShowProgress();
  }
  ClearProgress();
  // Done once after the loop, for stopped and incomplete runs too, rather than after every rename.
  platform::SyncFolder(folder_);
  const long total = static_cast<long>(jobs_.size());
  if (interrupted) {
    // done_ counts failed pages as well, so they are taken off: 10 handled with 2 missing are
    // reported as 8 settled.
    std::fprintf(stderr,
                 "citewalk: fetch stopped; %ld of %ld pages settled in %s; run citewalk --fetch "
                 "%s again to go on\n",
                 done_ - missing, total, folder_.c_str(), folder_.c_str());
    return kFetchInterrupted;
  }
  if (missing > 0) {
    std::fprintf(stderr,
                 "citewalk: %ld of %ld pages missing in %s; run citewalk --fetch %s again to "
                 "fetch them\n",
                 missing, total, folder_.c_str(), folder_.c_str());
    return kFetchPagesMissing;
  }
  // Pages an earlier fetch wrote past this list's end would be read as
  // pages of this round: they go, those the log names and those that follow
  // the last page without a gap.
  for (long page = total + 1; platform::Erase(InFolder(folder_, PageName(page))) == 0; ++page) {
  }
  // With 10 pages now and p11, p12 and p14 left over, the loop above stops at the missing p13; p14
  // goes here if the old log names it.
  for (const auto& [page, entry] : old_log_) {
    if (page > total) platform::Erase(InFolder(folder_, PageName(page)));
  }
  std::printf("citewalk: %ld pages in %s (%ld of them further hit pages)\n", total, folder_.c_str(),
              total - static_cast<long>(base_pages_));
  return kFetchComplete;
}

}  // namespace

int RunFetch(const std::string& folder, const FetchSettings& settings) {
  Fetcher fetcher(folder, settings);
  return fetcher.Run();
}

}  // namespace citewalk

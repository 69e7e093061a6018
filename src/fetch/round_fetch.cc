/*
 * Fetches one round: turns the listed URLs into an ordered queue of patents, then stores the hit
 * pages of each as numbered files in the target folder. Run() reads the items, opens the target
 * with its log, resolves items to patents, walks the queue and finishes. Page numbers run on
 * through the whole round, so a page's place depends on the pages before it, and a gap stops the
 * hit lists after it. The log of an earlier fetch lets its pages be reused, which is how an
 * interrupted round goes on.
 */
#include "fetch/round_fetch.h"

#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "check/folder_survey.h"
#include "fetch/crc32.h"
#include "fetch/fetch_log.h"
#include "fetch/page_file.h"
#include "fetch/page_getter.h"
#include "fetch/url_list.h"
#include "platform/dos_codes.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/status_line.h"
#include "platform/stop_signals.h"
#include "tables/citing_table.h"
#include "urllist/url_list_writer.h"

namespace citewalk {

namespace {

constexpr const char* kLogFile = "fetch.log";
constexpr const char* kNumberList = "list.txt";
constexpr const char* kUrlList = "list2.txt";

// An item of the list: a URL and what it asks for.
struct Item {
  std::string url;
  ListedUrl asks;
};

// A count as the table keeps it: "***" (or 0) when it did not fit.
bool CountDidNotFit(const Text& tc) {
  if (tc.empty()) return false;
  for (char c : tc) {
    // The first character that is neither 0 nor blank decides: "***" did not fit, "12" did. A text
    // of zeros or blanks alone falls through and counts as not fitting; an empty one does not.
    if (c != '0' && c != ' ') return c < '0' || c > '9';
  }
  return true;
}

// Works for one Run() only, as its counters, queue and maps are not reset. It refers to the job,
// the store and, through getter_, the client, so these must outlive it.
class RoundFetcher {
 public:
  RoundFetcher(const RoundFetch& job, DocumentStore& documents, platform::HttpClient& client,
               const FetchSettings& settings)
      : job_(job), documents_(documents), getter_(client, settings), settings_(settings) {}
  ~RoundFetcher() {
    if (log_file_ != platform::kNoFile) platform::Close(log_file_);
  }

  RoundFetchResult Run();

 private:
  bool ReadItems();
  bool OpenTarget();
  void Message(const std::string& line);
  void Progress();
  bool Walked(const std::string& patent) const;
  void Walk(const std::string& patent);
  // false when a stop came.
  bool Resolve(const Item& item);
  // A document that could not be had holds its patent's place: the hit
  // pages stop there, so that those after it keep their positions.
  bool Unresolved() {
    queue_.emplace_back();
    return !stopped_;
  }
  bool FetchDocument(const Item& item, const site::Request& request, std::string* patent);
  // false when a stop came or a hit page could not be had.
  bool FetchHitList(const std::string& patent);
  bool KeptPage(long page, const std::string& url, const site::Request& request, GotPage* got);
  // False only when the file could not be written; a failed log entry still counts as success.
  bool PutPage(long page, const std::string& url, const GotPage& got);
  void Finish();

  const RoundFetch& job_;
  DocumentStore& documents_;
  PageGetter getter_;
  FetchSettings settings_;
  platform::StatusLine status_line_;
  RoundFetchResult result_;
  std::vector<Item> items_;
  // An empty string holds the place of a patent whose document is missing.
  std::vector<std::string> queue_;  // patents whose hit lists this round asks for, in order
  // Patents queued so far; Walked() looks here to keep a second item from queueing one again.
  std::set<std::string> met_;
  std::vector<std::string> numbers_;  // per page: the patent it searches
  std::map<long, LogEntry> old_log_;
  std::map<std::string, long> old_pages_;  // URL -> page of the old log
  platform::NativeFile log_file_ = platform::kNoFile;
  // Where the next log line goes; moved on only after a line was written in full.
  uint64_t log_end_ = 0;
  bool stopped_ = false;
  bool hits_ended_ = false;
  long unnamed_ = 0;  // URLs of the list that name no patent number
};

void RoundFetcher::Message(const std::string& line) {
  status_line_.Clear();
  std::fprintf(stderr, "citewalk: %s\n", line.c_str());
}

void RoundFetcher::Progress() {
  status_line_.Draw("fetch " + job_.target + ": " + std::to_string(result_.pages) + " pages, " +
                    std::to_string(result_.documents) + " documents, " +
                    std::to_string(getter_.requests()) + " requests");
}

bool RoundFetcher::ReadItems() {
  // Without a source folder the round begins from the given patents: they go straight to the
  // queue, and items_ stays empty.
  if (job_.source.empty()) {
    for (const std::string& patent : job_.start) {
      queue_.push_back(patent);
      met_.insert(patent);
    }
    return true;
  }
  std::string list;
  const std::string list_path = InFolder(job_.source, kUrlList);
  const int read = ReadPieces(list_path, [&](const char* d, size_t n) { list.append(d, n); });
  if (read != 0) {
    Message("cannot read " + list_path + ": " + platform::DescribeDosCode(read) +
            " (a run writes it; run citewalk first)");
    return false;
  }
  for (std::string& url : SplitUrlList(list)) {
    ListedUrl asks = ReadListedUrl(url);
    items_.push_back(Item{std::move(url), std::move(asks)});
  }
  // A count of 1000 or more does not fit the table: its rows keep their
  // citing patents but give no URL. They are asked for all the same.
  std::vector<CitingRow> rows;
  // A table that cannot be read is no failure: the round then has the URL list alone.
  if (ReadCitingRows(InFolder(job_.source, "citing.dbf"), &rows).ok()) {
    for (CitingRow row : rows) {
      row = TrimmedRow(row);
      if (!CountDidNotFit(row.tc) || row.citing.empty()) continue;
      const std::string patent(row.citing);
      items_.push_back(Item{std::string(PatentNumberQuery(job_.server, patent)),
                            ListedUrl{ListedUrl::kDocumentOf, patent}});
    }
  }
  return true;
}

bool RoundFetcher::OpenTarget() {
  if (platform::Failure made = platform::MakeOwnFolder(job_.target, job_.base); !made.ok()) {
    Message(made.message());
    return false;
  }
  const std::string log_path = InFolder(job_.target, kLogFile);
  // Opened before any attempt to create, so that an existing log keeps its lines. The exclusive
  // handle stays open for the whole fetch and keeps a second one from writing into this folder.
  platform::OpenResult log = platform::OpenExclusive(log_path);
  if (log.file == platform::kNoFile && log.os_code == platform::kFileNotFound)
    log = platform::CreateExclusive(log_path);
  if (log.file == platform::kNoFile) {
    Message("cannot write " + log_path + ": " + platform::DescribeDosCode(log.os_code) +
            (log.os_code == platform::kSharingViolation
                 ? " (is another fetch writing into this folder?)"
                 : ""));
    return false;
  }
  log_file_ = log.file;
  std::string old_log;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    int code = 0;
    const int64_t got = platform::Read(log_file_, buffer.data(), buffer.size(), &code);
    if (got < 0) {
      Message("cannot read " + log_path + ": " + platform::DescribeDosCode(code));
      return false;
    }
    if (got == 0) break;
    old_log.append(buffer.data(), static_cast<size_t>(got));
  }
  log_end_ = old_log.size();
  old_log_ = ParseLog(old_log);
  // Pages come in rising order, so of several pages with one URL the highest is kept, the one most
  // likely to lie ahead of the page asked for.
  for (const auto& [page, entry] : old_log_) old_pages_[entry.url] = page;
  // A last line cut short gets its LF here; otherwise the next entry would run on from the cut
  // line and be lost with it.
  if (!old_log.empty() && old_log.back() != '\n') {
    int ignored = 0;
    if (platform::WriteAt(log_file_, "\n", 1, log_end_, &ignored) == 1) ++log_end_;
  }
  return true;
}

bool RoundFetcher::Walked(const std::string& patent) const {
  return met_.count(patent) > 0 || (job_.walked != nullptr && job_.walked->count(patent) > 0);
}

void RoundFetcher::Walk(const std::string& patent) {
  met_.insert(patent);
  queue_.push_back(patent);
}

// Fetches the document `request` asks for and keeps it; *patent: its number.
bool RoundFetcher::FetchDocument(const Item& item, const site::Request& request,
                                 std::string* patent) {
  GotPage got = getter_.Get(item.url, request);
  if (got.outcome == GotPage::kStopped) {
    stopped_ = true;
    return false;
  }
  // The number goes into the queue and the store, so a page without a proper one counts as
  // missing.
  if (got.outcome == GotPage::kGot && !IsPatentNumber(got.page.number)) {
    got.outcome = GotPage::kFailed;
    got.failure = "a document whose number is no patent number";
  }
  if (got.outcome != GotPage::kGot) {
    ++result_.missing;
    Message("the document of " +
            (request.kind == site::Request::kDocumentOf ? request.patent
                                                        : "the patent citing " + request.patent) +
            ": " + item.url + ": " + (got.failure.empty() ? "no such page" : got.failure));
    return false;
  }
  ++result_.documents;
  *patent = got.page.number;
  if (documents_.Find(*patent) != nullptr) return true;
  DocumentRecord record;
  record.patent = *patent;
  record.round = job_.round;
  if (request.kind == site::Request::kHitOneDocumentOf) record.answers = request.patent;
  record.link = got.page.referenced_by_link;
  record.title = got.page.title;
  record.date = got.page.date;
  record.assignee = got.page.assignee;
  record.cites = got.page.cites;
  if (platform::Failure kept = documents_.Keep(record, got.bytes); !kept.ok()) {
    ++result_.missing;
    Message(kept.message());
    return false;
  }
  return true;
}

// True means go on with the next item, also after a left-out or missing one; false means a stop.
bool RoundFetcher::Resolve(const Item& item) {
  const std::string& named = item.asks.patent;
  if (item.asks.kind == ListedUrl::kOther || !IsPatentNumber(named)) {
    if (unnamed_++ == 0) Message("left out: " + item.url + " names no patent number");
    return true;
  }
  std::string patent = named;
  if (item.asks.kind == ListedUrl::kDocumentOf) {
    if (Walked(patent)) {
      ++result_.left_out;
      return true;
    }
    if (job_.documents && documents_.Find(patent) == nullptr) {
      site::Request request;
      request.kind = site::Request::kDocumentOf;
      request.patent = patent;
      std::string got;
      if (!FetchDocument(item, request, &got)) return Unresolved();
    }
  } else {
    // The search for the patents citing X has one hit: a held document
    // that cites X is that hit.
    if (const DocumentRecord* held = documents_.Citing(named); held != nullptr) {
      patent = held->patent;
    } else {
      site::Request request;
      // Fetched even when documents are not wanted: only the document tells which patent the hit
      // is.
      request.kind = site::Request::kHitOneDocumentOf;
      request.patent = named;
      if (!FetchDocument(item, request, &patent)) return Unresolved();
    }
    // Only now is the number known, so this test comes after the fetch, while a patent-number
    // query is tested before it.
    if (Walked(patent)) {
      ++result_.left_out;
      return true;
    }
  }
  Walk(patent);
  return true;
}

bool RoundFetcher::KeptPage(long page, const std::string& url, const site::Request& request,
                            GotPage* got) {
  // Tries the page's own entry first, then the same URL at a later place. Example: a URL logged as
  // page 7 and now due as page 5 is read from file 7, written as page 5 and logged again. Places
  // up to `page` are refused, since pages settle in rising order and those files may already hold
  // this round's pages.
  auto entry = old_log_.find(page);
  long from = page;
  if (entry == old_log_.end() || entry->second.url != url) {
    // Held under a later position by an earlier fetch: it moves here.
    auto moved = old_pages_.find(url);
    if (moved == old_pages_.end() || moved->second <= page) return false;
    from = moved->second;
    entry = old_log_.find(from);
  }
  std::string bytes;
  Crc32 crc;
  const int code =
      ReadPieces(InFolder(job_.target, PageFileName(from)), [&](const char* d, size_t n) {
        bytes.append(d, n);
        crc.Add(d, n);
      });
  // Size and CRC-32 must both match the log, which catches a file cut short or changed since.
  if (code != 0 || bytes.size() != entry->second.bytes || crc.Value() != entry->second.crc) {
    return false;
  }
  got->page = site::ReadPage(bytes);
  // An intact file must also answer the present request, whose first count and previous hits may
  // differ from those of the earlier fetch.
  if (!site::Judge(got->page, bytes.size(), request).ok) return false;
  got->status = entry->second.status;
  got->final_url = entry->second.final_url;
  got->bytes = std::move(bytes);
  got->outcome = GotPage::kGot;
  if (from != page) {
    if (!PutPage(page, url, *got)) return false;
    old_log_.erase(from);
    old_pages_.erase(url);
  }
  return true;
}

bool RoundFetcher::PutPage(long page, const std::string& url, const GotPage& got) {
  // File first, log second: a crash between them leaves a page without a matching entry, which
  // costs another fetch at most.
  if (platform::Failure kept = KeepWhole(job_.target, PageFileName(page), got.bytes); !kept.ok()) {
    Message(kept.message());
    return false;
  }
  int code = 0;
  Crc32 crc;
  crc.Add(got.bytes.data(), got.bytes.size());
  LogEntry entry{page, got.status, got.bytes.size(), crc.Value(), url, got.final_url};
  const std::string line = FormatLogLine(entry);
  // A failed or short write leaves log_end_ where it was, so the next entry starts over the broken
  // one.
  if (platform::WriteAt(log_file_, line.data(), line.size(), log_end_, &code) ==
      static_cast<int64_t>(line.size())) {
    log_end_ += line.size();
  } else {
    // Without its entry the page is fetched again next time; nothing lies.
    Message("cannot add to " + InFolder(job_.target, kLogFile) + ": " +
            platform::DescribeDosCode(code));
  }
  return true;
}

bool RoundFetcher::FetchHitList(const std::string& patent) {
  std::string url = HitListUrl(job_.server, patent);
  if (const DocumentRecord* held = documents_.Find(patent); held != nullptr) {
    if (held->link.empty()) {
      result_.walked.push_back(patent);  // nobody cites it: nothing to ask
      return true;
    }
    if (std::string linked = OnSite(job_.server, held->link); !linked.empty()) url = linked;
  }
  site::Request request;
  request.kind = site::Request::kHitList;
  request.patent = patent;
  for (uint64_t hit_page = 1;; ++hit_page) {
    request.page = hit_page;
    // Two counters: hit_page counts within this patent's list, page counts through the round. With
    // 12 pages settled, hit page 1 here becomes page 13.
    const long page = result_.pages + 1;
    GotPage got;
    if (!KeptPage(page, url, request, &got)) {
      got = getter_.Get(url, request);
      if (got.outcome == GotPage::kStopped) {
        stopped_ = true;
        return false;
      }
      if (got.outcome == GotPage::kEnded) {
        // With a count of 120 and 100 as the last hit had, 20 are reported as left out. The break
        // still enters the patent as walked, since its list has ended.
        const uint64_t count = request.first_count.value_or(0);
        const uint64_t had = request.previous ? request.previous->last : 0;
        Message("the hit list of " + patent + " ends at hit page " + std::to_string(hit_page - 1) +
                " (the site has no page " + std::to_string(hit_page) + ")" +
                (count > had ? "; " + std::to_string(count - had) + " of its " +
                                   std::to_string(count) + " hits are left out"
                             : ""));
        break;
      }
      if (got.outcome == GotPage::kFailed) {
        ++result_.missing;
        Message(PageFileName(page) + ": hit page " + std::to_string(hit_page) + " of " + patent +
                ": " + url + ": " + got.failure);
        // Leaves the patent out of `walked`, but the pages settled before stay counted, with their
        // numbers in numbers_.
        return false;
      }
      if (!PutPage(page, url, got)) {
        ++result_.missing;
        return false;
      }
    }
    ++result_.pages;
    numbers_.push_back(patent);
    Progress();
    const site::Page& read = got.page;
    if (read.kind != site::PageKind::kHitList || read.next_link.empty()) break;
    const uint64_t count = read.count.value_or(0);
    // Without a range on the page, full pages are assumed: hit page 3 stands for 150 hits at 50 a
    // page.
    const uint64_t had = read.hits ? read.hits->last : hit_page * site::kHitsPerPage;
    if (hit_page >= static_cast<uint64_t>(settings_.max_hit_pages)) {
      Message("the hit list of " + patent + " stops after " + std::to_string(hit_page) +
              " hit pages (" + kMaxHitPagesVariable + "); " +
              std::to_string(count > had ? count - had : 0) + " of its " + std::to_string(count) +
              " hits are left out");
      break;
    }
    url = OnSite(job_.server, read.next_link);
    if (url.empty()) {
      Message("the hit list of " + patent + " leads off the site after hit page " +
              std::to_string(hit_page) + "; " + std::to_string(count > had ? count - had : 0) +
              " of its hits are left out");
      break;
    }
    // Carried into the next request, so that site::Judge gets the first page's count and the range
    // before; the message for an ended list uses them too.
    if (hit_page == 1) request.first_count = read.count;
    request.previous = read.hits;
  }
  result_.walked.push_back(patent);
  return true;
}

// Runs after a stop or with pages missing too: the number list then covers the pages settled so
// far. The status must be set by then, since only a complete round clears old pages.
void RoundFetcher::Finish() {
  status_line_.Clear();
  std::string list;
  // One line per page, not per patent: a patent with three hit pages appears three times, line n
  // belonging to page n.
  for (const std::string& number : numbers_) list += number + "\r\n";
  if (platform::Failure kept = KeepWhole(job_.target, kNumberList, list); !kept.ok()) {
    Message(kept.message());
    if (result_.status == kExitComplete) result_.status = kExitFailed;
  }
  platform::SyncFolder(job_.target);
  // An unfinished round keeps the later files: the next fetch may take them over through
  // KeptPage().
  if (result_.status != kExitComplete) return;
  // Pages an earlier fetch wrote past this round's end would be read as
  // pages of this round: they go.
  for (long page = result_.pages + 1;
       platform::Erase(InFolder(job_.target, PageFileName(page))) == 0; ++page) {
  }
  // The loop above ends at the first number it cannot erase, such as one without a file; the log
  // names pages beyond such a gap.
  for (const auto& [page, entry] : old_log_) {
    if (page > result_.pages) platform::Erase(InFolder(job_.target, PageFileName(page)));
  }
}

RoundFetchResult RoundFetcher::Run() {
  if (!ReadItems() || !OpenTarget()) {
    result_.status = kExitFailed;
    return result_;
  }
  Progress();
  // Reference queries first: the document of a one-hit search's hit tells
  // who it is (and, without documents, whether anyone cites it) before a
  // patent-number query of the same patent would ask for its hit list.
  for (bool references : {true, false}) {
    for (const Item& item : items_) {
      if ((item.asks.kind == ListedUrl::kHitOneOf) != references) continue;
      if (!Resolve(item)) break;
    }
    if (stopped_) break;
  }
  if (unnamed_ > 1) {
    Message("left out: " + std::to_string(unnamed_) + " URLs of " + kUrlList +
            " in all name no patent number");
  }
  long waiting = 0;
  for (const std::string& patent : queue_) {
    // A placeholder or a failed list closes the round's hit pages: with list 2 unknown in length,
    // the first page of list 3 has no number yet.
    if (patent.empty()) hits_ended_ = true;
    if (stopped_ || hits_ended_) {
      ++waiting;
      continue;
    }
    if (!FetchHitList(patent) && !stopped_) hits_ended_ = true;
  }
  result_.requests = getter_.requests();
  if (stopped_) {
    result_.status = kExitInterrupted;
  } else if (result_.missing > 0) {
    if (waiting > 0) {
      Message("the hit lists of " + std::to_string(waiting) +
              " more patents wait for the missing pages (their places follow them)");
    }
    result_.status = kExitPagesMissing;
  }
  Finish();
  return result_;
}

}  // namespace

RoundFetchResult FetchRound(const RoundFetch& job, DocumentStore& documents,
                            platform::HttpClient& client, const FetchSettings& settings) {
  // The fetcher's end closes the log and with it the exclusive hold on it.
  RoundFetcher fetcher(job, documents, client, settings);
  return fetcher.Run();
}

}  // namespace citewalk

/*
 * Sends a request through the HTTP client, judges the answer and repeats until it is good, final
 * or out of tries. Each try waits, downloads into got.bytes under the size cap, then sorts the
 * outcome: stop first, then size, then content, then failure. The wait before a request is set by
 * the request before it and kept in the object, so the pause also holds between two calls of
 * Get().
 */
#include "fetch/page_getter.h"

#include <ctime>

#include "fetch/retry_policy.h"
#include "platform/stop_signals.h"

namespace citewalk {

namespace {

constexpr const char* kUserAgent = "citewalk/" CITEWALK_VERSION " (patent citation walk)";

std::string Describe(const platform::HttpResult& result) {
  // Reached with a 2xx status only when the body was empty, as Get() judges the others itself.
  if (result.error == platform::HttpError::kNone) {
    if (result.status >= 200 && result.status <= 299) return "an empty answer";
    return "HTTP " + std::to_string(result.status);
  }
  std::string reason = result.reason;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  if (result.error == platform::HttpError::kTimeout) return "timed out (" + reason + ")";
  return reason;
}

}  // namespace

PageGetter::PageGetter(platform::HttpClient& client, const FetchSettings& settings)
    : client_(client), settings_(settings) {}

GotPage PageGetter::Get(const std::string& url, const site::Request& request) {
  platform::HttpRequest http;
  http.url = url;
  http.user_agent = kUserAgent;
  http.connect_timeout_seconds = settings_.connect_timeout_seconds;
  http.stall_timeout_seconds = settings_.stall_timeout_seconds;
  http.total_timeout_seconds = settings_.total_timeout_seconds;
  http.max_body_bytes = settings_.max_page_bytes;
  GotPage got;
  for (int tries = 1;; ++tries) {
    // The first request of the object goes out at once; later ones wait next_wait_ seconds, and a
    // stop during the wait ends the call.
    if (requests_ > 0 && !platform::PauseUnlessStopped(next_wait_)) {
      got.outcome = GotPage::kStopped;
      return got;
    }
    if (platform::StopRequested()) {
      got.outcome = GotPage::kStopped;
      return got;
    }
    got.bytes.clear();
    bool too_large = false;
    const platform::HttpResult result = client_.Get(
        http,
        [&](const char* data, size_t size) {
          // Tested before the append, so got.bytes never grows past the cap. The flag tells this
          // refusal apart from other ends of the transfer.
          if (got.bytes.size() + size > settings_.max_page_bytes) {
            too_large = true;
            return false;
          }
          got.bytes.append(data, size);
          return true;
        },
        [] { return platform::StopRequested(); });
    ++requests_;
    next_wait_ = settings_.pause_seconds;
    got.status = result.status;
    got.final_url = result.final_url.empty() ? url : result.final_url;
    // A stop wins even over an answer that arrived whole.
    if (result.error == platform::HttpError::kCancelled || platform::StopRequested()) {
      got.outcome = GotPage::kStopped;
      return got;
    }
    if (too_large || result.error == platform::HttpError::kTooLarge) {
      got.failure = "an answer larger than " + std::to_string(settings_.max_page_bytes) +
                    " bytes (" + kMaxPageBytesVariable + ")";
      got.outcome = GotPage::kFailed;
      got.bytes.clear();
      return got;
    }
    bool worth_retrying = IsWorthRetrying(result);
    std::string failure;
    if (result.error == platform::HttpError::kNone && result.status >= 200 &&
        result.status <= 299 && !got.bytes.empty()) {
      got.page = site::ReadPage(got.bytes);
      if (request.kind == site::Request::kHitList && request.page >= 2 &&
          got.page.kind == site::PageKind::kErrorText) {
        got.outcome = GotPage::kEnded;
        return got;
      }
      const site::Verdict verdict = site::Judge(got.page, got.bytes.size(), request);
      if (verdict.ok) {
        got.outcome = GotPage::kGot;
        return got;
      }
      failure = verdict.what;
      // IsWorthRetrying says no to a 2xx answer with a body, but a wrong page may come right on
      // another try.
      worth_retrying = true;
    } else {
      failure = Describe(result);
    }
    // With retries = 4, tries 1 to 4 can lead to another and the fifth gives up: five requests at
    // most.
    if (!worth_retrying || tries > settings_.retries) {
      got.failure = failure;
      if (tries > 1) got.failure += " after " + std::to_string(tries) + " tries";
      got.outcome = GotPage::kFailed;
      got.bytes.clear();
      return got;
    }
    const double wait = WaitBeforeRetry(
        tries, settings_.backoff_seconds,
        RetryAfterSeconds(result.retry_after, static_cast<int64_t>(std::time(nullptr))));
    // The longer of the two counts, so a backoff of 0 still keeps the pause.
    next_wait_ = wait > settings_.pause_seconds ? wait : settings_.pause_seconds;
  }
}

}  // namespace citewalk

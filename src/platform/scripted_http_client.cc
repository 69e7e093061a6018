/*
 * Each GET is recorded first, then checked for cancellation, then matched against the queued
 * failures, and only then against the standing answer. A cancelled GET therefore uses up no
 * failure, and failures hide the answer only until their queue is empty.
 */
#include "platform/scripted_http_client.h"

#include <algorithm>

namespace citewalk::platform {

void ScriptedHttpClient::Serve(const std::string& url, std::string body, int status) {
  answers_[url] = Answer{status, std::move(body)};
}

void ScriptedHttpClient::Fail(const std::string& url, HttpError error, int times, int status,
                              const std::string& retry_after) {
  for (int i = 0; i < times; ++i) {
    HttpResult failure;
    failure.error = error;
    failure.status = status;
    failure.retry_after = retry_after;
    failure.final_url = url;
    // A kNone entry is an ordinary answer with a status, so it gets no reason.
    if (error != HttpError::kNone) failure.reason = "scripted failure";
    failures_[url].push_back(failure);
  }
}

HttpResult ScriptedHttpClient::Get(const HttpRequest& request, const HttpSink& sink,
                                   const HttpCancel& cancelled) {
  asked_.push_back(request.url);
  HttpResult result;
  result.final_url = request.url;
  if (cancelled && cancelled()) {
    result.error = HttpError::kCancelled;
    return result;
  }
  if (auto failing = failures_.find(request.url);
      failing != failures_.end() && !failing->second.empty()) {
    result = failing->second.front();
    failing->second.pop_front();
    return result;
  }
  auto answer = answers_.find(request.url);
  if (answer == answers_.end()) {
    result.status = 404;
    return result;
  }
  result.status = answer->second.status;
  if (result.status < 200 || result.status > 299) return result;
  const std::string& body = answer->second.body;
  // Checked before the first piece, so a body over the limit hands the sink nothing.
  if (body.size() > request.max_body_bytes) {
    result.error = HttpError::kTooLarge;
    result.reason = "the body passed " + std::to_string(request.max_body_bytes) + " bytes";
    return result;
  }
  // A body of 10000 bytes goes out as 4096, 4096 and 1808; an empty one never calls the sink.
  for (size_t at = 0; at < body.size(); at += 4096) {
    const size_t piece = std::min<size_t>(4096, body.size() - at);
    if (!sink(body.data() + at, piece)) {
      result.error = HttpError::kSink;
      return result;
    }
    // Added after the sink accepts, so a refused piece is not counted.
    result.body_bytes += piece;
  }
  return result;
}

}  // namespace citewalk::platform

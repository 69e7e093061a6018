// An HTTP client without a network, beside the scripted console: it
// answers each GET from a script, for the tests of the fetch's retries,
// resume, paging and visited set.
//
// Serve() sets the answer to every GET of a URL from then on (the body is
// handed to the sink in pieces of at most 4096 bytes); Fail() puts failures
// before it, each taken by one GET. A URL without an answer gets HTTP 404.
// Every GET is recorded in asked(), in order. max_body_bytes is honoured
// as the system's clients do (kTooLarge).
#ifndef CITEWALK_PLATFORM_SCRIPTED_HTTP_CLIENT_H_
#define CITEWALK_PLATFORM_SCRIPTED_HTTP_CLIENT_H_

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace citewalk::platform {

class ScriptedHttpClient : public HttpClient {
 public:
  void Serve(const std::string& url, std::string body, int status = 200);
  // The next `times` GETs of `url` end with `error` (kNone: an answer with
  // `status` and an empty body), before its served answer.
  void Fail(const std::string& url, HttpError error, int times, int status = 0,
            const std::string& retry_after = "");
  const std::vector<std::string>& asked() const { return asked_; }
  void ClearAsked() { asked_.clear(); }

  HttpResult Get(const HttpRequest& request, const HttpSink& sink,
                 const HttpCancel& cancelled) override;

 private:
  struct Answer {
    int status = 200;
    std::string body;
  };
  std::map<std::string, Answer> answers_;
  std::map<std::string, std::deque<HttpResult>> failures_;
  std::vector<std::string> asked_;
};

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_SCRIPTED_HTTP_CLIENT_H_

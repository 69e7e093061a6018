// The system's HTTP client, opened at its first request, so that a walk
// whose rounds are all done never loads it. When it cannot be opened,
// every request fails at once with the reason, not worth retrying.
#ifndef CITEWALK_FETCH_LAZY_HTTP_CLIENT_H_
#define CITEWALK_FETCH_LAZY_HTTP_CLIENT_H_

#include <memory>
#include <string>

#include "platform/http_client.h"

namespace citewalk {

class LazyHttpClient : public platform::HttpClient {
 public:
  platform::HttpResult Get(const platform::HttpRequest& request, const platform::HttpSink& sink,
                           const platform::HttpCancel& cancelled) override {
    if (client_ == nullptr && failure_.empty()) {
      client_ = platform::OpenHttpClient(&failure_);
      if (client_ == nullptr && failure_.empty()) failure_ = "no HTTP client";
    }
    if (client_ == nullptr) {
      platform::HttpResult result;
      result.error = platform::HttpError::kSink;
      result.reason = failure_;
      return result;
    }
    return client_->Get(request, sink, cancelled);
  }

 private:
  std::unique_ptr<platform::HttpClient> client_;
  std::string failure_;
};

}  // namespace citewalk

#endif  // CITEWALK_FETCH_LAZY_HTTP_CLIENT_H_

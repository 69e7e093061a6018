// The POSIX HTTP client: Debian's libcurl, loaded with dlopen() at the first
// OpenHttpClient(), so that the plain run never pays for loading it and its
// dependencies. curl/curl.h gives the types and constants only; every call
// goes through the pointers looked up here. One easy handle serves every
// request of a client, so that its connection is kept between requests.
// Redirects are followed here, not by the library, so that each one is
// checked to stay on the site before it is asked for.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/http_client.h"
#include "platform/http_redirects.h"

namespace citewalk::platform {

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

// Each type must match libcurl's own declaration: Look() casts whatever address it finds, and no
// compiler checks the match.
struct CurlApi {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  void (*easy_reset)(CURL*);
  const char* (*easy_strerror)(CURLcode);
};

template <typename Pointer>
bool Look(void* library, const char* name, Pointer* pointer) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) return false;
  *pointer = reinterpret_cast<Pointer>(symbol);
  return true;
}

// The library's functions, loaded once; nullptr with *error when that fails.
const CurlApi* LoadCurl(std::string* error) {
  static CurlApi api;
  static bool tried = false;
  static std::string failure;
  // One attempt per process: a failure is kept, and later calls get the same message without
  // trying again. The library is never unloaded, so the pointers in `api` stay valid for every
  // client.
  if (!tried) {
    tried = true;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      failure =
          std::string("cannot load ") + kLibrary + " (install the package libcurl4): " + dlerror();
    } else if (!Look(library, "curl_global_init", &api.global_init) ||
               !Look(library, "curl_easy_init", &api.easy_init) ||
               !Look(library, "curl_easy_setopt", &api.easy_setopt) ||
               !Look(library, "curl_easy_perform", &api.easy_perform) ||
               !Look(library, "curl_easy_getinfo", &api.easy_getinfo) ||
               !Look(library, "curl_easy_cleanup", &api.easy_cleanup) ||
               !Look(library, "curl_easy_reset", &api.easy_reset) ||
               !Look(library, "curl_easy_strerror", &api.easy_strerror)) {
      failure = std::string(kLibrary) + " lacks a function citewalk needs";
    } else if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = std::string(kLibrary) + " could not be initialised";
    }
  }
  // An empty `failure` is what marks the load as good, on the first call and on later ones.
  if (!failure.empty()) {
    *error = failure;
    return nullptr;
  }
  return &api;
}

// What the callbacks of one transfer share.
struct Transfer {
  const CurlApi* api;
  CURL* handle;
  const HttpSink* sink;
  const HttpCancel* cancelled;
  HttpResult* result;
  uint64_t max_body_bytes;
  uint64_t received = 0;  // body bytes of this answer, handed or dropped
  // A callback can only tell libcurl to stop, not why. These flags keep the reason for GetOne() to
  // read after the transfer.
  bool sink_refused = false;
  bool was_cancelled = false;
  bool too_large = false;
};

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// libcurl's write callback: any return other than the number of bytes offered makes it abort the
// transfer, which is how the two `return 0` below stop it.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  curl_off_t length = -1;
  t.api->easy_getinfo(t.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // Checked before the piece is counted or handed on. With a cap of 100 and 90 bytes received, a
  // piece of 20 stops the transfer and the sink has seen 90. A Content-Length above the cap stops
  // it at the first piece; the length is -1 when the answer gives none, and then only the running
  // count decides.
  if (t.received + bytes > t.max_body_bytes ||
      (length > 0 && static_cast<uint64_t>(length) > t.max_body_bytes)) {
    t.too_large = true;
    return 0;
  }
  // Counts dropped bodies too, so that an endless error page also meets the cap; `body_bytes`
  // grows only after the sink took a piece.
  t.received += bytes;
  long status = 0;
  t.api->easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &status);
  if (!IsSuccess(status)) return bytes;  // an error page is read and dropped
  if (!(*t.sink)(data, bytes)) {
    t.sink_refused = true;
    return 0;
  }
  t.result->body_bytes += bytes;
  return bytes;
}

// Strips blanks at both ends and the line end: " 120\r\n" gives "120", and a value of blanks alone
// gives "". The bytes carry no terminating zero, so `size` is the only bound.
std::string TrimHeaderValue(const char* data, size_t size) {
  size_t begin = 0;
  while (begin < size && (data[begin] == ' ' || data[begin] == '\t')) ++begin;
  size_t end = size;
  while (end > begin && (data[end - 1] == '\r' || data[end - 1] == '\n' || data[end - 1] == ' ' ||
                         data[end - 1] == '\t')) {
    --end;
  }
  return std::string(data + begin, end - begin);
}

// libcurl calls this once for each complete header line, the status line included.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  constexpr char kName[] = "retry-after:";
  constexpr size_t kNameSize = sizeof kName - 1;
  // One exchange can bring several status lines, such as a proxy's answer to CONNECT before the
  // site's own. Clearing here keeps a value from an earlier answer out of the final result.
  if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    t.result->retry_after.clear();  // a new answer (after a redirect)
  } else if (bytes > kNameSize && strncasecmp(data, kName, kNameSize) == 0) {
    t.result->retry_after = TrimHeaderValue(data + kNameSize, bytes - kNameSize);
  }
  // Every line counts as taken, wanted or not; a smaller number would abort the transfer.
  return bytes;
}

// Called by libcurl while data moves and also while it waits, so a stalled transfer can be
// cancelled too. A nonzero return aborts it. An empty `cancelled` means the caller never cancels,
// and is tested because calling an empty std::function throws.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& t = *static_cast<Transfer*>(user);
  if (*t.cancelled && (*t.cancelled)()) {
    t.was_cancelled = true;
    return 1;
  }
  return 0;
}

// Sorts only failures libcurl found itself; GetOne() deals with stops made by the callbacks before
// it asks here. The timeout code covers the connect limit, the stall limit and the overall limit
// alike.
HttpError KindOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return HttpError::kConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::kTimeout;
    default:
      return HttpError::kTransport;
  }
}

// Owns the easy handle and frees it at its end. Every Get() sets up and runs that same handle, so
// a client can carry only one transfer at a time.
class CurlClient : public HttpClient {
 public:
  CurlClient(const CurlApi* api, CURL* handle) : api_(api), handle_(handle) {}
  ~CurlClient() override { api_->easy_cleanup(handle_); }

  HttpResult Get(const HttpRequest& request, const HttpSink& sink,
                 const HttpCancel& cancelled) override {
    // The overall cap holds for the exchange with its redirects.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(request.total_timeout_seconds);
    // The deadline is fixed once, before the first request, so redirects share the time: with a
    // total of 600 seconds and 590 spent on the first answer, the next request gets 10.
    return FollowRedirectsOnSite(request.url, request.max_redirects,
                                 [&](const std::string& url, std::string* location) {
                                   return GetOne(url, request, deadline, sink, cancelled, location);
                                 });
  }

 private:
  // One exchange for `url`, no redirect followed; *location is the
  // absolute URL of the answer's Location, if any.
  HttpResult GetOne(const std::string& url, const HttpRequest& request,
                    std::chrono::steady_clock::time_point deadline, const HttpSink& sink,
                    const HttpCancel& cancelled, std::string* location) {
    HttpResult result;
    result.final_url = url;
    // The handle is given plain pointers to `t`, `message` and, through `t`, `result`. They are
    // good only until this call returns, which is why each call resets the handle and sets them
    // anew.
    Transfer t{api_, handle_, &sink, &cancelled, &result, request.max_body_bytes};
    char message[CURL_ERROR_SIZE] = {0};
    const auto set = api_->easy_setopt;
    CURL* h = handle_;
    api_->easy_reset(h);  // keeps the open connection
    set(h, CURLOPT_URL, url.c_str());
    set(h, CURLOPT_USERAGENT, request.user_agent.c_str());
    set(h, CURLOPT_HTTPGET, 1L);
    set(h, CURLOPT_NOSIGNAL, 1L);
    set(h, CURLOPT_FOLLOWLOCATION, 0L);
    set(h, CURLOPT_PROTOCOLS_STR, "http,https");
    set(h, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds);
    set(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(h, CURLOPT_LOW_SPEED_TIME, request.stall_timeout_seconds);
    // What is left can be zero or negative after a slow redirect. libcurl takes a timeout of 0 as
    // no limit at all, so the value set is at least 1 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    set(h, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(left.count())));
    set(h, CURLOPT_ERRORBUFFER, message);
    set(h, CURLOPT_WRITEFUNCTION, &OnBody);
    set(h, CURLOPT_WRITEDATA, &t);
    set(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    set(h, CURLOPT_HEADERDATA, &t);
    set(h, CURLOPT_NOPROGRESS, 0L);
    set(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    set(h, CURLOPT_XFERINFODATA, &t);
    // Blocks until the exchange ends; the callbacks run inside this call.
    const CURLcode code = api_->easy_perform(h);
    long status = 0;
    // Read even when the transfer failed, so a result may carry both an error and a status, e.g.
    // 200 with kTransport for a body cut short. It stays 0 when no answer came.
    api_->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    const char* redirect = nullptr;
    // With following switched off, libcurl still works out where the Location leads, relative ones
    // included. The string belongs to the handle, so it is copied out before the next reset.
    if (api_->easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK &&
        redirect != nullptr) {
      *location = redirect;
    }
    set(h, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
    // An answer such as 404 or 503 ends here too: libcurl reports it as a success, and the caller
    // judges by `status`.
    if (code == CURLE_OK) return result;
    // The flags go before the code, because libcurl reports a callback's stop as a write or abort
    // error, which KindOf() would call kTransport.
    if (t.was_cancelled) {
      result.error = HttpError::kCancelled;
      result.reason = "cancelled";
    } else if (t.sink_refused) {
      result.error = HttpError::kSink;
      result.reason = "the page could not be written";
    } else if (t.too_large) {
      result.error = HttpError::kTooLarge;
      result.reason =
          "the body is larger than " + std::to_string(request.max_body_bytes) + " bytes";
    } else {
      result.error = KindOf(code);
      // The buffer usually says more than the general text for the code, but libcurl may leave it
      // empty.
      result.reason = message[0] != '\0' ? message : api_->easy_strerror(code);
    }
    return result;
  }

  const CurlApi* api_;
  CURL* handle_;
};

}  // namespace

std::unique_ptr<HttpClient> OpenHttpClient(std::string* error) {
  const CurlApi* api = LoadCurl(error);
  if (api == nullptr) return nullptr;
  CURL* handle = api->easy_init();
  if (handle == nullptr) {
    *error = std::string(kLibrary) + " could not make a transfer handle";
    return nullptr;
  }
  return std::make_unique<CurlClient>(api, handle);
}

}  // namespace citewalk::platform

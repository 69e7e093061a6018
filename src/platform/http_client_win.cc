// The Windows HTTP client: WinHTTP, synchronous. One session serves every
// request of a client. Proxies: HTTPS_PROXY / HTTP_PROXY (with NO_PROXY)
// when set, else the system's setting. A watcher thread closes the request
// when `cancelled` says so or the overall cap passes, which ends a call
// that waits. WinHTTP follows no redirect itself: each one is checked here
// to stay on the site before it is asked for.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "platform/http_redirects.h"

namespace citewalk::platform {

namespace {

// Converts in two passes: the first call only measures, the second writes. The length is passed
// explicitly, so no terminating NUL is counted in `size`. Empty text returns early because
// MultiByteToWideChar treats a length of zero as an error.
std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// A variable that is set but empty counts as unset, so the lower-case name is then tried. The
// caller gets an empty string when neither name holds anything.
std::string Variable(const char* upper, const char* lower) {
  const char* value = std::getenv(upper);
  if (value == nullptr || *value == '\0') value = std::getenv(lower);
  return value != nullptr ? value : "";
}

// A proxy URL "http://host:port/" as WinHTTP names it: "host:port".
std::string ProxyName(std::string url) {
  const size_t scheme = url.find("://");
  // A value without a scheme, such as "proxy:8080", is taken as it stands.
  if (scheme != std::string::npos) url = url.substr(scheme + 3);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// NO_PROXY's "a.example,b.example" as WinHTTP's bypass list "a.example;b.example".
std::string BypassList(std::string list) {
  for (char& c : list) {
    if (c == ',') c = ';';
  }
  return list;
}

HttpError KindOf(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      // A connection that was made and then broke is kTransport; a name that did not resolve or a
      // host that did not accept is kConnect.
      return code == ERROR_WINHTTP_CONNECTION_ERROR ? HttpError::kTransport : HttpError::kConnect;
    case ERROR_WINHTTP_TIMEOUT:
      return HttpError::kTimeout;
    default:
      return HttpError::kTransport;
  }
}

std::string Reason(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "could not connect";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "host name not found";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "connection reset";
    case ERROR_WINHTTP_TIMEOUT:
      return "no answer in time";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "not an http or https URL";
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return "redirect failed";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "TLS failure";
    // Codes without a sentence of their own keep their number, so the failure can still be looked
    // up.
    default:
      return "WinHTTP error " + std::to_string(code);
  }
}

// Closes the request handle when the transfer is to stop.
class Watcher {
 public:
  // `cancelled` is kept by reference and must outlive the watcher. From here until Stop() returns,
  // the thread may close `request` at any moment, so the owner must not close it in that time.
  Watcher(HINTERNET request, const HttpCancel& cancelled, std::chrono::steady_clock::time_point end)
      : request_(request), cancelled_(cancelled) {
    thread_ = std::thread([this, end] {
      // The mutex is held except during wait_for(), so `cancelled_` runs under it: the callback
      // must not call Stop(), and Stop() waits for a callback in progress.
      std::unique_lock<std::mutex> lock(mutex_);
      while (!done_) {
        // An empty `cancelled_` means the caller cannot cancel, and then the deadline alone
        // counts. Cancellation is tested first, so it wins when both apply.
        if (cancelled_ && cancelled_()) {
          was_cancelled_ = true;
        } else if (std::chrono::steady_clock::now() >= end) {
          timed_out_ = true;
        }
        if (was_cancelled_ || timed_out_) {
          // Closing the handle makes a WinHTTP call blocked on it in the other thread fail.
          // GetOne() then replaces that call's error with the real cause.
          WinHttpCloseHandle(request_);
          closed_ = true;
          return;
        }
        // A cancellation or the deadline is noticed up to about 100 ms late, as nothing signals
        // either. Stop() ends the wait early, and a spurious wake-up merely repeats the checks.
        wake_.wait_for(lock, std::chrono::milliseconds(100));
      }
    });
  }
  ~Watcher() { Stop(); }

  // Sets `done_` under the mutex so that the wake-up cannot fall between the thread's check and
  // its wait. The join comes after the unlock, because the thread needs the mutex to leave
  // wait_for(). A second call, as from the destructor, does nothing more. Afterwards closed() and
  // was_cancelled() no longer change.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  bool closed() const { return closed_; }
  bool was_cancelled() const { return was_cancelled_; }

 private:
  HINTERNET request_;
  const HttpCancel& cancelled_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  // These flags are atomic because the accessors read them without taking `mutex_`; `done_` is
  // touched under the mutex alone.
  std::atomic<bool> closed_{false};
  std::atomic<bool> was_cancelled_{false};
  std::atomic<bool> timed_out_{false};
  std::thread thread_;
};

class WinHttpClient : public HttpClient {
 public:
  WinHttpClient() = default;
  ~WinHttpClient() override {
    if (session_ != nullptr) WinHttpCloseHandle(session_);
  }

  // Opens the session if there is none yet, then lets FollowRedirectsOnSite() call GetOne() once
  // per URL. Each GetOne() makes its own connection and request handles and has Transfer() move
  // the answer.
  HttpResult Get(const HttpRequest& request, const HttpSink& sink,
                 const HttpCancel& cancelled) override {
    HttpResult result;
    if (!OpenSession(request, &result)) return result;
    // The overall cap holds for the exchange with its redirects.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(request.total_timeout_seconds);
    return FollowRedirectsOnSite(request.url, request.max_redirects,
                                 [&](const std::string& url, std::string* location) {
                                   return GetOne(url, request, deadline, sink, cancelled, location);
                                 });
  }

 private:
  // One exchange for `url`, no redirect followed; *location is the
  // answer's Location as written, if any.
  HttpResult GetOne(const std::string& url, const HttpRequest& request,
                    std::chrono::steady_clock::time_point deadline, const HttpSink& sink,
                    const HttpCancel& cancelled, std::string* location) {
    HttpResult result;
    result.final_url = url;
    // Must live as long as `parts`, whose pointers lead into this string.
    std::wstring wide_url = Widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer asks WinHttpCrackUrl for a pointer into the URL and the
    // part's real length, without copying. The parts are not NUL-terminated, so they are used with
    // their lengths.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
      result.error = HttpError::kTransport;
      result.reason = "not an http or https URL";
      return result;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.empty()) target = L"/";
    HINTERNET connection = WinHttpConnect(session_, host.c_str(), parts.nPort, 0);
    if (connection == nullptr) return Failed(GetLastError(), &result);
    // With escaping off, WinHTTP sends path and query as given, so the URL must already be
    // percent-encoded.
    const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                        (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
    HINTERNET handle = WinHttpOpenRequest(connection, L"GET", target.c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (handle == nullptr) {
      WinHttpCloseHandle(connection);
      return Failed(GetLastError(), &result);
    }
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(handle, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    // Starts before anything is sent, so that resolving, connecting and waiting for the answer can
    // be cancelled too.
    Watcher watcher(handle, cancelled, deadline);
    Transfer(handle, request.max_body_bytes, sink, &result, location);
    // Must come before closed() is read: until the thread has ended, it could still close the
    // handle.
    watcher.Stop();
    // The handle is closed exactly once, by the watcher or in the other branch. A close by the
    // watcher overrides whatever Transfer() reported, even a success that came just before it.
    if (watcher.closed()) {
      result.error = watcher.was_cancelled() ? HttpError::kCancelled : HttpError::kTimeout;
      result.reason = watcher.was_cancelled() ? "cancelled" : "the transfer took too long";
    } else {
      WinHttpCloseHandle(handle);
    }
    WinHttpCloseHandle(connection);
    return result;
  }

  static void TooLarge(uint64_t max_body_bytes, HttpResult* result) {
    result->error = HttpError::kTooLarge;
    result->reason = "the body is larger than " + std::to_string(max_body_bytes) + " bytes";
  }

  // Fills in error and reason and hands the result back, so that GetOne() can fail in one return
  // statement.
  static HttpResult& Failed(DWORD code, HttpResult* result) {
    result->error = KindOf(code);
    result->reason = Reason(code);
    return *result;
  }

  // The first request of a client fixes the agent, proxy and timeouts; later requests reuse the
  // session and their own values for these are not looked at. After a failure `session_` stays
  // null, so the next request tries again.
  bool OpenSession(const HttpRequest& request, HttpResult* result) {
    if (session_ != nullptr) return true;
    const std::wstring agent = Widen(request.user_agent);
    // One proxy serves both schemes: HTTPS_PROXY wins when both variables are set, also for http
    // URLs.
    const std::string proxy = ProxyName(Variable("HTTPS_PROXY", "https_proxy").empty()
                                            ? Variable("HTTP_PROXY", "http_proxy")
                                            : Variable("HTTPS_PROXY", "https_proxy"));
    if (!proxy.empty()) {
      const std::wstring name = Widen(proxy);
      const std::wstring bypass = Widen(BypassList(Variable("NO_PROXY", "no_proxy")));
      session_ = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, name.c_str(),
                             bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(), 0);
    } else {
      session_ = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    }
    if (session_ == nullptr) {
      Failed(GetLastError(), result);
      return false;
    }
    const int connect = static_cast<int>(request.connect_timeout_seconds * 1000);
    const int stall = static_cast<int>(request.stall_timeout_seconds * 1000);
    // The order is resolve, connect, send, receive, in milliseconds: a connect timeout of 5
    // seconds becomes 5000 for each of the first two. The stall limit bounds single waits, not the
    // whole transfer; the watcher's deadline does that.
    WinHttpSetTimeouts(session_, connect, connect, stall, stall);
    return true;
  }

  // Keeps header text plain ASCII: each UTF-16 unit from 128 up becomes one '?'.
  static std::string Narrow(const wchar_t* text, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return out;
  }

  // Leaves `result->error` as it was when all goes well. The handle stays open on every return,
  // since GetOne() decides who closes it.
  void Transfer(HINTERNET handle, uint64_t max_body_bytes, const HttpSink& sink, HttpResult* result,
                std::string* location) {
    if (!WinHttpSendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                            0) ||
        !WinHttpReceiveResponse(handle, nullptr)) {
      Failed(GetLastError(), result);
      return;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    // The number flag makes WinHTTP write a DWORD instead of text. If the query fails, `status`
    // stays 0 and the body is not kept.
    WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    result->status = static_cast<int>(status);
    wchar_t retry[128];
    size = sizeof retry;
    if (WinHttpQueryHeaders(handle, WINHTTP_QUERY_RETRY_AFTER, WINHTTP_HEADER_NAME_BY_INDEX, retry,
                            &size, WINHTTP_NO_HEADER_INDEX)) {
      // `size` goes in as the buffer's bytes and comes back as the text's bytes without the
      // terminator: "120" gives 6, hence 3 characters.
      result->retry_after = Narrow(retry, size / sizeof(wchar_t));
    }
    if (IsRedirectStatus(result->status)) {
      wchar_t where[4096];
      size = sizeof where;
      if (WinHttpQueryHeaders(handle, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, where,
                              &size, WINHTTP_NO_HEADER_INDEX)) {
        *location = Narrow(where, size / sizeof(wchar_t));
        return;  // the redirect's own body is not read
      }
    }
    DWORD length = 0;
    // Set again before each query, because the one before has overwritten it.
    size = sizeof length;
    const bool has_length =
        WinHttpQueryHeaders(handle, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX);
    // An announced length over the cap ends the exchange before any of the body is read.
    if (has_length && length > max_body_bytes) {
      TooLarge(max_body_bytes, result);
      return;
    }
    // Bodies of other statuses are still read and count towards the cap, but the sink does not see
    // them and `body_bytes` stays 0.
    const bool keep = status >= 200 && status <= 299;
    std::vector<char> buffer(1 << 16);
    uint64_t received = 0;
    for (;;) {
      DWORD got = 0;
      if (!WinHttpReadData(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
        Failed(GetLastError(), result);
        return;
      }
      if (got == 0) break;
      // Checked before the sink is called, so it gets no byte beyond the cap: with a cap of 100
      // and 90 received, a read of 20 stops here and the sink has had 90.
      if (received + got > max_body_bytes) {
        TooLarge(max_body_bytes, result);
        return;
      }
      received += got;
      if (!keep) continue;
      if (!sink(buffer.data(), got)) {
        result->error = HttpError::kSink;
        result->reason = "the page could not be written";
        return;
      }
      result->body_bytes += got;
    }
    // An early end can look like a normal one, so the count decides: 600 bytes received of 1000
    // announced is kTransport. Without a Content-Length there is nothing to compare.
    if (has_length && received != length) {
      result->error = HttpError::kTransport;
      result->reason = "the body ended before its Content-Length";
    }
  }

  HINTERNET session_ = nullptr;
};

}  // namespace

// The string is left untouched: the session is opened by the first Get(), which reports a failure
// in its own result.
std::unique_ptr<HttpClient> OpenHttpClient(std::string*) {
  return std::make_unique<WinHttpClient>();
}

}  // namespace citewalk::platform

// HTTP GET behind the platform layer: libcurl on POSIX (loaded with dlopen at
// the first use, so that a run that fetches nothing never loads it), WinHTTP
// on Windows. A body is handed on piece by piece, never held whole; a
// redirect is followed only to the same scheme, host and port.
#ifndef CITEWALK_PLATFORM_HTTP_CLIENT_H_
#define CITEWALK_PLATFORM_HTTP_CLIENT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace citewalk::platform {

enum class HttpError {
  kNone,       // an answer came whole; see `status`
  kConnect,    // no connection (refused, no route, name not found)
  kTimeout,    // connect timeout, no progress for too long, or the overall cap
  kTransport,  // reset, body cut short, TLS or protocol failure
  kCancelled,  // `cancelled` said so
  kSink,       // the sink refused a piece
  kOffSite,    // a redirect to another scheme, host or port
  kTooLarge,   // the body passed max_body_bytes
};

struct HttpRequest {
  std::string url;
  std::string user_agent;
  long connect_timeout_seconds = 30;
  long stall_timeout_seconds = 60;  // no byte received for this long
  long total_timeout_seconds = 600;
  long max_redirects = 5;                        // followed only to the same scheme, host and port
  uint64_t max_body_bytes = uint64_t{16} << 20;  // a larger body stops the transfer: kTooLarge
};

struct HttpResult {
  HttpError error = HttpError::kNone;
  int status = 0;           // the final answer's status, 0 when none came
  std::string retry_after;  // the final answer's Retry-After value, if any
  uint64_t body_bytes = 0;  // bytes handed to the sink
  std::string reason;       // one line, for an error
  std::string final_url;    // the URL of the answer, after the redirects followed
};

using HttpSink = std::function<bool(const char* data, size_t size)>;
using HttpCancel = std::function<bool()>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Sends one GET for `request.url` (http or https), with the system's
  // certificates and the proxies of the usual environment variables.
  // Redirects (301, 302, 303, 307, 308 with a Location) are followed only to
  // the same scheme, host and port, at most `max_redirects` of them: a
  // redirect elsewhere ends the exchange as kOffSite (the reason names where
  // it pointed), one too many as kTransport; `final_url` is the URL whose
  // answer the result describes. The body of a 2xx answer is handed to
  // `sink` piece by piece as it arrives; the body of any other answer is
  // read and dropped. A body (handed or dropped) longer than
  // `max_body_bytes`, by its Content-Length or by what came, stops the
  // transfer before the piece that would pass the cap (kTooLarge). The
  // result says how the exchange ended: an HTTP status (when an answer
  // came), or the kind of error with a one-line reason. A transfer whose
  // body ends before its Content-Length, or whose connection is reset, is a
  // transport error. A sink that returns false stops the transfer (kSink);
  // `cancelled`, asked often while the transfer waits or moves, stops it
  // when it returns true (kCancelled).
  virtual HttpResult Get(const HttpRequest& request, const HttpSink& sink,
                         const HttpCancel& cancelled) = 0;
};

// The system's client, or nullptr with *error set (one line, naming the
// library or the facility that is missing).
std::unique_ptr<HttpClient> OpenHttpClient(std::string* error);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_HTTP_CLIENT_H_

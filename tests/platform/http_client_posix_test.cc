// The system's HTTP client against servers of the test's own on loopback
// addresses: redirects kept on the site, the final URL, the body cap.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/http_client.h"

namespace citewalk::platform {
namespace {

// Answers each request on `address`:`port` (0: any free port) with the raw
// bytes `answer(target)` gives, then closes the connection; one request at
// a time, on a thread of its own.
class LoopbackServer {
 public:
  using Answer = std::function<std::string(const std::string& target)>;

  LoopbackServer(const char* address, int port, Answer answer)
      : address_(address), answer_(std::move(answer)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &where.sin_addr);
    ok_ = listener_ >= 0 &&
          bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
          listen(listener_, 8) == 0;
    // With port 0 the system picks the port at bind(), so the real number has to be read back for
    // Url() and port().
    socklen_t size = sizeof where;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &size);
    port_ = ntohs(where.sin_port);
    // The thread starts last, when the members Serve() uses are set; if listening failed there is
    // no thread, and the destructor checks joinable() for that.
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    // The order matters: stop_ is set before the wake-up so that the loop sees it, and the
    // descriptor is closed only after the join, when Serve() can no longer use it.
    shutdown(listener_, SHUT_RDWR);  // wakes accept()
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }

  bool ok() const { return ok_; }
  int port() const { return port_; }
  int requests() const { return requests_; }
  std::string Url(const std::string& target) const {
    return "http://" + address_ + ":" + std::to_string(port_) + target;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int connection = accept(listener_, nullptr, nullptr);
      // A failed accept() goes back to the loop condition, which is how the shutdown in the
      // destructor ends the thread.
      if (connection < 0) continue;
      std::string request;
      char buffer[4096];
      // The header may arrive in several pieces, so reading goes on until the blank line that ends
      // it, or until the client closes or fails.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      // Counted before the answer is sent, so a client that has received an answer is already in
      // requests().
      ++requests_;
      // The target lies between the first two spaces: in "GET /page HTTP/1.1" start is 4 and the
      // next space is at 9, which gives the five characters "/page".
      const size_t start = request.find(' ') + 1;
      const std::string target = request.substr(start, request.find(' ', start) - start);
      const std::string answer = answer_(target);
      // send() may take only part of the bytes. MSG_NOSIGNAL turns a client that hung up early, as
      // one may at the body cap, into an error here instead of a SIGPIPE that would end the test
      // program.
      for (size_t sent = 0; sent < answer.size();) {
        const ssize_t n =
            send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      // Ends the answer but keeps the receiving side open. Closing with unread input could reset
      // the connection and lose bytes the client has not read yet, so the loop below drains until
      // the client closes.
      shutdown(connection, SHUT_WR);
      while (recv(connection, buffer, sizeof buffer, 0) > 0) {
      }
      close(connection);
    }
  }

  std::string address_;
  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  bool ok_ = false;
  // Atomic, like requests_, because the test's thread and the server's thread both use it.
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// Without a length, only the closing of the connection marks the end of the body, so a client
// cannot know the size beforehand.
std::string Answer(const std::string& status, const std::string& headers, const std::string& body,
                   bool with_length = true) {
  std::string answer = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers;
  if (with_length) answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return answer + "\r\n" + body;
}

std::string Redirect(const std::string& status, const std::string& location) {
  return Answer(status, "Location: " + location + "\r\n", "moved");
}

constexpr uint64_t kCap = 1000;

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy set in the environment could take the requests meant for the loopback servers.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
      unsetenv(name);
    }
    // This server comes first because other_host_ needs its port. SiteAnswer() also reads
    // other_port_, which is set by the time a test sends its first request.
    site_ = std::make_unique<LoopbackServer>(
        "127.0.0.1", 0, [this](const std::string& t) { return SiteAnswer(t); });
    ASSERT_TRUE(site_->ok());
    // Another host on the same port, and another port on the same host.
    other_host_ = std::make_unique<LoopbackServer>(
        "127.0.0.2", site_->port(), [](const auto&) { return Answer("200 OK", "", "elsewhere"); });
    ASSERT_TRUE(other_host_->ok());
    other_port_ = std::make_unique<LoopbackServer>(
        "127.0.0.1", 0, [](const auto&) { return Answer("200 OK", "", "elsewhere"); });
    ASSERT_TRUE(other_port_->ok());
    std::string error;
    client_ = OpenHttpClient(&error);
    ASSERT_NE(client_, nullptr) << error;
  }

  std::string SiteAnswer(const std::string& target) {
    const std::string port = std::to_string(site_->port());
    if (target == "/page") return Answer("200 OK", "", "<HTML>the page</HTML>");
    // Even N answers 302 and odd N 301; N divisible by 3 gives an absolute URL, the rest a
    // relative one. From /hop/5 the location is "4", which resolves to /hop/4, and /hop/3 answers
    // with the full URL of /hop/2.
    if (target.rfind("/hop/", 0) == 0) {  // /hop/N: N redirects to go
      const int left = std::stoi(target.substr(5));
      if (left == 0) return Answer("200 OK", "", "arrived");
      return Redirect(left % 2 == 0 ? "302 Found" : "301 Moved Permanently",
                      left % 3 == 0
                          ? "http://127.0.0.1:" + port + "/hop/" + std::to_string(left - 1)
                          : std::to_string(left - 1));
    }
    if (target == "/see-other") return Redirect("303 See Other", "/page");
    if (target == "/other-host") return Redirect("302 Found", "http://127.0.0.2:" + port + "/page");
    if (target == "/other-port") {
      return Redirect("307 Temporary Redirect", other_port_->Url("/page"));
    }
    if (target == "/other-scheme") {
      // Host and port stay the same here, so the scheme alone makes it another site.
      return Redirect("308 Permanent Redirect", "https://127.0.0.1:" + port + "/page");
    }
    if (target == "/no-location") return Answer("302 Found", "", "nowhere");
    if (target == "/exact") return Answer("200 OK", "", std::string(kCap, 'x'));
    if (target == "/over-by-length") return Answer("200 OK", "", std::string(kCap + 1, 'x'));
    if (target == "/over-by-close") {
      return Answer("200 OK", "", std::string(kCap + 1, 'x'), /*with_length=*/false);
    }
    if (target == "/error-over")
      return Answer("503 Service Unavailable", "", std::string(kCap * 4, 'e'));
    return Answer("404 Not Found", "", "no such page");
  }

  std::unique_ptr<LoopbackServer> site_;
  std::unique_ptr<LoopbackServer> other_host_;
  std::unique_ptr<LoopbackServer> other_port_;
  // Declared last and so destroyed first: the client is gone before the servers' destructors wait
  // for their threads, which may still be draining a connection.
  std::unique_ptr<HttpClient> client_;
};

// /hop/5 uses up the five redirects allowed and arrives. /hop/6 has followed five when /hop/1
// answers with one more, so the result keeps that 301 and that URL. For a refused or failed
// redirect, final_url is the last address asked, not the one refused. The bodies of redirects and
// of the 404 never reach the sink, hence the empty bodies in the table.
TEST_F(HttpClientTest, FollowsRedirectsOnlyOnTheSiteAndBounded) {
  struct Case {
    std::string target;
    HttpError error;
    int status;
    std::string final_target;  // "" when final_url is not checked
    std::string body;
    std::string reason;  // a part of it
  } cases[] = {
      {"/page", HttpError::kNone, 200, "/page", "<HTML>the page</HTML>", ""},
      {"/hop/1", HttpError::kNone, 200, "/hop/0", "arrived", ""},
      {"/hop/5", HttpError::kNone, 200, "/hop/0", "arrived", ""},
      {"/hop/6", HttpError::kTransport, 301, "/hop/1", "", "more than 5 redirects"},
      {"/see-other", HttpError::kNone, 200, "/page", "<HTML>the page</HTML>", ""},
      {"/other-host", HttpError::kOffSite, 302, "/other-host", "",
       "another site: http://127.0.0.2:"},
      {"/other-port", HttpError::kOffSite, 307, "/other-port", "",
       "another site: http://127.0.0.1:"},
      {"/other-scheme", HttpError::kOffSite, 308, "/other-scheme", "", "another site: https://"},
      {"/no-location", HttpError::kNone, 302, "/no-location", "", ""},
      {"/missing", HttpError::kNone, 404, "/missing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    HttpRequest request;
    request.url = site_->Url(c.target);
    std::string body;
    const HttpResult result = client_->Get(
        request,
        [&body](const char* data, size_t size) {
          body.append(data, size);
          return true;
        },
        nullptr);
    EXPECT_EQ(result.error, c.error) << result.reason;
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.final_url, site_->Url(c.final_target));
    EXPECT_EQ(body, c.body);
    EXPECT_EQ(result.body_bytes, c.body.size());
    // An empty c.reason is found in any text, so those rows do not check the reason.
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
  }
  EXPECT_EQ(other_host_->requests(), 0);  // never asked
  EXPECT_EQ(other_port_->requests(), 0);
}

// A body of exactly 1000 bytes passes and one of 1001 is refused, whether its length is announced
// or it just runs until the close. The cap covers error answers too: the 503 with 4000 bytes
// reports kTooLarge and still keeps its status.
TEST_F(HttpClientTest, ABodyPastTheCapStopsBeforeTheCap) {
  struct Case {
    std::string target;
    HttpError error;
    int status;
  } cases[] = {
      {"/exact", HttpError::kNone, 200},
      {"/over-by-length", HttpError::kTooLarge, 200},
      {"/over-by-close", HttpError::kTooLarge, 200},
      {"/error-over", HttpError::kTooLarge, 503},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    HttpRequest request;
    request.url = site_->Url(c.target);
    request.max_body_bytes = kCap;
    uint64_t handed = 0;
    const HttpResult result = client_->Get(
        request,
        [&handed](const char*, size_t size) {
          handed += size;
          return true;
        },
        nullptr);
    EXPECT_EQ(result.error, c.error) << result.reason;
    EXPECT_EQ(result.status, c.status);
    // How much arrives before the refusal is left open; it must only stay within the cap and agree
    // with body_bytes.
    EXPECT_LE(handed, kCap);
    EXPECT_EQ(result.body_bytes, handed);
    if (c.error == HttpError::kTooLarge) {
      EXPECT_EQ(result.reason, "the body is larger than 1000 bytes");
    } else {
      // The one row without an error is /exact, whose 1000 bytes must all be handed over.
      EXPECT_EQ(handed, kCap);
    }
  }
}

}  // namespace
}  // namespace citewalk::platform

/*
 * Serves one page size over loopback HTTP. Start binds and listens before it launches the thread,
 * so a client may connect as soon as it has the port. Serve accepts a connection and hands it to
 * Answer, which replies to request after request until the client leaves, a send fails or
 * stopping_ is set. Stop sets that atomic flag, joins the thread and then closes the listener.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace citewalk::bench {

namespace {

constexpr size_t kBlock = 1 << 16;

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // send may take fewer bytes than asked, hence the loop; MSG_NOSIGNAL turns a vanished client
    // into an error return instead of SIGPIPE.
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// 64 KiB of lines like a page's, each ended by LF.
std::string MakeBlock() {
  std::string block;
  const std::string line = "<TD valign=top>a line of a saved search page</TD>\n";
  while (block.size() + line.size() <= kBlock) block += line;
  block.append(kBlock - block.size(), 'x');
  block.back() = '\n';
  return block;
}

}  // namespace

int LoopbackServer::Start() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back into `address`.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(listener_);
    listener_ = -1;
    return 0;
  }
  thread_ = std::thread([this] { Serve(); });
  return ntohs(address.sin_port);
}

void LoopbackServer::Stop() {
  stopping_ = true;
  // The join comes before the close because Serve still polls listener_. A second call, as from
  // the destructor, finds nothing to join or close.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void LoopbackServer::Serve() {
  while (!stopping_) {
    pollfd wait{listener_, POLLIN, 0};
    // The timeout of 100 ms makes an idle loop look at stopping_ again.
    if (::poll(&wait, 1, 100) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Answer(connection);  // one client at a time: the fetch makes one request at a time
    ::close(connection);
  }
}

void LoopbackServer::Answer(int connection) {
  const std::string block = MakeBlock();
  std::string request;
  char buffer[4096];
  while (!stopping_) {
    const size_t end = request.find("\r\n\r\n");
    if (end == std::string::npos) {
      pollfd wait{connection, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<size_t>(got));
      continue;
    }
    // Only the header block is removed, so bytes of a following request stay for the next round. A
    // request body would be taken for the start of the next request.
    request.erase(0, end + 4);
    ++requests_;
    char head[160];
    const int length = std::snprintf(head, sizeof head,
                                     "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                     "Content-Length: %llu\r\n\r\n",
                                     static_cast<unsigned long long>(page_bytes_));
    if (!SendAll(connection, head, static_cast<size_t>(length))) return;
    for (uint64_t left = page_bytes_; left > 0;) {
      // A page of 100000 bytes goes out as 65536 and then 34464.
      const size_t piece = left < kBlock ? static_cast<size_t>(left) : kBlock;
      if (!SendAll(connection, block.data(), piece)) return;
      left -= piece;
    }
  }
}

}  // namespace citewalk::bench

/*
 * Serves the graph over plain HTTP/1.1 with sockets and one background thread. Start opens the
 * listener and launches Serve, which accepts a connection and stays in Talk until that client is
 * done, so other clients wait in the backlog meanwhile. The threads share the atomic stop flag and
 * request counter; polls of 100 ms let both loops notice the flag soon after Stop sets it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "support/standin_server.h"

namespace citewalk::testing {

namespace {

bool SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the process.
    const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    done += static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

int StandinServer::Start(int port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return 0;
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof address;
  // With port 0 the system picks a free port, and getsockname reads back which one. Listening
  // starts before the thread does, so clients can connect as soon as Start returns.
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

void StandinServer::Stop() {
  stopping_ = true;
  // Joined before the listener is closed, so Serve never polls a closed descriptor. A second call,
  // as from the destructor, finds nothing left to do.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void StandinServer::Serve() {
  while (!stopping_) {
    pollfd wait{listener_, POLLIN, 0};
    if (::poll(&wait, 1, 100) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Talk(connection);
    ::close(connection);
  }
}

void StandinServer::Talk(int connection) {
  std::string pending;
  char buffer[4096];
  while (!stopping_) {
    const size_t end = pending.find("\r\n\r\n");
    if (end == std::string::npos) {
      pollfd wait{connection, POLLIN, 0};
      if (::poll(&wait, 1, 100) < 0) return;
      // No event means the poll timed out, so the loop goes round to check the flag. Hang-ups and
      // errors go on to recv, whose result ends the connection.
      if ((wait.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      pending.append(buffer, static_cast<size_t>(got));
      continue;
    }
    const std::string head = pending.substr(0, end);
    // Bytes after the blank line stay in `pending`, so requests sent back to back are answered in
    // order. Only heads are parsed; a request body would be taken for the next head.
    pending.erase(0, end + 4);
    const size_t first = head.find(' ');
    const size_t second = head.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) return;
    ++requests_;
    const StandinGraph::Answer answer = graph_.AnswerTo(head.substr(first + 1, second - first - 1));
    // Content-Length tells the client where the body ends, which it needs because the connection
    // stays open.
    const std::string reply =
        "HTTP/1.1 " + std::to_string(answer.status) +
        (answer.status == 200 ? " OK" : " Not Found") +
        "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(answer.body.size()) +
        "\r\n\r\n" + answer.body;
    if (!SendAll(connection, reply)) return;
  }
}

}  // namespace citewalk::testing

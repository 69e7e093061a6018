// The C++ stand-in site on 127.0.0.1 (POSIX): answers GET requests from a
// StandinGraph on a thread of its own, one connection at a time, keeping
// connections open between requests, and counts the requests.
#ifndef CITEWALK_TESTS_SUPPORT_STANDIN_SERVER_H_
#define CITEWALK_TESTS_SUPPORT_STANDIN_SERVER_H_

#include <atomic>
#include <cstdint>
#include <thread>

#include "support/standin_graph.h"

namespace citewalk::testing {

class StandinServer {
 public:
  explicit StandinServer(const StandinGraph& graph) : graph_(graph) {}
  ~StandinServer() { Stop(); }

  // The port it listens on, or 0 when it could not start.
  int Start(int port = 0);
  void Stop();
  uint64_t requests() const { return requests_; }

 private:
  void Serve();
  void Talk(int connection);

  const StandinGraph& graph_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> requests_{0};
  std::thread thread_;
};

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_SUPPORT_STANDIN_SERVER_H_

// A tiny HTTP/1.1 server on 127.0.0.1 for the fetch benchmark: every GET is
// answered 200 with a page of `page_bytes` bytes, made of short HTML lines
// and sent from one 64 KiB block again and again, so that the server never
// holds a page whole either. Connections are kept open between requests.
// Runs on a thread of its own from Start() until Stop().
#ifndef CITEWALK_BENCH_LOOPBACK_SERVER_H_
#define CITEWALK_BENCH_LOOPBACK_SERVER_H_

#include <atomic>
#include <cstdint>
#include <thread>

namespace citewalk::bench {

class LoopbackServer {
 public:
  explicit LoopbackServer(uint64_t page_bytes) : page_bytes_(page_bytes) {}
  ~LoopbackServer() { Stop(); }

  // The port it listens on, or 0 when it could not start.
  int Start();
  void Stop();
  uint64_t requests() const { return requests_; }

 private:
  void Serve();
  void Answer(int connection);

  uint64_t page_bytes_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> requests_{0};
  std::thread thread_;
};

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_LOOPBACK_SERVER_H_

// A TCP listener on 127.0.0.1 that counts the connections reaching it and
// closes each at once, so a client that did connect fails fast instead of
// waiting for an answer: for tests that a name never leaves the machine.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class ConnectionCounter {
 public:
  // Listens on a free port (Port() is 0 when it could not).
  ConnectionCounter();
  ~ConnectionCounter();
  ConnectionCounter(const ConnectionCounter&) = delete;
  ConnectionCounter& operator=(const ConnectionCounter&) = delete;
  uint16_t Port() const { return port_; }
  // Every connection made so far, the ones not yet taken up included.
  int Connections();

 private:
  // Takes up the waiting connections, waiting up to waitMs for one.
  void Take(int waitMs);
  void Serve();
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

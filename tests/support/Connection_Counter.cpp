/*
 * Listens on a loopback port the system picks; a background thread and Connections both call Take,
 * which accepts each waiting connection, counts it in an atomic and closes it.
 */
#include "support/Connection_Counter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ConnectionCounter::ConnectionCounter() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);  // two threads take up connections
  if (fd_ < 0) return;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  // The address has port 0, so bind takes a free port that getsockname reads back; on any failure
  // the socket is closed, port_ stays 0 and no thread starts.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd_, 16) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  port_ = ntohs(at.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

ConnectionCounter::~ConnectionCounter() {
  // Serve notices stop_ within about 20 ms; the socket is closed only after the join, so the
  // thread never polls a closed descriptor.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
}

int ConnectionCounter::Connections() {
  // Draining here also counts connections still queued that the thread has not yet taken.
  if (fd_ >= 0) Take(0);
  return connections_;
}

void ConnectionCounter::Take(int waitMs) {
  pollfd p{fd_, POLLIN, 0};
  while (poll(&p, 1, waitMs) > 0) {
    int c = accept(fd_, nullptr, nullptr);
    // This happens when there is nothing to take, for example when the other thread accepted the
    // connection first.
    if (c < 0) return;
    ++connections_;
    close(c);
    // After the first connection, only those already waiting are taken, with no further waiting.
    waitMs = 0;
  }
}

void ConnectionCounter::Serve() {
  while (!stop_) Take(20);
}

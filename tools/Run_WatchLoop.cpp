// ludora run --watch: plays the project, and on each change to its files
// (quiet for kSettle first, so an editor saving twice is one change) checks
// it as `ludora check` does. With problems, they are printed and the last
// good game plays on; without, the game is packed and played again, the
// old one ended (SIGTERM, then SIGKILL after kStopGraceSeconds). Ctrl+C (or
// SIGTERM) ends the watch and the game.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "Run_Game.h"
#include "Run_Options.h"
#include "Run_Watch.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSettle = std::chrono::milliseconds(200);

int g_stopPipe[2] = {-1, -1};

void StopWatching(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(g_stopPipe[1], &byte, 1);
}

std::string Listed(const std::set<std::string>& files) {
  std::string text;
  for (const std::string& f : files) text += (text.empty() ? "" : ", ") + f;
  return text;
}

class Watch {
 public:
  explicit Watch(const RunOptions& options) : options_(options) {}

  int Run() {
    if (!watcher_.Start(options_.project)) return 1;
    if (pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    signal(SIGINT, StopWatching);
    signal(SIGTERM, StopWatching);
    Play();
    while (Step()) {
    }
    process_.reset();  // ends the game
    std::fprintf(stderr, "ludora: stopped watching %s\n", options_.project.c_str());
    return 0;
  }

 private:
  // Waits for the next thing to do: false once asked to stop.
  bool Step() {
    pollfd fds[3] = {{g_stopPipe[0], POLLIN, 0}, {watcher_.Fd(), POLLIN, 0}, {-1, POLLIN, 0}};
    if (process_) fds[2].fd = process_->ErrorFd();
    int timeout = -1;
    if (!changed_.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastChange_ + kSettle - Clock::now());
      timeout = int(std::max<long long>(left.count(), 0));
    }
    poll(fds, 3, timeout);
    if (fds[0].revents) return false;
    if (fds[2].revents && !process_->Pump()) Ended();
    if (fds[1].revents) {
      watcher_.Read(changed_);
      lastChange_ = Clock::now();
    }
    if (!changed_.empty() && Clock::now() >= lastChange_ + kSettle) {
      Changed(changed_);
      changed_.clear();
    }
    return true;
  }

  // The game ended by itself: the next change plays it again.
  void Ended() {
    const int status = process_->Wait();
    process_.reset();
    std::fprintf(stderr, "ludora: the game ended (status %d); waiting for changes\n", status);
  }

  void Changed(const std::set<std::string>& files) {
    std::fprintf(stderr, "ludora: changed: %s\n", Listed(files).c_str());
    bool used = false;
    for (const std::string& f : files) used = used || inUse_.count(f);
    if (!used) {
      std::fprintf(stderr, "ludora: the project does not use %s\n", files.size() == 1 ? "it" : "them");
      return;
    }
    Play();
  }

  // Checks and packs the project; plays it when it is good, in place of
  // the game playing.
  void Play() {
    auto game = std::make_unique<PackedGame>();
    const bool packed = game->Pack(options_);
    inUse_ = FilesInUse();
    if (!packed) {
      std::fprintf(stderr, "ludora: %s; waiting for changes\n",
                   process_ ? "the last good game plays on" : "nothing to play");
      return;
    }
    if (process_) std::fprintf(stderr, "ludora: playing the changed game\n");
    process_.reset();  // the old game ends before the new one starts
    auto process = std::make_unique<GameProcess>();
    if (!process->Start(game->Path(), options_.gameArgs, options_.headless, game->Sources())) return;
    process_ = std::move(process);
    game_ = std::move(game);
  }

  const RunOptions& options_;
  ProjectWatcher watcher_;
  std::unique_ptr<PackedGame> game_;  // the file process_ plays
  std::unique_ptr<GameProcess> process_;
  std::set<std::string> inUse_;    // the files the project used at the last check
  std::set<std::string> changed_;  // changes not acted on yet
  Clock::time_point lastChange_;
};

}  // namespace

int RunWatching(const RunOptions& options) { return Watch(options).Run(); }

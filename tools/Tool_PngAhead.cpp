// Pictures decoded ahead: while the manifest is read on the main thread, a
// second thread decodes the PNG files it will ask for, in the same order.
// Whichever thread reaches a picture first decodes it; a picture that fails
// gives its error where the reader asks for it, as decoding it then would.
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "Tool_Project.h"

namespace {

struct RAhead {
  std::string path;
  int channels = 4;
  enum State { Waiting, Decoding, Done } state = Waiting;
  RImage image;
  std::exception_ptr error;
};

class CAhead {
 public:
  void Start(std::vector<std::pair<std::string, int>> pictures) {
    for (auto& [path, channels] : pictures) {
      RAhead a;
      a.path = path;
      a.channels = channels;
      index_.emplace(Key(path, channels), items_.size());
      items_.push_back(std::move(a));
    }
    if (items_.size() > 1) helper_ = std::thread([this] { Work(); });
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    if (helper_.joinable()) helper_.join();
    items_.clear();
    index_.clear();
    next_ = 0;
    stopping_ = false;
  }

  // The picture when it is one of those decoded ahead (each is given once).
  bool Take(const std::string& path, int channels, RImage& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = index_.find(Key(path, channels));
    if (it == index_.end()) return false;
    RAhead& a = items_[it->second];
    index_.erase(it);
    if (a.state == RAhead::Waiting) {
      a.state = RAhead::Decoding;
      lock.unlock();
      Decode(a);
      lock.lock();
      a.state = RAhead::Done;
    }
    done_.wait(lock, [&] { return a.state == RAhead::Done; });
    if (a.error) std::rethrow_exception(a.error);
    out = std::move(a.image);
    return true;
  }

 private:
  static std::string Key(const std::string& path, int channels) { return std::to_string(channels) + path; }

  static void Decode(RAhead& a) {
    try {
      a.image = ReadPngFile(a.path, a.channels);
    } catch (...) {
      a.error = std::current_exception();
    }
  }

  // Takes the next waiting picture until none is left.
  void Work() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      while (next_ < items_.size() && items_[next_].state != RAhead::Waiting) ++next_;
      if (stopping_ || next_ >= items_.size()) return;
      RAhead& a = items_[next_++];
      a.state = RAhead::Decoding;
      lock.unlock();
      Decode(a);
      lock.lock();
      a.state = RAhead::Done;
      done_.notify_all();
    }
  }

  std::vector<RAhead> items_;
  std::map<std::string, size_t> index_;
  size_t next_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  std::thread helper_;
};

CAhead g_ahead;

}  // namespace

void StartPngAhead(std::vector<std::pair<std::string, int>> pictures) {
  g_ahead.Stop();
  g_ahead.Start(std::move(pictures));
}

void StopPngAhead() { g_ahead.Stop(); }

RImage ReadPng(const std::string& path, int channels) {
  RImage image;
  if (g_ahead.Take(path, channels, image)) return image;
  return ReadPngFile(path, channels);
}

// Resource sections of plain records (sounds, sprites, backgrounds, fonts)
// read on two threads: each block is inflated and parsed by whichever thread
// takes it next, and the records go into their table in stored order, so a
// bad block fails the load at its own place with its own error, as a reading
// one block after another would.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Data_Stream.h"
#include "loader/Load_Stop.h"

// Told after each record that went into its table: how many of how many.
using LoadStepFn = std::function<void(int32_t done, int32_t count)>;

namespace LoadParallel {

// Below this many compressed bytes in a section a second thread costs more
// than it saves.
constexpr int64_t kMinBytes = int64_t(1) << 20;
// The helper parses at most this many blocks past the one the loading
// thread waits for: parsed records hold their pixels until they are taken.
constexpr size_t kLead = 1;

template <class T>
struct RSlot {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  int64_t end = 0;  // the stream's position after the block
  bool exists = false;
  bool ok = false;
  std::string name;
  std::unique_ptr<T> item;
  std::exception_ptr error;
  bool ready = false;  // under the reader's lock
};

template <class T>
class CReader {
 public:
  CReader(std::vector<RSlot<T>>& slots, const CStream& payload) : slots_(slots), payload_(payload) {}

  // Takes blocks until none is left, never more than kLead ahead.
  void Work() {
    for (;;) {
      size_t i;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ahead_.wait(lock, [&] { return next_ >= slots_.size() || next_ <= waiting_ + kLead; });
        i = next_++;
      }
      if (i >= slots_.size()) return;
      Parse(slots_[i]);
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[i].ready = true;
      done_.notify_all();
    }
  }

  // The slot once parsed; this thread parses others meanwhile.
  RSlot<T>& Wait(size_t i) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_ = i;
      ahead_.notify_all();
    }
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (slots_[i].ready) return slots_[i];
        if (next_ >= slots_.size()) {
          done_.wait(lock, [&] { return slots_[i].ready; });
          return slots_[i];
        }
      }
      size_t mine = next_++;
      if (mine >= slots_.size()) continue;
      Parse(slots_[mine]);
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[mine].ready = true;
      done_.notify_all();
    }
  }

  // No block is taken any more (the helper ends after its current one).
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = slots_.size();
    ahead_.notify_all();
  }

 private:
  void Parse(RSlot<T>& slot) {
    try {
      CStream block(InflateSpan(slot.bytes, slot.length));
      // The stored bytes are not read again.
      payload_.ReleaseInside(slot.bytes, slot.length);
      slot.exists = block.ReadBoolean();
      if (!slot.exists) return;
      slot.name = block.ReadString();
      slot.item = std::make_unique<T>();
      slot.ok = slot.item->LoadFromStream(block);
    } catch (...) {
      slot.error = std::current_exception();
    }
  }

  std::vector<RSlot<T>>& slots_;
  const CStream& payload_;
  std::atomic<size_t> next_{0};
  size_t waiting_ = 0;  // the slot the loading thread waits for; under the lock
  std::mutex mutex_;
  std::condition_variable done_, ahead_;
};

}  // namespace LoadParallel

// A resource section (version 800, a count, compressed blocks) into `table`.
// False on a wrong version or a record that fails; StreamError as the reading
// of the blocks raises it. `added`, when set, is given each record on the
// loading thread as it goes into the table.
template <class T>
bool ReadResourcesParallel(CStream& p, ResourceTable<T>& table, const LoadStepFn& step,
                           const std::function<void(T&)>& added = nullptr) {
  using namespace LoadParallel;
  if (p.ReadInteger() != 800) return false;
  const int32_t n = p.ReadCount(4);
  // Where each block lies; a length that runs past the end fails there.
  std::vector<RSlot<T>> slots;
  slots.reserve(size_t(n));
  std::exception_ptr cut;
  int64_t bytes = 0;
  for (int32_t i = 0; i < n && !cut; ++i) {
    try {
      RSlot<T> slot;
      slot.length = p.ReadInteger();
      slot.bytes = p.ReadSpan(slot.length);
      slot.end = p.Position();
      bytes += slot.length;
      slots.push_back(std::move(slot));
    } catch (...) {
      cut = std::current_exception();
    }
  }
  CReader<T> reader(slots, p);
  std::thread helper;
  if (bytes >= kMinBytes && slots.size() > 1) helper = std::thread([&reader] { reader.Work(); });
  struct Join {
    CReader<T>& reader;
    std::thread& helper;
    ~Join() {
      reader.Stop();
      if (helper.joinable()) helper.join();
    }
  } join{reader, helper};
  for (size_t i = 0; i < slots.size(); ++i) {
    StopLoadOnSignal();
    RSlot<T>& slot = reader.Wait(i);
    if (slot.error) std::rethrow_exception(slot.error);
    if (!slot.exists) {
      table.Add(nullptr, "");
    } else {
      if (!slot.ok) return false;
      T& item = *slot.item;
      table.Add(std::move(slot.item), std::move(slot.name));
      if (added) added(item);
    }
    // Nothing reads this block's stored bytes again.
    p.ReleaseBefore(slot.end);
    if (step) step(int32_t(i) + 1, n);
  }
  if (cut) std::rethrow_exception(cut);
  return true;
}

// The game's message queue: up to 4,000 messages in arrival order, each
// taken at most once. Taken entries stay until the queue is full (or
// cleared), when they are compacted away.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "code/Code_Value.h"

struct RMplayMessage {
  uint32_t sender = 0;
  uint8_t kind = 1;  // 1 message, 0 data
  uint32_t id = 0;
  RValue value;
  bool taken = false;
};

class CMplayQueue {
 public:
  static constexpr size_t kCapacity = 4000;

  // Appends a message; false when it was dropped because the queue holds
  // 4,000 untaken messages.
  bool Append(RMplayMessage m);
  // Takes the oldest untaken message from that sender (0 = any).
  std::optional<RMplayMessage> Take(uint32_t sender);
  // Untaken messages from that sender (0 = all).
  int Count(uint32_t sender) const;
  // Marks the messages from that sender (0 = all) taken and compacts.
  void Clear(uint32_t sender);
  size_t Size() const { return entries_.size(); }
  void Reset() { *this = CMplayQueue(); }

 private:
  static bool Matches(const RMplayMessage& m, uint32_t sender) { return sender == 0 || m.sender == sender; }
  void Compact();
  void Advance();
  std::vector<RMplayMessage> entries_;
  size_t firstUntaken_ = 0;
};

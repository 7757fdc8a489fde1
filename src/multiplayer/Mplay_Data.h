// The session's shared data: the value at each index and who wrote it.
// What other players write is held only within caps, per player and in
// all, so a peer cannot grow this runner's memory without end. The game's
// own writes always take: they are its own data, under its memory limit
// like the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "code/Code_Value.h"

struct RMplayDataCaps {
  size_t valuesPerPlayer = 100000;
  size_t textPerPlayer = 16u << 20;
  size_t values = 400000;
  size_t text = 64u << 20;
};

// Values and bytes of text.
struct RMplayHeld {
  size_t values = 0;
  size_t text = 0;
};

class CMplayData {
 public:
  static constexpr uint32_t kOwn = 0;  // the writer of the game's own values

  // True when that player's write of that much text at the index stays
  // within the caps (it may replace a value).
  bool Admits(uint32_t player, uint32_t index, size_t text, const RMplayDataCaps& caps) const;
  // Sets the value; the writer is a player id, or kOwn.
  void Set(uint32_t index, uint32_t writer, RValue value);
  // The value, or an undefined one (real 0).
  RValue Get(uint32_t index) const;
  // What one other player's values hold, and what all of theirs hold.
  RMplayHeld Held(uint32_t player) const;
  RMplayHeld HeldInAll() const { return all_; }

 private:
  struct REntry {
    RValue value;
    uint32_t writer = kOwn;
  };
  static size_t TextOf(const RValue& v) { return v.IsString() ? v.str.size() : 0; }
  void Hold(const REntry& e);
  void Release(const REntry& e);

  std::unordered_map<uint32_t, REntry> entries_;
  std::unordered_map<uint32_t, RMplayHeld> held_;  // by player, while it holds any
  RMplayHeld all_;
};

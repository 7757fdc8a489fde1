/*
 * Keeps messages in a vector with a taken flag and a cursor, firstUntaken_, before which every
 * entry is taken, so scans skip the consumed prefix. Take marks an entry and moves the cursor on.
 * Compact, which Append runs when the queue is full and Clear runs each time, erases taken entries
 * and resets the cursor to 0.
 */
#include "multiplayer/Mplay_Queue.h"

#include <algorithm>

bool CMplayQueue::Append(RMplayMessage m) {
  if (entries_.size() >= kCapacity) Compact();
  // Still full after compacting means 4,000 untaken messages, so the new one is dropped.
  if (entries_.size() >= kCapacity) return false;
  m.taken = false;
  entries_.push_back(std::move(m));
  return true;
}

std::optional<RMplayMessage> CMplayQueue::Take(uint32_t sender) {
  for (size_t i = firstUntaken_; i < entries_.size(); ++i) {
    RMplayMessage& m = entries_[i];
    if (m.taken || !Matches(m, sender)) continue;
    m.taken = true;
    Advance();
    return m;
  }
  return std::nullopt;
}

int CMplayQueue::Count(uint32_t sender) const {
  int n = 0;
  for (size_t i = firstUntaken_; i < entries_.size(); ++i)
    if (!entries_[i].taken && Matches(entries_[i], sender)) ++n;
  return n;
}

void CMplayQueue::Clear(uint32_t sender) {
  for (size_t i = firstUntaken_; i < entries_.size(); ++i)
    if (Matches(entries_[i], sender)) entries_[i].taken = true;
  Compact();
}

void CMplayQueue::Compact() {
  std::erase_if(entries_, [](const RMplayMessage& m) { return m.taken; });
  firstUntaken_ = 0;
}

void CMplayQueue::Advance() {
  while (firstUntaken_ < entries_.size() && entries_[firstUntaken_].taken) ++firstUntaken_;
}

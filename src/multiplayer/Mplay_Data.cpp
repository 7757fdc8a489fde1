/*
 * Keeps the shared values in one map and keeps two running tallies: held_ for each other player
 * and all_ for all other players together. Set always releases the old entry's share before it
 * stores the new value and holds the new one, so the tallies count only entries whose writer is
 * not kOwn. Admits does the same arithmetic on copies and changes nothing.
 */
#include "multiplayer/Mplay_Data.h"

bool CMplayData::Admits(uint32_t player, uint32_t index, size_t text, const RMplayDataCaps& caps) const {
  RMplayHeld mine = Held(player), all = all_;
  // A value replaced gives back what its writer held.
  if (auto it = entries_.find(index); it != entries_.end() && it->second.writer != kOwn) {
    const size_t old = TextOf(it->second.value);
    all.values -= 1;
    all.text -= old;
    if (it->second.writer == player) {
      mine.values -= 1;
      mine.text -= old;
    }
  }
  // Example: a player holding 3 values and 10 bytes that overwrites its own 4-byte value with 6
  // bytes is checked as 2 + 1 = 3 values and 10 - 4 + 6 = 12 bytes.
  return mine.values + 1 <= caps.valuesPerPlayer && mine.text + text <= caps.textPerPlayer &&
         all.values + 1 <= caps.values && all.text + text <= caps.text;
}

void CMplayData::Set(uint32_t index, uint32_t writer, RValue value) {
  REntry& e = entries_[index];
  Release(e);
  e.value = std::move(value);
  e.writer = writer;
  Hold(e);
}

RValue CMplayData::Get(uint32_t index) const {
  auto it = entries_.find(index);
  return it == entries_.end() ? RValue() : it->second.value;
}

RMplayHeld CMplayData::Held(uint32_t player) const {
  auto it = held_.find(player);
  return it == held_.end() ? RMplayHeld() : it->second;
}

void CMplayData::Hold(const REntry& e) {
  if (e.writer == kOwn) return;
  for (RMplayHeld* h : {&held_[e.writer], &all_}) {
    h->values += 1;
    h->text += TextOf(e.value);
  }
}

void CMplayData::Release(const REntry& e) {
  if (e.writer == kOwn) return;
  RMplayHeld& mine = held_[e.writer];
  for (RMplayHeld* h : {&mine, &all_}) {
    h->values -= 1;
    h->text -= TextOf(e.value);
  }
  if (mine.values == 0) held_.erase(e.writer);
}

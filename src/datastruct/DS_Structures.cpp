/*
 * Implements the game's data structures: stacks, queues, lists, sorted maps, priority queues and
 * grids, each kind kept in its own DSTable. Every search and sort goes through Compare, which
 * treats reals within DSPrecision as equal and orders reals before strings; grid updates go
 * through ApplyCell. Each structure writes itself as hex text with ByteWriter, starting with a tag
 * for its kind. It reads itself back with ByteReader, which checks every count against the bytes
 * left, and the structure changes only once the whole text has been read.
 */
#include "datastruct/DS_Structures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "code/Code_Error.h"
#include "code/Code_Operator.h"
#include "code/Function_Math.h"
#include "datastruct/DS_Random.h"

// This is the tolerance Compare uses for reals. A value of 0 switches to a relative tolerance, and
// a negative value makes no two reals equal.
double DSPrecision = 1e-8;

DSTable<CDS_Stack> StackTable;
DSTable<CDS_Queue> QueueTable;
DSTable<CDS_List> ListTable;
DSTable<CDS_Map> MapTable;
DSTable<CDS_Priority> PriorityTable;
DSTable<CDS_Grid> GridTable;

// A range of 0 or less gives 0 without a draw.
int32_t DSGameRandom(int32_t range) { return range <= 0 ? 0 : RandomInt(range); }

// ---- comparison and cell modes ----

int Compare(const RValue& a, const RValue& b) {
  if (a.IsReal() && b.IsReal()) {
    double tolerance = DSPrecision;
    // With precision 0 the tolerance is 1e-12 times the smaller magnitude, but at least 1e-12. So
    // 1e6 and 1e6 + 1e-7 differ by less than 1e-6 and are equal.
    if (tolerance == 0) tolerance = std::max(std::min(std::fabs(a.real), std::fabs(b.real)) * 1e-12, 1e-12);
    // With the default 1e-8, the values 1.0 and 1.000000005 are equal. With a negative tolerance
    // even a value compared with itself fails this test and gives 1.
    if (std::fabs(a.real - b.real) <= tolerance) return 0;
    return a.real < b.real ? -1 : 1;
  }
  if (a.IsString() && b.IsString()) {
    // Strings compare byte by byte, with no tolerance.
    int c = a.str.view().compare(b.str.view());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // With mixed kinds, the real is the smaller.
  return a.IsReal() ? -1 : 1;
}

void ApplyCell(RValue& cell, const RValue& v, CellMode mode) {
  switch (mode) {
    case CellMode::Set:
      cell = v;
      break;
    case CellMode::Add:
      // Add sums two reals and joins two strings; with mixed kinds the cell simply takes v.
      if (cell.IsReal() && v.IsReal()) {
        cell.real += v.real;
      } else if (cell.IsString() && v.IsString()) {
        cell.SetString(RString(cell.str.str() + v.str.str()));
      } else {
        cell = v;
      }
      break;
    case CellMode::Multiply:
      // Multiply changes only two reals; if a string is involved, the cell stays as it was.
      if (cell.IsReal() && v.IsReal()) cell.real *= v.real;
      break;
  }
}

// ---- text form ----
//
// Bytes in a memory stream, shown as two upper-case hex digits per byte.
// Values always carry both parts: kind, the double and the string.

namespace {

// One of these is the first integer of each text; ByteReader::Start refuses a text of another
// kind.
constexpr int32_t kStackTag = 101, kQueueTag = 201, kListTag = 301, kMapTag = 401,
                  kPriorityTag = 501, kGridTag = 601;
// Smallest encoded value: kind, double, empty string.
constexpr int64_t kMinValueBytes = 4 + 8 + 4;

// Writes a structure as hexadecimal text. Text past the one string cap is
// not built: the writer stops, and Hex() reports "String too long." and
// gives "".
class ByteWriter {
 public:
  void Int(int64_t v) {
    // Only the low 32 bits are kept, low byte first: 258 becomes the bytes 02 01 00 00, shown as
    // 02010000.
    uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Real(double d) {
    uint64_t u;
    // The double's bit pattern is written low byte first.
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Value(const RValue& v) {
    if (tooLong_) return;
    // The test counts this value's 16 fixed bytes plus its string, doubled for hex. Once it fails,
    // the bytes are dropped and every later value is skipped, so memory stops growing.
    if (2.0 * (static_cast<double>(bytes_.size()) + 16 + static_cast<double>(v.str.size())) > kMaxStringLength) {
      tooLong_ = true;
      std::vector<uint8_t>().swap(bytes_);
      return;
    }
    // Kind 1 marks a string and 0 a real, and both the double and the string are written for
    // either kind. A real 0 takes 16 bytes, or 32 hex digits.
    Int(v.IsString() ? 1 : 0);
    Real(v.real);
    Int(static_cast<int64_t>(v.str.size()));
    bytes_.insert(bytes_.end(), v.str.data(), v.str.data() + v.str.size());
  }
  void Values(const std::vector<RValue>& vs) {
    for (const RValue& v : vs) Value(v);
  }
  std::string Hex() const {
    if (tooLong_) {
      GameError(kStringTooLong);
      return "";
    }
    // Output uses upper-case digits, while HexDigit also accepts lower case on reading.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes_.size() * 2);
    for (uint8_t b : bytes_) {
      out.push_back(digits[b >> 4]);
      out.push_back(digits[b & 15]);
    }
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  bool tooLong_ = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Everything read is checked against what remains: a short, damaged or
// inconsistent text fails without allocating more than the text holds.
class ByteReader {
 public:
  // Whole pairs of hex digits; a last odd character is ignored.
  bool FromHex(std::string_view text) {
    bytes_.clear();
    // Start calls this once, on a fresh reader; pos_ is not reset here.
    bytes_.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
      // Any non-hex character in a pair fails the whole text.
      if (hi < 0 || lo < 0) return false;
      bytes_.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
  }
  int64_t Remaining() const { return static_cast<int64_t>(bytes_.size() - pos_); }
  bool Int(int32_t& out) {
    // Too few bytes fail without moving pos_.
    if (Remaining() < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    out = static_cast<int32_t>(u);
    return true;
  }
  bool Real(double& out) {
    if (Remaining() < 8) return false;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 8;
    std::memcpy(&out, &u, 8);
    return true;
  }
  bool Value(RValue& v) {
    int32_t kind = 0, length = 0;
    double real = 0;
    if (!Int(kind) || !Real(real) || !Int(length)) return false;
    // Only kinds 0 and 1 are accepted, and the string must fit in what remains, so its bytes are
    // never read past the end.
    if ((kind != 0 && kind != 1) || length < 0 || length > Remaining()) return false;
    v.kind = kind == 1 ? RValue::kString : RValue::kReal;
    v.real = real;
    v.str = RString(std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_),
                                     static_cast<size_t>(length)));
    pos_ += static_cast<size_t>(length);
    return true;
  }
  // A count of `perItem` values each, plausible for what remains.
  bool Count(int32_t& n, int64_t perItem) {
    // Each value needs at least 16 bytes, so a map count of 10 with two values per item needs 320
    // bytes left. An int32 count times these int64 factors cannot wrap.
    return Int(n) && n >= 0 && n * kMinValueBytes * perItem <= Remaining();
  }
  bool Values(std::vector<RValue>& out, int64_t n) {
    // The resize is bounded by the earlier Count or grid check, so no allocation exceeds what the
    // text could hold.
    out.resize(static_cast<size_t>(n));
    for (RValue& v : out)
      if (!Value(v)) return false;
    return true;
  }
  // The text's kind number matches.
  bool Start(std::string_view text, int32_t tag) {
    int32_t first = 0;
    // Decodes the whole text first, then checks its tag.
    return FromHex(text) && Int(first) && first == tag;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace

// ---- stack ----

RValue CDS_Stack::Pop() {
  // An empty stack gives a default value, real 0.
  if (items.empty()) return RValue();
  RValue v = std::move(items.back());
  items.pop_back();
  return v;
}

RValue CDS_Stack::Top() const { return items.empty() ? RValue() : items.back(); }

std::string CDS_Stack::Write() const {
  ByteWriter w;
  w.Int(kStackTag);
  // The tag and count come first, then the values from the bottom up.
  w.Int(static_cast<int64_t>(items.size()));
  w.Values(items);
  return w.Hex();
}

bool CDS_Stack::Read(std::string_view text) {
  ByteReader r;
  int32_t n = 0;
  std::vector<RValue> read;
  // The stack is replaced only after every value has been read, so any failure leaves it as it
  // was.
  if (!r.Start(text, kStackTag) || !r.Count(n, 1) || !r.Values(read, n)) return false;
  items = std::move(read);
  return true;
}

// ---- queue ----

void CDS_Queue::Clear() {
  slots.clear();
  head = tail = 0;
}

void CDS_Queue::Enqueue(const RValue& v) {
  // The live values are slots[head..tail-1]. When tail reaches the end, 16 more slots are added at
  // once.
  if (tail >= static_cast<int64_t>(slots.size())) {
    MemoryReserveGrowth(slots, 16, "a queue");
    slots.resize(slots.size() + 16);
  }
  slots[static_cast<size_t>(tail++)] = v;
}

RValue CDS_Queue::Dequeue() {
  if (head >= tail) return RValue();
  RValue v = slots[static_cast<size_t>(head++)];
  // Compact once the dead front outweighs the live part; slots past the new
  // tail keep their old values.
  if (head > 16 && tail / 2 < head) {
    // With head 21 and tail 40, 40 / 2 = 20 is below 21, so the 19 live values move to slots
    // 0..18, leaving tail 19 and head 0.
    for (int64_t i = head; i < tail; ++i) slots[static_cast<size_t>(i - head)] = slots[static_cast<size_t>(i)];
    tail -= head;
    head = 0;
  }
  return v;
}

// An empty queue gives a default value for both Head and Tail.
RValue CDS_Queue::Head() const { return head < tail ? slots[static_cast<size_t>(head)] : RValue(); }

RValue CDS_Queue::Tail() const { return head < tail ? slots[static_cast<size_t>(tail - 1)] : RValue(); }

std::string CDS_Queue::Write() const {
  ByteWriter w;
  w.Int(kQueueTag);
  // Writes tail, head and then every slot, including the dead ones before head and past tail, so a
  // read restores the same layout.
  w.Int(tail);
  w.Int(head);
  w.Int(static_cast<int64_t>(slots.size()));
  w.Values(slots);
  return w.Hex();
}

bool CDS_Queue::Read(std::string_view text) {
  ByteReader r;
  int32_t t = 0, h = 0, s = 0;
  std::vector<RValue> read;
  if (!r.Start(text, kQueueTag) || !r.Int(t) || !r.Int(h) || !r.Count(s, 1)) return false;
  // The read requires 0 <= head <= tail <= slot count before any slot is read.
  if (h < 0 || h > t || t > s || !r.Values(read, s)) return false;
  slots = std::move(read);
  head = h;
  tail = t;
  return true;
}

// ---- list ----

void CDS_List::Insert(int64_t pos, const RValue& v) {
  // A pos equal to the size appends; any pos outside 0..size is ignored.
  if (pos < 0 || pos > static_cast<int64_t>(items.size())) return;
  MemoryReserveGrowth(items, 1, "a list");
  items.insert(items.begin() + pos, v);
}

void CDS_List::Replace(int64_t pos, const RValue& v) {
  if (pos < 0 || pos >= static_cast<int64_t>(items.size())) return;
  items[static_cast<size_t>(pos)] = v;
}

void CDS_List::Delete(int64_t pos) {
  // Out-of-range positions are ignored, as in Replace.
  if (pos < 0 || pos >= static_cast<int64_t>(items.size())) return;
  items.erase(items.begin() + pos);
}

int64_t CDS_List::FindIndex(const RValue& v) const {
  // Returns the first match under Compare, so a real within the precision counts as found.
  for (size_t i = 0; i < items.size(); ++i)
    if (Compare(items[i], v) == 0) return static_cast<int64_t>(i);
  return -1;
}

const RValue* CDS_List::FindValue(int64_t pos) const {
  if (pos < 0 || pos >= static_cast<int64_t>(items.size())) return nullptr;
  // The pointer points into items and lasts only until the list changes.
  return &items[static_cast<size_t>(pos)];
}

namespace {

// An insertion sort: stable ascending; descending also swaps equal
// neighbours, so runs of equal elements come out reversed.
void InsertionSort(std::vector<RValue>& items, bool ascending) {
  for (size_t i = 1; i < items.size(); ++i) {
    for (size_t k = i; k >= 1; --k) {
      int d = Compare(items[k - 1], items[k]);
      // Ascending stops at an equal neighbour, which keeps equal runs in order. Descending stops
      // only at a strictly greater one, so [1a, 1b] sorted descending becomes [1b, 1a].
      if (ascending ? d <= 0 : d > 0) break;
      std::swap(items[k - 1], items[k]);
    }
  }
}

// Whether Compare is a plain order on these values: finite reals, no two
// different reals within the precision of each other (nor 0 and -0), a
// precision that makes a value equal to itself. Then any stable sort gives
// exactly the insertion sort's result.
bool OrdersPlainly(const std::vector<RValue>& items) {
  // A negative precision makes Compare unequal even for a value and itself.
  if (DSPrecision < 0) return false;
  std::vector<double> reals;
  for (const RValue& v : items) {
    // Strings compare exactly, so they never break the plain order.
    if (!v.IsReal()) continue;
    if (!std::isfinite(v.real)) return false;
    reals.push_back(v.real);
  }
  std::sort(reals.begin(), reals.end());
  for (size_t i = 1; i < reals.size(); ++i) {
    const double a = reals[i - 1], b = reals[i];
    // After sorting, reals close to each other sit side by side. Equal doubles pass unless they
    // are 0 and -0: Compare calls these equal, yet they can be told apart, so the insertion sort's
    // reversal and a stable sort would differ.
    if (a == b ? std::signbit(a) != std::signbit(b) : Compare(RValue(a), RValue(b)) == 0) return false;
  }
  return true;
}

}  // namespace

// The insertion sort's result, in n log n time whenever the values allow.
void CDS_List::Sort(bool ascending) {
  // Fewer than two items need no work.
  if (items.size() < 2) return;
  if (!OrdersPlainly(items)) {
    // Otherwise the quadratic insertion sort runs and gives its exact result.
    InsertionSort(items, ascending);
    return;
  }
  if (ascending) {
    // Ascending, the stable sort keeps equal runs in order, just as the insertion sort does.
    std::stable_sort(items.begin(), items.end(),
                     [](const RValue& a, const RValue& b) { return Compare(a, b) < 0; });
  } else {
    // Equal elements are identical here, so their order cannot show.
    std::stable_sort(items.begin(), items.end(),
                     [](const RValue& a, const RValue& b) { return Compare(a, b) > 0; });
  }
}

void CDS_List::Shuffle(DSRandomFunc draw) {
  int32_t n = static_cast<int32_t>(items.size());
  // Makes 8n swaps with two draws each: a list of 5 makes 40 swaps and 80 draws, and an empty list
  // draws nothing.
  for (int64_t s = 0; s < int64_t{8} * n; ++s) {
    int32_t i = draw(n);
    int32_t j = draw(n);
    // A draw outside 0..n-1, which a scripted generator may give, skips that swap.
    if (i >= 0 && j >= 0 && i < n && j < n) std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
  }
}

std::string CDS_List::Write() const {
  ByteWriter w;
  w.Int(kListTag);
  w.Int(static_cast<int64_t>(items.size()));
  w.Values(items);
  return w.Hex();
}

bool CDS_List::Read(std::string_view text) {
  ByteReader r;
  int32_t n = 0;
  std::vector<RValue> read;
  if (!r.Start(text, kListTag) || !r.Count(n, 1) || !r.Values(read, n)) return false;
  items = std::move(read);
  return true;
}

// ---- map ----
//
// Both searches halve while the range spans more than 8 keys and then scan;
// with a tolerance the comparison is not transitive, so the exact procedure
// decides which of several near keys is found.

int64_t CDS_Map::FirstNotLess(const RValue& key) const {
  // The binary part narrows while more than 8 keys remain, then a scan finds the first match. An
  // empty map gives -1 at once, because hi starts at -1.
  int64_t lo = 0, hi = Count() - 1;
  while (hi - lo > 7) {
    int64_t mid = (lo + hi) / 2;
    if (Compare(Key(mid), key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (int64_t i = lo; i <= hi; ++i)
    if (Compare(Key(i), key) >= 0) return i;
  return -1;
}

int64_t CDS_Map::LastNotGreater(const RValue& key) const {
  // Works like FirstNotLess but from the top end; gives -1 when every key is greater.
  int64_t lo = 0, hi = Count() - 1;
  while (hi - lo > 7) {
    int64_t mid = (lo + hi) / 2;
    if (Compare(Key(mid), key) > 0)
      hi = mid - 1;
    else
      lo = mid;
  }
  for (int64_t i = hi; i >= lo; --i)
    if (Compare(Key(i), key) <= 0) return i;
  return -1;
}

int64_t CDS_Map::FindEqual(const RValue& key) const {
  int64_t i = FirstNotLess(key);
  // Among equal keys, this finds the first in order.
  return i >= 0 && Compare(Key(i), key) == 0 ? i : -1;
}

std::vector<RValue> CDS_Map::Keys() const {
  std::vector<RValue> out;
  for (int64_t i = 0; i < Count(); ++i) out.push_back(Key(i));
  return out;
}

std::vector<RValue> CDS_Map::Values() const {
  std::vector<RValue> out;
  for (int64_t i = 0; i < Count(); ++i) out.push_back(Value(i));
  return out;
}

void CDS_Map::Add(const RValue& key, const RValue& value) {
  // Both reservations come before any change to the map; reusing a free slot needs no new slot.
  if (free_.empty()) MemoryReserveGrowth(slots_, 1, "a map");
  MemoryReserveGrowth(order_, 1, "a map");
  // The entry goes after every key not greater, so a key added twice sits after its equal and both
  // stay.
  int64_t at = LastNotGreater(key) + 1;
  uint32_t slot;
  if (free_.empty()) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({key, value});
  } else {
    slot = free_.back();
    free_.pop_back();
    slots_[slot] = {key, value};
  }
  order_.insert(order_.begin() + at, slot);
}

void CDS_Map::Replace(const RValue& key, const RValue& value) {
  int64_t i = FindEqual(key);
  // Only the first equal key's value changes; a missing key changes nothing.
  if (i >= 0) slots_[order_[static_cast<size_t>(i)]].value = value;
}

void CDS_Map::Delete(const RValue& key) {
  int64_t i = FindEqual(key);
  if (i < 0) return;
  const uint32_t slot = order_[static_cast<size_t>(i)];
  slots_[slot] = Entry();  // lets go of the strings now
  // The slot is recycled by the next Add; only order_ says which slots are live.
  free_.push_back(slot);
  order_.erase(order_.begin() + i);
}

RValue CDS_Map::FindValue(const RValue& key) const {
  int64_t i = FindEqual(key);
  return i >= 0 ? Value(i) : RValue();
}

RValue CDS_Map::FindPrevious(const RValue& key) const {
  int64_t i = FirstNotLess(key);
  // Takes the key just before the first key not less, or the last key when every key is less. With
  // keys 1, 3, 5, the previous of 4 is 3, the previous of 9 is 5, and the previous of 1 is a
  // default value.
  i = i == -1 ? Count() - 1 : i - 1;
  return i >= 0 ? Key(i) : RValue();
}

RValue CDS_Map::FindNext(const RValue& key) const {
  // Takes the key just after the last key not greater. With keys 1, 3, 5, the next of 3 is 5 and
  // the next of 5 is a default value.
  int64_t i = LastNotGreater(key) + 1;
  return i < Count() ? Key(i) : RValue();
}

void CDS_Map::Clear() {
  slots_.clear();
  free_.clear();
  order_.clear();
}

std::string CDS_Map::Write() const {
  ByteWriter w;
  w.Int(kMapTag);
  w.Int(Count());
  // Writes the count, then all keys, then all values, both in key order.
  w.Values(Keys());
  w.Values(Values());
  return w.Hex();
}

bool CDS_Map::Read(std::string_view text) {
  ByteReader r;
  int32_t n = 0;
  std::vector<RValue> k, v;
  // Both lists are read before the map is cleared, so a failure leaves it as it was.
  if (!r.Start(text, kMapTag) || !r.Count(n, 2) || !r.Values(k, n) || !r.Values(v, n)) return false;
  Clear();
  for (size_t i = 0; i < k.size(); ++i) {
    order_.push_back(static_cast<uint32_t>(i));
    slots_.push_back({std::move(k[i]), std::move(v[i])});
  }
  // A text from elsewhere may list its keys out of order; searches need
  // them in order (a text this runner wrote stays as it was).
  std::stable_sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    return Compare(slots_[a].key, slots_[b].key) < 0;
  });
  return true;
}

// ---- priority queue ----

void CDS_Priority::Add(const RValue& value, const RValue& priority) {
  // Values and priorities are parallel and unsorted, so every search scans them all.
  MemoryReserveGrowth(values, 1, "a priority queue");
  MemoryReserveGrowth(priorities, 1, "a priority queue");
  values.push_back(value);
  priorities.push_back(priority);
}

int64_t CDS_Priority::FindValue(const RValue& value) const {
  for (size_t i = 0; i < values.size(); ++i)
    if (Compare(values[i], value) == 0) return static_cast<int64_t>(i);
  return -1;
}

int64_t CDS_Priority::MinIndex() const {
  // Gives -1 when empty. Among equal lowest priorities the earliest wins, because only a strict
  // comparison replaces best.
  int64_t best = priorities.empty() ? -1 : 0;
  for (size_t i = 1; i < priorities.size(); ++i)
    if (Compare(priorities[i], priorities[static_cast<size_t>(best)]) < 0) best = static_cast<int64_t>(i);
  return best;
}

int64_t CDS_Priority::MaxIndex() const {
  // Like MinIndex, but for the highest priority, again keeping the earliest of equal ones.
  int64_t best = priorities.empty() ? -1 : 0;
  for (size_t i = 1; i < priorities.size(); ++i)
    if (Compare(priorities[i], priorities[static_cast<size_t>(best)]) > 0) best = static_cast<int64_t>(i);
  return best;
}

void CDS_Priority::RemoveAt(int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(values.size())) return;
  size_t k = static_cast<size_t>(i);
  // The last entry moves into the hole, so removal takes constant time but changes the order that
  // later scans see.
  if (k + 1 != values.size()) {
    values[k] = std::move(values.back());
    priorities[k] = std::move(priorities.back());
  }
  values.pop_back();
  priorities.pop_back();
}

void CDS_Priority::Clear() {
  values.clear();
  priorities.clear();
}

std::string CDS_Priority::Write() const {
  ByteWriter w;
  w.Int(kPriorityTag);
  w.Int(static_cast<int64_t>(values.size()));
  // Priorities are written first, then values.
  w.Values(priorities);
  w.Values(values);
  return w.Hex();
}

bool CDS_Priority::Read(std::string_view text) {
  ByteReader r;
  int32_t n = 0;
  std::vector<RValue> p, v;
  // Both halves are read before either vector is replaced.
  if (!r.Start(text, kPriorityTag) || !r.Count(n, 2) || !r.Values(p, n) || !r.Values(v, n)) return false;
  priorities = std::move(p);
  values = std::move(v);
  return true;
}

// ---- grid ----

bool CDS_Grid::SizeValid(int64_t w, int64_t h) {
  // Each side is checked before the product, which therefore stays below kMaxCells squared.
  if (w < 0 || h < 0 || w > kMaxCells || h > kMaxCells) return false;
  return w * h <= kMaxCells;
}

void CDS_Grid::Create(int64_t w, int64_t h) {
  width = w;
  height = h;
  // MemoryReserve is told of the full cell storage first; every cell then starts as a default
  // value.
  MemoryReserve(w * h * int64_t(sizeof(RValue)), "a grid");
  cells.assign(static_cast<size_t>(w * h), RValue());
}

void CDS_Grid::Resize(int64_t w, int64_t h) {
  MemoryReserve(w * h * int64_t(sizeof(RValue)), "a grid");
  // Cells are laid out at x * h + y, each column contiguous. The overlap of the old and new sizes
  // is moved over: a 3 x 2 grid resized to 2 x 4 keeps x 0..1 and y 0..1, and the rest become
  // default values.
  std::vector<RValue> next(static_cast<size_t>(w * h));
  for (int64_t x = 0; x < std::min(w, width); ++x)
    for (int64_t y = 0; y < std::min(h, height); ++y) next[static_cast<size_t>(x * h + y)] = std::move(At(x, y));
  cells = std::move(next);
  width = w;
  height = h;
}

void CDS_Grid::Fill(const RValue& v) { std::fill(cells.begin(), cells.end(), v); }

CellRange CDS_Grid::Region(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
  CellRange r;
  // Corners are put in order and clipped. In a grid of width 10, x values 12 and 8 give columns
  // 8..9, and a region wholly outside gives x0 above x1.
  r.x0 = std::max<int64_t>(std::min(x1, x2), 0);
  r.x1 = std::min(std::max(x1, x2), width - 1);
  r.y0 = std::max<int64_t>(std::min(y1, y2), 0);
  r.y1 = std::min(std::max(y1, y2), height - 1);
  return r;
}

namespace {

// floor(lo)..ceil(hi) clipped to 0..size-1, compared before any conversion
// so that huge or infinite bounds are harmless; false when empty.
bool ClipSpan(double lo, double hi, int64_t size, int64_t& first, int64_t& last) {
  // For centre 2.5 and radius 1 the span is 1..4 before clipping. A negative radius puts lo above
  // hi, so the span is empty.
  lo = std::floor(lo);
  hi = std::ceil(hi);
  if (lo < 0) lo = 0;
  if (hi > static_cast<double>(size - 1)) hi = static_cast<double>(size - 1);
  // Written as !(lo <= hi) so that a NaN also fails.
  if (!(lo <= hi)) return false;
  first = static_cast<int64_t>(lo);
  last = static_cast<int64_t>(hi);
  return true;
}

}  // namespace

CellRange CDS_Grid::DiskBox(double xm, double ym, double r) const {
  CellRange box;
  // A NaN centre or radius returns a default CellRange.
  if (std::isnan(xm) || std::isnan(ym) || std::isnan(r)) return box;
  if (!ClipSpan(xm - r, xm + r, width, box.x0, box.x1) || !ClipSpan(ym - r, ym + r, height, box.y0, box.y1))
    return CellRange();
  return box;
}

bool CDS_Grid::InDisk(int64_t x, int64_t y, double xm, double ym, double r) {
  double dx = static_cast<double>(x) - xm, dy = static_cast<double>(y) - ym;
  // The boundary is inclusive and measured from integer cell coordinates. A negative r squares to
  // the same disk, but DiskBox gives it no cells.
  return r * r >= dx * dx + dy * dy;
}

void CDS_Grid::ApplyRegion(const CellRange& range, const RValue& v, CellMode mode) {
  for (int64_t x = range.x0; x <= range.x1; ++x)
    for (int64_t y = range.y0; y <= range.y1; ++y) ApplyCell(At(x, y), v, mode);
}

void CDS_Grid::ApplyDisk(double xm, double ym, double r, const RValue& v, CellMode mode) {
  CellRange box = DiskBox(xm, ym, r);
  for (int64_t x = box.x0; x <= box.x1; ++x)
    for (int64_t y = box.y0; y <= box.y1; ++y)
      if (InDisk(x, y, xm, ym, r)) ApplyCell(At(x, y), v, mode);
}

void CDS_Grid::CopyRegion(const CDS_Grid& source, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                          int64_t xpos, int64_t ypos, CellMode mode) {
  // The source region is clipped to the source grid; the target is clipped to this grid below.
  CellRange s = source.Region(x1, y1, x2, y2);
  if (s.Empty()) return;
  // A target corner left of or above the grid skips the source columns or
  // rows that would land outside.
  if (xpos < 0) {
    // Here xpos is negative: with xpos -2, the first two source columns are skipped and the rest
    // land from column 0.
    s.x0 -= xpos;
    xpos = 0;
  }
  if (ypos < 0) {
    s.y0 -= ypos;
    ypos = 0;
  }
  // Next, columns that would pass this grid's right edge are cut: with width 10 and xpos 8, two
  // columns remain.
  s.x1 = std::min(s.x1, s.x0 + (width - 1 - xpos));
  s.y1 = std::min(s.y1, s.y0 + (height - 1 - ypos));
  if (s.Empty()) return;
  // Visit against the direction of the shift so that a copy within one grid
  // reads every source cell before it is overwritten.
  const int64_t dx = xpos - s.x0, dy = ypos - s.y0;
  const bool xDown = s.x0 < xpos, yDown = s.y0 < ypos;
  for (int64_t i = 0; i <= s.x1 - s.x0; ++i) {
    int64_t sx = xDown ? s.x1 - i : s.x0 + i;
    for (int64_t k = 0; k <= s.y1 - s.y0; ++k) {
      int64_t sy = yDown ? s.y1 - k : s.y0 + k;
      // The value is copied before the write, because source may be this same grid.
      RValue v = source.At(sx, sy);
      ApplyCell(At(sx + dx, sy + dy), v, mode);
    }
  }
}

CDS_Grid::Stats CDS_Grid::RegionStats(const CellRange& range) const {
  Stats st;
  // Strings are skipped, so count tells how many reals went into the sum.
  for (int64_t x = range.x0; x <= range.x1; ++x) {
    for (int64_t y = range.y0; y <= range.y1; ++y) {
      const RValue& c = At(x, y);
      if (c.IsString()) continue;
      st.sum += c.real;
      if (c.real < st.min) st.min = c.real;
      if (c.real > st.max) st.max = c.real;
      ++st.count;
    }
  }
  return st;
}

CDS_Grid::Stats CDS_Grid::DiskStats(double xm, double ym, double r) const {
  Stats st;
  CellRange box = DiskBox(xm, ym, r);
  for (int64_t x = box.x0; x <= box.x1; ++x) {
    for (int64_t y = box.y0; y <= box.y1; ++y) {
      const RValue& c = At(x, y);
      if (c.IsString() || !InDisk(x, y, xm, ym, r)) continue;
      st.sum += c.real;
      if (c.real < st.min) st.min = c.real;
      if (c.real > st.max) st.max = c.real;
      ++st.count;
    }
  }
  return st;
}

bool CDS_Grid::FindInRegion(const CellRange& range, const RValue& v, int64_t& fx, int64_t& fy) const {
  // The search goes column by column, so the match with the lowest x, then the lowest y, wins.
  for (int64_t x = range.x0; x <= range.x1; ++x) {
    for (int64_t y = range.y0; y <= range.y1; ++y) {
      if (Compare(At(x, y), v) == 0) {
        fx = x;
        fy = y;
        return true;
      }
    }
  }
  return false;
}

bool CDS_Grid::FindInDisk(double xm, double ym, double r, const RValue& v, int64_t& fx, int64_t& fy) const {
  CellRange box = DiskBox(xm, ym, r);
  for (int64_t x = box.x0; x <= box.x1; ++x) {
    for (int64_t y = box.y0; y <= box.y1; ++y) {
      if (InDisk(x, y, xm, ym, r) && Compare(At(x, y), v) == 0) {
        fx = x;
        fy = y;
        return true;
      }
    }
  }
  return false;
}

void CDS_Grid::Shuffle(DSRandomFunc draw) {
  int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  // Makes 8 * width * height swaps with four draws each; a draw outside the grid skips its swap.
  for (int64_t s = 0; s < 8 * width * height; ++s) {
    int32_t x1 = draw(w);
    int32_t x2 = draw(w);
    int32_t y1 = draw(h);
    int32_t y2 = draw(h);
    if (Inside(x1, y1) && Inside(x2, y2)) std::swap(At(x1, y1), At(x2, y2));
  }
}

std::string CDS_Grid::Write() const {
  ByteWriter w;
  w.Int(kGridTag);
  // Writes width and height, then the cells in storage order.
  w.Int(width);
  w.Int(height);
  w.Values(cells);
  return w.Hex();
}

bool CDS_Grid::Read(std::string_view text) {
  ByteReader r;
  int32_t w = 0, h = 0;
  // Sizes the game could not make are refused even without cells: every
  // walk over the grid's columns or rows trusts them.
  if (!r.Start(text, kGridTag) || !r.Int(w) || !r.Int(h) || !SizeValid(w, h)) return false;
  // SizeValid has bounded both sides, so this product fits.
  int64_t n = int64_t{w} * h;
  if (n > r.Remaining() / kMinValueBytes) return false;  // no product that could wrap
  std::vector<RValue> read;
  if (!r.Values(read, n)) return false;
  // Cells and size change together, and only after every value has been read.
  cells = std::move(read);
  width = w;
  height = h;
  return true;
}

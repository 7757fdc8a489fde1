// The six kinds of data structure the game's code creates by id (stacks,
// queues, lists, maps, priority queues, grids), the comparison rule they
// share and their hexadecimal text form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Memory.h"
#include "code/Code_Value.h"
#include "datastruct/DS_Random.h"

constexpr const char* kNoDataStructure = "Data structure with index does not exist.";

// Tolerance of real comparisons; 0 selects a relative tolerance.
extern double DSPrecision;

// -1, 0 or 1: reals within the precision are equal, strings compare by
// bytes, and a real is less than a string.
int Compare(const RValue& a, const RValue& b);

enum class CellMode { Set, Add, Multiply };
// Updates one cell: add concatenates two strings, and any other mix of kinds
// sets; multiply leaves the cell unchanged unless both are reals.
void ApplyCell(RValue& cell, const RValue& v, CellMode mode);

class CDS_Stack {
 public:
  std::vector<RValue> items;  // the top is the last

  void Push(const RValue& v) {
    MemoryReserveGrowth(items, 1, "a stack");
    items.push_back(v);
  }
  RValue Pop();  // real 0 when empty
  RValue Top() const;
  std::string Write() const;
  bool Read(std::string_view text);  // false leaves the stack unchanged
};

class CDS_Queue {
 public:
  // Slots outside head..tail-1 keep stale values: the text form writes
  // them all.
  std::vector<RValue> slots;
  int64_t head = 0;
  int64_t tail = 0;

  int64_t Size() const { return tail - head; }
  void Clear();
  void Enqueue(const RValue& v);
  RValue Dequeue();  // real 0 when empty
  RValue Head() const;
  RValue Tail() const;
  std::string Write() const;
  bool Read(std::string_view text);
};

class CDS_List {
 public:
  std::vector<RValue> items;

  void Insert(int64_t pos, const RValue& v);
  void Replace(int64_t pos, const RValue& v);
  void Delete(int64_t pos);
  int64_t FindIndex(const RValue& v) const;
  const RValue* FindValue(int64_t pos) const;  // null outside
  void Sort(bool ascending);
  void Shuffle(DSRandomFunc draw = DSGameRandom);
  std::string Write() const;
  bool Read(std::string_view text);
};

class CDS_Map {
 public:
  // Entry i in key order: keys ascend under Compare, duplicates allowed.
  int64_t Count() const { return static_cast<int64_t>(order_.size()); }
  const RValue& Key(int64_t i) const { return slots_[order_[static_cast<size_t>(i)]].key; }
  const RValue& Value(int64_t i) const { return slots_[order_[static_cast<size_t>(i)]].value; }
  std::vector<RValue> Keys() const;
  std::vector<RValue> Values() const;
  int64_t FirstNotLess(const RValue& key) const;
  int64_t LastNotGreater(const RValue& key) const;
  int64_t FindEqual(const RValue& key) const;  // first equal key, or -1
  void Add(const RValue& key, const RValue& value);
  void Replace(const RValue& key, const RValue& value);
  void Delete(const RValue& key);
  RValue FindValue(const RValue& key) const;
  RValue FindPrevious(const RValue& key) const;
  RValue FindNext(const RValue& key) const;
  void Clear();
  std::string Write() const;
  bool Read(std::string_view text);

 private:
  struct Entry {
    RValue key, value;
  };
  // Entries stay in the slot they were made in and the key order is a list
  // of slot numbers, so adding or deleting moves 4-byte numbers, not values.
  std::vector<Entry> slots_;
  std::vector<uint32_t> free_;   // slots of deleted entries, reused first
  std::vector<uint32_t> order_;  // slot numbers in key order
};

class CDS_Priority {
 public:
  std::vector<RValue> values;  // insertion order
  std::vector<RValue> priorities;

  void Add(const RValue& value, const RValue& priority);
  int64_t FindValue(const RValue& value) const;  // first equal value, or -1
  int64_t MinIndex() const;                      // first of equal extremes; -1 when empty
  int64_t MaxIndex() const;
  void RemoveAt(int64_t i);  // the last pair fills the hole
  void Clear();
  std::string Write() const;
  bool Read(std::string_view text);
};

// Grid cells visited column by column: x ascending, y ascending within.
struct CellRange {
  int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  bool Empty() const { return x0 > x1 || y0 > y1; }
};

class CDS_Grid {
 public:
  int64_t width = 0;
  int64_t height = 0;
  std::vector<RValue> cells;  // column-major: cell (x, y) at x * height + y

  // The largest grid the game may make; the rest is refused, not attempted.
  static constexpr int64_t kMaxCells = int64_t{1} << 26;
  static bool SizeValid(int64_t w, int64_t h);

  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  RValue& At(int64_t x, int64_t y) { return cells[static_cast<size_t>(x * height + y)]; }
  const RValue& At(int64_t x, int64_t y) const { return cells[static_cast<size_t>(x * height + y)]; }

  void Create(int64_t w, int64_t h);  // sizes checked by the caller
  void Resize(int64_t w, int64_t h);
  void Fill(const RValue& v);

  // Regions: corners in any order, clipped. Disks: centre and radius; a NaN
  // gives the empty range.
  CellRange Region(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
  CellRange DiskBox(double xm, double ym, double r) const;
  static bool InDisk(int64_t x, int64_t y, double xm, double ym, double r);

  void ApplyRegion(const CellRange& range, const RValue& v, CellMode mode);
  void ApplyDisk(double xm, double ym, double r, const RValue& v, CellMode mode);
  // Copies a source region with its (min x, min y) corner at (xpos, ypos);
  // safe when source is this grid.
  void CopyRegion(const CDS_Grid& source, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                  int64_t xpos, int64_t ypos, CellMode mode);

  struct Stats {
    double sum = 0, min = 100000000, max = -100000000;
    int64_t count = 0;
    double Mean() const { return count == 0 ? 0 : sum / static_cast<double>(count); }
  };
  Stats RegionStats(const CellRange& range) const;
  Stats DiskStats(double xm, double ym, double r) const;
  // First equal cell in visiting order.
  bool FindInRegion(const CellRange& range, const RValue& v, int64_t& x, int64_t& y) const;
  bool FindInDisk(double xm, double ym, double r, const RValue& v, int64_t& x, int64_t& y) const;

  void Shuffle(DSRandomFunc draw = DSGameRandom);
  std::string Write() const;
  bool Read(std::string_view text);
};

// Ids: the lowest free slot below the used count, else a new slot. Ids of
// different kinds are independent; the tables live as long as the process.
template <class T>
class DSTable {
 public:
  int64_t Create() {
    MemoryReserve(int64_t(sizeof(T)), "a data structure");
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i]) {
        slots[i] = std::make_unique<T>();
        return static_cast<int64_t>(i);
      }
    }
    slots.push_back(std::make_unique<T>());
    return static_cast<int64_t>(slots.size()) - 1;
  }
  // The structure of a (rounded) id, or null.
  T* Find(double id) const {
    int64_t i = RoundToInt64(id);
    if (i < 0 || i >= static_cast<int64_t>(slots.size())) return nullptr;
    return slots[static_cast<size_t>(i)].get();
  }
  void Destroy(double id) {
    int64_t i = RoundToInt64(id);
    if (i >= 0 && i < static_cast<int64_t>(slots.size())) slots[static_cast<size_t>(i)].reset();
  }
  void Reset() { slots.clear(); }  // tests only

  std::vector<std::unique_ptr<T>> slots;
};

extern DSTable<CDS_Stack> StackTable;
extern DSTable<CDS_Queue> QueueTable;
extern DSTable<CDS_List> ListTable;
extern DSTable<CDS_Map> MapTable;
extern DSTable<CDS_Priority> PriorityTable;
extern DSTable<CDS_Grid> GridTable;

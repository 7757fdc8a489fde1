// The ds_ built-in functions: thin handlers that find the structure by id
// and call its operation. A missing id reports one non-fatal error and the
// function does nothing else.

#include "datastruct/Function_Data_Structures.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "datastruct/DS_Structures.h"

namespace {

// The structure the first argument names, or null after the report.
template <class T>
T* Lookup(DSTable<T>& table, const RValue* args) {
  // Find rounds the real id, so 2.6 names slot 3. A destroyed slot gives null just as an id past
  // the end does, and both report the same message.
  return FoundOrReport(table.Find(ArgReal(args, 0)), kNoDataStructure);
}

// The structures the first two arguments name (destination, source); false
// after one report when either is missing.
template <class T>
bool LookupPair(DSTable<T>& table, const RValue* args, T*& dst, T*& src) {
  // Both ids are looked up before the test, so one error covers one or both missing. The two may
  // name the same structure.
  dst = table.Find(ArgReal(args, 0));
  src = table.Find(ArgReal(args, 1));
  if (dst != nullptr && src != nullptr) return true;
  GameError(kNoDataStructure);
  return false;
}

// Positions are rounded; far values only need to stay far without
// overflowing the arithmetic of regions and shifts.
inline int64_t Pos(double r) {
  // 2^40 is far beyond any grid index, since a grid has at most 2^26 cells. Sums of a few such
  // values, as in region corners plus a destination shift, stay well inside int64. For example,
  // 5e15 becomes 2^40.
  constexpr int64_t kFar = int64_t{1} << 40;
  return std::clamp<int64_t>(RoundToInt64(r), -kFar, kFar);
}
// Reads argument i as a real, then rounds and bounds it.
inline int64_t Pos(const RValue* args, int i) { return Pos(ArgReal(args, i)); }

// The pure forms' results: a count, or nothing found (real 0).
const RValue* Count(RValue& tmp, int64_t n) {
  // tmp is storage the caller owns, so a pure form can return a pointer without allocating.
  tmp.AssignReal(static_cast<double>(n));
  return &tmp;
}
// Real 0 for nothing found cannot be told apart from a stored real 0.
const RValue* Zero(RValue& tmp) { return Count(tmp, 0); }

// A read whose pure form says it all: the handler runs it on the arguments
// read as reals, and a missing structure (the one case it declines) reports.
template <PureHandler Read>
BUILTIN(ByPure) {
  // Every argument slot up to kMaxFunctionArgs is converted, because the pure forms take a fixed
  // real array.
  double a[kMaxFunctionArgs];
  for (int i = 0; i < kMaxFunctionArgs; ++i) a[i] = ArgReal(args, i);
  // A pure form returns either &result, passed as its tmp, or a pointer into a structure, such as
  // a list item or grid cell. Only the second case needs copying, and that copy also avoids
  // self-assignment.
  if (const RValue* v = Read(a, argc, result)) {
    if (v != &result) result = *v;
  } else {
    // Each pure form here returns null only when Find fails, so the report needs no other cause.
    GameError(kNoDataStructure);
  }
}

// ---- operations shared by the kinds ----

void ClearContent(CDS_Stack& s) { s.items.clear(); }
// The queue keeps head and tail indexes, so it is cleared through its method rather than by
// clearing slots.
void ClearContent(CDS_Queue& q) { q.Clear(); }
void ClearContent(CDS_List& l) { l.items.clear(); }
void ClearContent(CDS_Map& m) { m.Clear(); }
void ClearContent(CDS_Priority& p) { p.Clear(); }

int64_t SizeOf(const CDS_Stack& s) { return static_cast<int64_t>(s.items.size()); }
// Queue size is tail minus head, not the slot count, because stale slots outside head..tail-1
// remain.
int64_t SizeOf(const CDS_Queue& q) { return q.Size(); }
int64_t SizeOf(const CDS_List& l) { return static_cast<int64_t>(l.items.size()); }
int64_t SizeOf(const CDS_Map& m) { return m.Count(); }
int64_t SizeOf(const CDS_Priority& p) { return static_cast<int64_t>(p.values.size()); }

// The table is a template argument bound to one global table, so each kind gets its own
// instantiations and ids.
template <class T, DSTable<T>& table>
BUILTIN(Create) {
  // The id is the lowest free slot, so after destroying id 0 the next create returns 0 again.
  result.SetReal(static_cast<double>(table.Create()));
}

template <class T, DSTable<T>& table>
BUILTIN(Destroy) {
  // Lookup runs first so a missing id reports. Destroy then rounds argument 0 the same way and
  // frees that slot.
  if (Lookup(table, args)) table.Destroy(ArgReal(args, 0));
}

template <class T, DSTable<T>& table>
BUILTIN(Clear) {
  // ClearContent has no grid overload; grids use ds_grid_clear, which fills instead.
  if (T* s = Lookup(table, args)) ClearContent(*s);
}

template <class T, DSTable<T>& table>
BUILTIN(Copy) {
  T* dst = nullptr;
  T* src = nullptr;
  // Assignment replaces the whole destination content. When both ids round to the same structure,
  // nothing is done.
  if (LookupPair(table, args, dst, src) && dst != src) *dst = *src;
}

template <class T, DSTable<T>& table>
const RValue* PureSize(const double* a, int, RValue& tmp) {
  // Find is used rather than Lookup, so nothing is reported here; ByPure reports when this returns
  // null.
  const T* s = table.Find(a[0]);
  return s ? Count(tmp, SizeOf(*s)) : nullptr;
}

template <class T, DSTable<T>& table>
BUILTIN(Empty) {
  // Emptiness is SizeOf equal to 0, so a queue with stale slots but head equal to tail counts as
  // empty.
  if (T* s = Lookup(table, args)) result.SetReal(BoolReal(SizeOf(*s) == 0));
}

template <class T, DSTable<T>& table>
BUILTIN(Write) {
  // The structure's text form becomes the game's string result.
  if (T* s = Lookup(table, args)) result.SetString(RString(s->Write()));
}

// A text of another kind, or a damaged one, leaves the structure as it was.
template <class T, DSTable<T>& table>
BUILTIN(Read) {
  // Read's success flag is dropped, so the game gets no result either way.
  if (T* s = Lookup(table, args)) s->Read(ArgText(args, 1));
}

// ---- general ----

BUILTIN(ds_set_precision) { DSPrecision = std::fabs(ArgReal(args, 0)); }

// ---- stack ----

BUILTIN(ds_stack_push) {
  // The argument is pushed whatever its kind, real or string.
  if (auto* s = Lookup(StackTable, args)) s->Push(args[1]);
}
BUILTIN(ds_stack_pop) {
  // On a missing id, result keeps whatever it held before the call.
  if (auto* s = Lookup(StackTable, args)) result = s->Pop();
}
BUILTIN(ds_stack_top) {
  if (auto* s = Lookup(StackTable, args)) result = s->Top();
}

// ---- queue ----

BUILTIN(ds_queue_enqueue) {
  // The enqueued value is args[1], stored as given.
  if (auto* q = Lookup(QueueTable, args)) q->Enqueue(args[1]);
}
BUILTIN(ds_queue_dequeue) {
  if (auto* q = Lookup(QueueTable, args)) result = q->Dequeue();
}
BUILTIN(ds_queue_head) {
  if (auto* q = Lookup(QueueTable, args)) result = q->Head();
}
BUILTIN(ds_queue_tail) {
  if (auto* q = Lookup(QueueTable, args)) result = q->Tail();
}

// ---- list ----

BUILTIN(ds_list_add) {
  if (auto* l = Lookup(ListTable, args)) {
    // Growth is reserved through the memory accounting before push_back, as Push does for stacks.
    MemoryReserveGrowth(l->items, 1, "a list");
    l->items.push_back(args[1]);
  }
}
BUILTIN(ds_list_insert) {
  // Pos bounds the position before the list sees it.
  if (auto* l = Lookup(ListTable, args)) l->Insert(Pos(args, 1), args[2]);
}
BUILTIN(ds_list_replace) {
  if (auto* l = Lookup(ListTable, args)) l->Replace(Pos(args, 1), args[2]);
}
BUILTIN(ds_list_delete) {
  if (auto* l = Lookup(ListTable, args)) l->Delete(Pos(args, 1));
}
BUILTIN(ds_list_find_index) {
  // FindIndex's value is returned as a real without change.
  if (auto* l = Lookup(ListTable, args)) result.SetReal(static_cast<double>(l->FindIndex(args[1])));
}
// Positions rounded without Pos's bounds: a position far enough to be
// bounded is outside every structure either way.
const RValue* ds_list_find_value_pure(const double* a, int, RValue& tmp) {
  const CDS_List* l = ListTable.Find(a[0]);
  if (!l) return nullptr;
  // v points into items; ByPure copies it into result before the list can change.
  const RValue* v = l->FindValue(RoundToInt64(a[1]));
  // A position outside the list gives real 0, as a missing value does.
  return v ? v : Zero(tmp);
}
BUILTIN(ds_list_sort) {
  // A true second argument sorts ascending.
  if (auto* l = Lookup(ListTable, args)) l->Sort(ArgBool(args, 1));
}
BUILTIN(ds_list_shuffle) {
  // The default draw, DSGameRandom, is used, so shuffles follow the game's random source.
  if (auto* l = Lookup(ListTable, args)) l->Shuffle();
}

// ---- map ----

BUILTIN(ds_map_add) {
  // Add keeps duplicates, so adding an existing key makes a second entry.
  if (auto* m = Lookup(MapTable, args)) m->Add(args[1], args[2]);
}
BUILTIN(ds_map_replace) {
  if (auto* m = Lookup(MapTable, args)) m->Replace(args[1], args[2]);
}
BUILTIN(ds_map_delete) {
  if (auto* m = Lookup(MapTable, args)) m->Delete(args[1]);
}
BUILTIN(ds_map_exists) {
  // Key equality follows Compare. With DSPrecision 0.01, key 1.005 counts as existing when 1 is
  // stored.
  if (auto* m = Lookup(MapTable, args)) result.SetReal(BoolReal(m->FindEqual(args[1]) >= 0));
}
BUILTIN(ds_map_find_value) {
  if (auto* m = Lookup(MapTable, args)) result = m->FindValue(args[1]);
}
BUILTIN(ds_map_find_previous) {
  if (auto* m = Lookup(MapTable, args)) result = m->FindPrevious(args[1]);
}
BUILTIN(ds_map_find_next) {
  if (auto* m = Lookup(MapTable, args)) result = m->FindNext(args[1]);
}
BUILTIN(ds_map_find_first) {
  // Key(0) is the smallest key under Compare, and reals sort before strings. An empty map leaves
  // result unchanged.
  if (auto* m = Lookup(MapTable, args); m && m->Count() > 0) result = m->Key(0);
}
BUILTIN(ds_map_find_last) {
  // The last entry in key order holds the largest key, so a string key if any exists.
  if (auto* m = Lookup(MapTable, args); m && m->Count() > 0) result = m->Key(m->Count() - 1);
}

// ---- priority queue ----

BUILTIN(ds_priority_add) {
  if (auto* p = Lookup(PriorityTable, args)) p->Add(args[1], args[2]);
}
BUILTIN(ds_priority_change_priority) {
  auto* p = Lookup(PriorityTable, args);
  if (p == nullptr) return;
  // Only the first pair whose value equals args[1] is changed. Since extremes are found by
  // scanning, no reordering is needed.
  int64_t i = p->FindValue(args[1]);
  if (i >= 0) p->priorities[static_cast<size_t>(i)] = args[2];
}
BUILTIN(ds_priority_find_priority) {
  auto* p = Lookup(PriorityTable, args);
  if (p == nullptr) return;
  // An unknown value leaves result unchanged rather than reporting.
  int64_t i = p->FindValue(args[1]);
  if (i >= 0) result = p->priorities[static_cast<size_t>(i)];
}
BUILTIN(ds_priority_delete_value) {
  if (auto* p = Lookup(PriorityTable, args)) p->RemoveAt(p->FindValue(args[1]));
}

template <bool kMin, bool kRemove>
BUILTIN(PriorityExtreme) {
  auto* p = Lookup(PriorityTable, args);
  if (p == nullptr) return;
  // On ties the first of the equal extremes in insertion order wins.
  int64_t i = kMin ? p->MinIndex() : p->MaxIndex();
  // An empty queue gives -1, and the result is left unchanged.
  if (i < 0) return;
  // The value is copied before RemoveAt, which moves the last pair into slot i and would overwrite
  // it.
  result = p->values[static_cast<size_t>(i)];
  if (kRemove) p->RemoveAt(i);
}

// ---- grid ----

// Sizes the game asks for; a negative or oversized grid is refused.
bool GridSize(const RValue* args, int i, int64_t& wi, int64_t& hi) {
  wi = ArgInt64(args, i);
  hi = ArgInt64(args, i + 1);
  // SizeValid holds negative or oversized sizes against the kMaxCells limit before anything is
  // allocated.
  if (CDS_Grid::SizeValid(wi, hi)) return true;
  GameError("Grid size out of range.");
  return false;
}

BUILTIN(ds_grid_create) {
  int64_t w = 0, h = 0;
  if (!GridSize(args, 0, w, h)) {
    // A refused size returns -1, and no table slot is taken.
    result.SetReal(-1);
    return;
  }
  // The table creates an empty grid. The rounded lookup of the exact integer id finds it again for
  // sizing.
  int64_t id = GridTable.Create();
  GridTable.Find(static_cast<double>(id))->Create(w, h);
  result.SetReal(static_cast<double>(id));
}
BUILTIN(ds_grid_resize) {
  auto* g = Lookup(GridTable, args);
  int64_t w = 0, h = 0;
  // The && means a missing grid reports once, and the sizes are then never read.
  if (g && GridSize(args, 1, w, h)) g->Resize(w, h);
}
const RValue* ds_grid_width_pure(const double* a, int, RValue& tmp) {
  const CDS_Grid* g = GridTable.Find(a[0]);
  return g ? Count(tmp, g->width) : nullptr;
}
const RValue* ds_grid_height_pure(const double* a, int, RValue& tmp) {
  const CDS_Grid* g = GridTable.Find(a[0]);
  return g ? Count(tmp, g->height) : nullptr;
}
BUILTIN(ds_grid_clear) {
  // Every cell is set to args[1]; the grid keeps its size.
  if (auto* g = Lookup(GridTable, args)) g->Fill(args[1]);
}

template <CellMode mode>
BUILTIN(GridCell) {
  auto* g = Lookup(GridTable, args);
  // Out-of-grid positions, clamped or not, are silently ignored: no error and no change.
  int64_t x = Pos(args, 1), y = Pos(args, 2);
  if (g && g->Inside(x, y)) ApplyCell(g->At(x, y), args[3], mode);
}

CellRange RegionArgs(const CDS_Grid& g, const RValue* args) {
  // Callers pass args + 1, so index 0 here is the game's argument 1. Corners (5, 2, 1, 7) give x
  // 1..5 and y 2..7 after clipping.
  return g.Region(Pos(args, 0), Pos(args, 1), Pos(args, 2), Pos(args, 3));
}

template <CellMode mode>
BUILTIN(GridRegion) {
  // Arguments 1–4 are corners and argument 5 is the value.
  if (auto* g = Lookup(GridTable, args)) g->ApplyRegion(RegionArgs(*g, args + 1), args[5], mode);
}

template <CellMode mode>
BUILTIN(GridDisk) {
  // Centre and radius stay reals, so a disk may sit between cells or have a fractional radius.
  if (auto* g = Lookup(GridTable, args))
    g->ApplyDisk(ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), args[4], mode);
}

template <CellMode mode>
BUILTIN(GridGridRegion) {
  CDS_Grid* dst = nullptr;
  CDS_Grid* src = nullptr;
  // Arguments 2–5 are source corners and 6–7 the destination corner. src and dst may be the same
  // grid.
  if (LookupPair(GridTable, args, dst, src))
    dst->CopyRegion(*src, Pos(args, 2), Pos(args, 3), Pos(args, 4), Pos(args, 5), Pos(args, 6), Pos(args, 7),
                    mode);
}

const RValue* ds_grid_get_pure(const double* a, int, RValue& tmp) {
  const CDS_Grid* g = GridTable.Find(a[0]);
  if (!g) return nullptr;
  // Rounded without Pos; a far position fails Inside either way.
  const int64_t x = RoundToInt64(a[1]), y = RoundToInt64(a[2]);
  // An outside cell gives real 0, and an inside one a pointer that ByPure copies.
  return g->Inside(x, y) ? &g->At(x, y) : Zero(tmp);
}

enum class Stat { Sum, Min, Max, Mean };

// Mean divides only when count is nonzero, so an empty range gives 0, not NaN.
double StatOf(const CDS_Grid::Stats& st, Stat which) {
  switch (which) {
    case Stat::Sum: return st.sum;
    // Stats starts min at 100000000, so a range whose cells never lower it returns that start
    // value.
    case Stat::Min: return st.min;
    case Stat::Max: return st.max;
    default: return st.Mean();
  }
}

template <Stat which>
BUILTIN(GridStat) {
  if (auto* g = Lookup(GridTable, args))
    result.SetReal(StatOf(g->RegionStats(RegionArgs(*g, args + 1)), which));
}

template <Stat which>
BUILTIN(GridDiskStat) {
  if (auto* g = Lookup(GridTable, args)) {
    // The disk box and the in-disk test together decide which cells are counted.
    CDS_Grid::Stats st = g->DiskStats(ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3));
    result.SetReal(StatOf(st, which));
  }
}

enum class Found { Exists, X, Y };

void SetFound(RValue& result, bool found, int64_t x, int64_t y, Found what) {
  // Exists always sets 0 or 1. X and Y set result only when found, otherwise leaving its earlier
  // value.
  if (what == Found::Exists) result.SetReal(BoolReal(found));
  else if (found) result.SetReal(static_cast<double>(what == Found::X ? x : y));
}

template <Found what>
BUILTIN(GridValue) {
  auto* g = Lookup(GridTable, args);
  if (g == nullptr) return;
  int64_t x = 0, y = 0;
  // The search runs column by column. With matches at (2, 0) and (1, 5), it finds (1, 5) first
  // because its x is lower.
  bool found = g->FindInRegion(RegionArgs(*g, args + 1), args[5], x, y);
  SetFound(result, found, x, y, what);
}

template <Found what>
BUILTIN(GridValueDisk) {
  auto* g = Lookup(GridTable, args);
  if (g == nullptr) return;
  int64_t x = 0, y = 0;
  // The value sought is argument 4, after centre and radius.
  bool found = g->FindInDisk(ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), args[4], x, y);
  SetFound(result, found, x, y, what);
}

BUILTIN(ds_grid_shuffle) {
  // The grid uses the same default draw as the list shuffle.
  if (auto* g = Lookup(GridTable, args)) g->Shuffle();
}
BUILTIN(ds_grid_write) {
  // The text form covers the whole grid, its sizes and its cells.
  if (auto* g = Lookup(GridTable, args)) result.SetString(RString(g->Write()));
}
BUILTIN(ds_grid_read) {
  // Read's result is dropped, as in the other kinds.
  if (auto* g = Lookup(GridTable, args)) g->Read(ArgText(args, 1));
}

#define KIND_ENTRIES(prefix, T, table)                                                     \
  {"ds_" prefix "_create", Create<T, table>}, {"ds_" prefix "_destroy", Destroy<T, table>}, \
      {"ds_" prefix "_clear", Clear<T, table>}, {"ds_" prefix "_copy", Copy<T, table>},     \
      {"ds_" prefix "_size", ByPure<PureSize<T, table>>, PureSize<T, table>}, {"ds_" prefix "_empty", Empty<T, table>},     \
      {"ds_" prefix "_write", Write<T, table>}, {"ds_" prefix "_read", Read<T, table>}

// Grids are listed one by one because they have no ClearContent or SizeOf. Entries with a third
// field also register their pure form.
const BuiltinEntry kDataStructureFunctions[] = {
    {"ds_set_precision", ds_set_precision},

    KIND_ENTRIES("stack", CDS_Stack, StackTable),
    {"ds_stack_push", ds_stack_push},
    {"ds_stack_pop", ds_stack_pop},
    {"ds_stack_top", ds_stack_top},

    KIND_ENTRIES("queue", CDS_Queue, QueueTable),
    {"ds_queue_enqueue", ds_queue_enqueue},
    {"ds_queue_dequeue", ds_queue_dequeue},
    {"ds_queue_head", ds_queue_head},
    {"ds_queue_tail", ds_queue_tail},

    KIND_ENTRIES("list", CDS_List, ListTable),
    {"ds_list_add", ds_list_add},
    {"ds_list_insert", ds_list_insert},
    {"ds_list_replace", ds_list_replace},
    {"ds_list_delete", ds_list_delete},
    {"ds_list_find_index", ds_list_find_index},
    {"ds_list_find_value", ByPure<ds_list_find_value_pure>, ds_list_find_value_pure},
    {"ds_list_sort", ds_list_sort},
    {"ds_list_shuffle", ds_list_shuffle},

    KIND_ENTRIES("map", CDS_Map, MapTable),
    {"ds_map_add", ds_map_add},
    {"ds_map_replace", ds_map_replace},
    {"ds_map_delete", ds_map_delete},
    {"ds_map_exists", ds_map_exists},
    {"ds_map_find_value", ds_map_find_value},
    {"ds_map_find_previous", ds_map_find_previous},
    {"ds_map_find_next", ds_map_find_next},
    {"ds_map_find_first", ds_map_find_first},
    {"ds_map_find_last", ds_map_find_last},

    KIND_ENTRIES("priority", CDS_Priority, PriorityTable),
    {"ds_priority_add", ds_priority_add},
    {"ds_priority_change_priority", ds_priority_change_priority},
    {"ds_priority_find_priority", ds_priority_find_priority},
    {"ds_priority_delete_value", ds_priority_delete_value},
    {"ds_priority_delete_min", PriorityExtreme<true, true>},
    {"ds_priority_find_min", PriorityExtreme<true, false>},
    {"ds_priority_delete_max", PriorityExtreme<false, true>},
    {"ds_priority_find_max", PriorityExtreme<false, false>},

    {"ds_grid_create", ds_grid_create},
    {"ds_grid_destroy", Destroy<CDS_Grid, GridTable>},
    {"ds_grid_copy", Copy<CDS_Grid, GridTable>},
    {"ds_grid_resize", ds_grid_resize},
    {"ds_grid_width", ByPure<ds_grid_width_pure>, ds_grid_width_pure},
    {"ds_grid_height", ByPure<ds_grid_height_pure>, ds_grid_height_pure},
    {"ds_grid_clear", ds_grid_clear},
    {"ds_grid_set", GridCell<CellMode::Set>},
    {"ds_grid_add", GridCell<CellMode::Add>},
    {"ds_grid_multiply", GridCell<CellMode::Multiply>},
    {"ds_grid_set_region", GridRegion<CellMode::Set>},
    {"ds_grid_add_region", GridRegion<CellMode::Add>},
    {"ds_grid_multiply_region", GridRegion<CellMode::Multiply>},
    {"ds_grid_set_disk", GridDisk<CellMode::Set>},
    {"ds_grid_add_disk", GridDisk<CellMode::Add>},
    {"ds_grid_multiply_disk", GridDisk<CellMode::Multiply>},
    {"ds_grid_set_grid_region", GridGridRegion<CellMode::Set>},
    {"ds_grid_add_grid_region", GridGridRegion<CellMode::Add>},
    {"ds_grid_multiply_grid_region", GridGridRegion<CellMode::Multiply>},
    {"ds_grid_get", ByPure<ds_grid_get_pure>, ds_grid_get_pure},
    {"ds_grid_get_sum", GridStat<Stat::Sum>},
    {"ds_grid_get_max", GridStat<Stat::Max>},
    {"ds_grid_get_min", GridStat<Stat::Min>},
    {"ds_grid_get_mean", GridStat<Stat::Mean>},
    {"ds_grid_get_disk_sum", GridDiskStat<Stat::Sum>},
    {"ds_grid_get_disk_min", GridDiskStat<Stat::Min>},
    {"ds_grid_get_disk_max", GridDiskStat<Stat::Max>},
    {"ds_grid_get_disk_mean", GridDiskStat<Stat::Mean>},
    {"ds_grid_value_exists", GridValue<Found::Exists>},
    {"ds_grid_value_x", GridValue<Found::X>},
    {"ds_grid_value_y", GridValue<Found::Y>},
    {"ds_grid_value_disk_exists", GridValueDisk<Found::Exists>},
    {"ds_grid_value_disk_x", GridValueDisk<Found::X>},
    {"ds_grid_value_disk_y", GridValueDisk<Found::Y>},
    {"ds_grid_shuffle", ds_grid_shuffle},
    {"ds_grid_write", ds_grid_write},
    {"ds_grid_read", ds_grid_read},
};

#undef KIND_ENTRIES

}  // namespace

void RegisterDataStructureFunctions() {
  // The entry count is the array size divided by one entry's size.
  RegisterFunctions(kDataStructureFunctions,
                    static_cast<int>(sizeof kDataStructureFunctions / sizeof kDataStructureFunctions[0]));
}

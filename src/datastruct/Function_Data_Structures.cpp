// The ds_ built-in functions: thin handlers that find the structure by id
// and call its operation. A missing id reports one non-fatal error and the
// function does nothing else.

#include "datastruct/Function_Data_Structures.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "datastruct/Support_Data_Structures.h"

namespace {

#define HANDLER(name) void name(CInstance*, CInstance*, int, RValue* args, RValue& result)

template <class T>
T* Lookup(DSTable<T>& table, const RValue& id) {
  T* s = table.Find(id.real);
  if (s == nullptr) GameError(kNoDataStructure);
  return s;
}

// Positions are rounded; far values only need to stay far without
// overflowing the arithmetic of regions and shifts.
int64_t Pos(const RValue& v) {
  constexpr int64_t kFar = int64_t{1} << 40;
  return std::clamp<int64_t>(RoundToInt64(v.real), -kFar, kFar);
}

// ---- operations shared by the kinds ----

void ClearContent(CDS_Stack& s) { s.items.clear(); }
void ClearContent(CDS_Queue& q) { q.Clear(); }
void ClearContent(CDS_List& l) { l.items.clear(); }
void ClearContent(CDS_Map& m) { m.Clear(); }
void ClearContent(CDS_Priority& p) { p.Clear(); }

int64_t SizeOf(const CDS_Stack& s) { return static_cast<int64_t>(s.items.size()); }
int64_t SizeOf(const CDS_Queue& q) { return q.Size(); }
int64_t SizeOf(const CDS_List& l) { return static_cast<int64_t>(l.items.size()); }
int64_t SizeOf(const CDS_Map& m) { return m.Count(); }
int64_t SizeOf(const CDS_Priority& p) { return static_cast<int64_t>(p.values.size()); }

template <class T, DSTable<T>& table>
HANDLER(Create) {
  result.SetReal(static_cast<double>(table.Create()));
}

template <class T, DSTable<T>& table>
HANDLER(Destroy) {
  if (Lookup(table, args[0])) table.Destroy(args[0].real);
}

template <class T, DSTable<T>& table>
HANDLER(Clear) {
  if (T* s = Lookup(table, args[0])) ClearContent(*s);
}

template <class T, DSTable<T>& table>
HANDLER(Copy) {
  T* dst = table.Find(args[0].real);
  T* src = table.Find(args[1].real);
  if (dst == nullptr || src == nullptr) {
    GameError(kNoDataStructure);
    return;
  }
  if (dst != src) *dst = *src;
}

template <class T, DSTable<T>& table>
HANDLER(Size) {
  if (T* s = Lookup(table, args[0])) result.SetReal(static_cast<double>(SizeOf(*s)));
}

template <class T, DSTable<T>& table>
HANDLER(Empty) {
  if (T* s = Lookup(table, args[0])) result.SetReal(BoolReal(SizeOf(*s) == 0));
}

template <class T, DSTable<T>& table>
HANDLER(Write) {
  if (T* s = Lookup(table, args[0])) result.SetString(RString(s->Write()));
}

// A text of another kind, or a damaged one, leaves the structure as it was.
template <class T, DSTable<T>& table>
HANDLER(Read) {
  if (T* s = Lookup(table, args[0])) s->Read(args[1].str.view());
}

// ---- general ----

HANDLER(ds_set_precision) { DSPrecision = std::fabs(args[0].real); }

// ---- stack ----

HANDLER(ds_stack_push) {
  if (auto* s = Lookup(StackTable, args[0])) s->Push(args[1]);
}
HANDLER(ds_stack_pop) {
  if (auto* s = Lookup(StackTable, args[0])) result = s->Pop();
}
HANDLER(ds_stack_top) {
  if (auto* s = Lookup(StackTable, args[0])) result = s->Top();
}

// ---- queue ----

HANDLER(ds_queue_enqueue) {
  if (auto* q = Lookup(QueueTable, args[0])) q->Enqueue(args[1]);
}
HANDLER(ds_queue_dequeue) {
  if (auto* q = Lookup(QueueTable, args[0])) result = q->Dequeue();
}
HANDLER(ds_queue_head) {
  if (auto* q = Lookup(QueueTable, args[0])) result = q->Head();
}
HANDLER(ds_queue_tail) {
  if (auto* q = Lookup(QueueTable, args[0])) result = q->Tail();
}

// ---- list ----

HANDLER(ds_list_add) {
  if (auto* l = Lookup(ListTable, args[0])) l->items.push_back(args[1]);
}
HANDLER(ds_list_insert) {
  if (auto* l = Lookup(ListTable, args[0])) l->Insert(Pos(args[1]), args[2]);
}
HANDLER(ds_list_replace) {
  if (auto* l = Lookup(ListTable, args[0])) l->Replace(Pos(args[1]), args[2]);
}
HANDLER(ds_list_delete) {
  if (auto* l = Lookup(ListTable, args[0])) l->Delete(Pos(args[1]));
}
HANDLER(ds_list_find_index) {
  if (auto* l = Lookup(ListTable, args[0])) result.SetReal(static_cast<double>(l->FindIndex(args[1])));
}
HANDLER(ds_list_find_value) {
  if (auto* l = Lookup(ListTable, args[0])) result = l->FindValue(Pos(args[1]));
}
HANDLER(ds_list_sort) {
  if (auto* l = Lookup(ListTable, args[0])) l->Sort(IsTrue(args[1].real));
}
HANDLER(ds_list_shuffle) {
  if (auto* l = Lookup(ListTable, args[0])) l->Shuffle();
}

// ---- map ----

HANDLER(ds_map_add) {
  if (auto* m = Lookup(MapTable, args[0])) m->Add(args[1], args[2]);
}
HANDLER(ds_map_replace) {
  if (auto* m = Lookup(MapTable, args[0])) m->Replace(args[1], args[2]);
}
HANDLER(ds_map_delete) {
  if (auto* m = Lookup(MapTable, args[0])) m->Delete(args[1]);
}
HANDLER(ds_map_exists) {
  if (auto* m = Lookup(MapTable, args[0])) result.SetReal(BoolReal(m->FindEqual(args[1]) >= 0));
}
HANDLER(ds_map_find_value) {
  if (auto* m = Lookup(MapTable, args[0])) result = m->FindValue(args[1]);
}
HANDLER(ds_map_find_previous) {
  if (auto* m = Lookup(MapTable, args[0])) result = m->FindPrevious(args[1]);
}
HANDLER(ds_map_find_next) {
  if (auto* m = Lookup(MapTable, args[0])) result = m->FindNext(args[1]);
}
HANDLER(ds_map_find_first) {
  if (auto* m = Lookup(MapTable, args[0]); m && m->Count() > 0) result = m->Key(0);
}
HANDLER(ds_map_find_last) {
  if (auto* m = Lookup(MapTable, args[0]); m && m->Count() > 0) result = m->Key(m->Count() - 1);
}

// ---- priority queue ----

HANDLER(ds_priority_add) {
  if (auto* p = Lookup(PriorityTable, args[0])) p->Add(args[1], args[2]);
}
HANDLER(ds_priority_change_priority) {
  auto* p = Lookup(PriorityTable, args[0]);
  if (p == nullptr) return;
  int64_t i = p->FindValue(args[1]);
  if (i >= 0) p->priorities[static_cast<size_t>(i)] = args[2];
}
HANDLER(ds_priority_find_priority) {
  auto* p = Lookup(PriorityTable, args[0]);
  if (p == nullptr) return;
  int64_t i = p->FindValue(args[1]);
  if (i >= 0) result = p->priorities[static_cast<size_t>(i)];
}
HANDLER(ds_priority_delete_value) {
  if (auto* p = Lookup(PriorityTable, args[0])) p->RemoveAt(p->FindValue(args[1]));
}

template <bool kMin, bool kRemove>
HANDLER(PriorityExtreme) {
  auto* p = Lookup(PriorityTable, args[0]);
  if (p == nullptr) return;
  int64_t i = kMin ? p->MinIndex() : p->MaxIndex();
  if (i < 0) return;
  result = p->values[static_cast<size_t>(i)];
  if (kRemove) p->RemoveAt(i);
}

// ---- grid ----

// Sizes the game asks for; a negative or oversized grid is refused.
bool GridSize(const RValue& w, const RValue& h, int64_t& wi, int64_t& hi) {
  wi = RoundToInt64(w.real);
  hi = RoundToInt64(h.real);
  if (CDS_Grid::SizeValid(wi, hi)) return true;
  GameError("Grid size out of range.");
  return false;
}

HANDLER(ds_grid_create) {
  int64_t w = 0, h = 0;
  if (!GridSize(args[0], args[1], w, h)) {
    result.SetReal(-1);
    return;
  }
  int64_t id = GridTable.Create();
  GridTable.Find(static_cast<double>(id))->Create(w, h);
  result.SetReal(static_cast<double>(id));
}
HANDLER(ds_grid_copy) {
  CDS_Grid* dst = GridTable.Find(args[0].real);
  CDS_Grid* src = GridTable.Find(args[1].real);
  if (dst == nullptr || src == nullptr) {
    GameError(kNoDataStructure);
    return;
  }
  if (dst != src) *dst = *src;
}
HANDLER(ds_grid_resize) {
  auto* g = Lookup(GridTable, args[0]);
  int64_t w = 0, h = 0;
  if (g && GridSize(args[1], args[2], w, h)) g->Resize(w, h);
}
HANDLER(ds_grid_width) {
  if (auto* g = Lookup(GridTable, args[0])) result.SetReal(static_cast<double>(g->width));
}
HANDLER(ds_grid_height) {
  if (auto* g = Lookup(GridTable, args[0])) result.SetReal(static_cast<double>(g->height));
}
HANDLER(ds_grid_clear) {
  if (auto* g = Lookup(GridTable, args[0])) g->Fill(args[1]);
}

template <CellMode mode>
HANDLER(GridCell) {
  auto* g = Lookup(GridTable, args[0]);
  int64_t x = Pos(args[1]), y = Pos(args[2]);
  if (g && g->Inside(x, y)) ApplyCell(g->At(x, y), args[3], mode);
}

CellRange RegionArgs(const CDS_Grid& g, const RValue* a) {
  return g.Region(Pos(a[0]), Pos(a[1]), Pos(a[2]), Pos(a[3]));
}

template <CellMode mode>
HANDLER(GridRegion) {
  if (auto* g = Lookup(GridTable, args[0])) g->ApplyRegion(RegionArgs(*g, args + 1), args[5], mode);
}

template <CellMode mode>
HANDLER(GridDisk) {
  if (auto* g = Lookup(GridTable, args[0])) g->ApplyDisk(args[1].real, args[2].real, args[3].real, args[4], mode);
}

template <CellMode mode>
HANDLER(GridGridRegion) {
  CDS_Grid* dst = GridTable.Find(args[0].real);
  CDS_Grid* src = GridTable.Find(args[1].real);
  if (dst == nullptr || src == nullptr) {
    GameError(kNoDataStructure);
    return;
  }
  dst->CopyRegion(*src, Pos(args[2]), Pos(args[3]), Pos(args[4]), Pos(args[5]), Pos(args[6]), Pos(args[7]),
                  mode);
}

HANDLER(ds_grid_get) {
  auto* g = Lookup(GridTable, args[0]);
  int64_t x = Pos(args[1]), y = Pos(args[2]);
  if (g && g->Inside(x, y)) result = g->At(x, y);
}

enum class Stat { Sum, Min, Max, Mean };

double StatOf(const CDS_Grid::Stats& st, Stat which) {
  switch (which) {
    case Stat::Sum: return st.sum;
    case Stat::Min: return st.min;
    case Stat::Max: return st.max;
    default: return st.Mean();
  }
}

template <Stat which>
HANDLER(GridStat) {
  if (auto* g = Lookup(GridTable, args[0])) result.SetReal(StatOf(g->RegionStats(RegionArgs(*g, args + 1)), which));
}

template <Stat which>
HANDLER(GridDiskStat) {
  if (auto* g = Lookup(GridTable, args[0])) {
    CDS_Grid::Stats st = g->DiskStats(args[1].real, args[2].real, args[3].real);
    result.SetReal(StatOf(st, which));
  }
}

enum class Found { Exists, X, Y };

void SetFound(RValue& result, bool found, int64_t x, int64_t y, Found what) {
  if (what == Found::Exists) result.SetReal(BoolReal(found));
  else if (found) result.SetReal(static_cast<double>(what == Found::X ? x : y));
}

template <Found what>
HANDLER(GridValue) {
  auto* g = Lookup(GridTable, args[0]);
  if (g == nullptr) return;
  int64_t x = 0, y = 0;
  bool found = g->FindInRegion(RegionArgs(*g, args + 1), args[5], x, y);
  SetFound(result, found, x, y, what);
}

template <Found what>
HANDLER(GridValueDisk) {
  auto* g = Lookup(GridTable, args[0]);
  if (g == nullptr) return;
  int64_t x = 0, y = 0;
  bool found = g->FindInDisk(args[1].real, args[2].real, args[3].real, args[4], x, y);
  SetFound(result, found, x, y, what);
}

HANDLER(ds_grid_shuffle) {
  if (auto* g = Lookup(GridTable, args[0])) g->Shuffle();
}
HANDLER(ds_grid_write) {
  if (auto* g = Lookup(GridTable, args[0])) result.SetString(RString(g->Write()));
}
HANDLER(ds_grid_read) {
  if (auto* g = Lookup(GridTable, args[0])) g->Read(args[1].str.view());
}

#undef HANDLER

#define KIND_ENTRIES(prefix, T, table)                                                     \
  {"ds_" prefix "_create", Create<T, table>}, {"ds_" prefix "_destroy", Destroy<T, table>}, \
      {"ds_" prefix "_clear", Clear<T, table>}, {"ds_" prefix "_copy", Copy<T, table>},     \
      {"ds_" prefix "_size", Size<T, table>}, {"ds_" prefix "_empty", Empty<T, table>},     \
      {"ds_" prefix "_write", Write<T, table>}, {"ds_" prefix "_read", Read<T, table>}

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
    {"ds_list_find_value", ds_list_find_value},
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
    {"ds_grid_copy", ds_grid_copy},
    {"ds_grid_resize", ds_grid_resize},
    {"ds_grid_width", ds_grid_width},
    {"ds_grid_height", ds_grid_height},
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
    {"ds_grid_get", ds_grid_get},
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
  RegisterFunctions(kDataStructureFunctions,
                    static_cast<int>(sizeof kDataStructureFunctions / sizeof kDataStructureFunctions[0]));
}

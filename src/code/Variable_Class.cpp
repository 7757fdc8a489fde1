/*
 * Implements element access and lookup for CVariableList. Element 0 lives in value, and every
 * other flat index f lives in rows[f / 32000][f % 32000].
 */
#include "code/Variable_Class.h"

#include "code/Code_Memory.h"

#include "gamefile/Option_Main.h"

bool VariableElementGet(const RVariable* v, int flat, RValue& out) {
  // Only indices above 0 are read from rows here; Get reads element 0 from value. A missing
  // variable, or an element past the end of its row, falls through to the setting.
  if (v && flat > 0) {
    size_t r = static_cast<size_t>(flat / kArrayDimension), c = static_cast<size_t>(flat % kArrayDimension);
    if (r < v->rows.size() && c < v->rows[r].size()) {
      out = v->rows[r][c];
      return true;
    }
  }
  if (Settings.UninitializedZero) {
    out = RValue();
    return true;
  }
  return false;
}

const RVariable* CVariableList::FindIndexed(int id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &items_[it->second];
}

void CVariableList::Set(int id, int flat, const RValue& value) {
  if (flat < 0) return;
  RVariable* v = Find(id);
  if (!v) {
    // The new entry is the last one, so items_.back() is it even when Push has just built the hash
    // index.
    Push(RVariable{id, RValue(), {}});
    v = &items_.back();
  }
  if (flat == 0) {
    v->value = value;
    return;
  }
  VariableElementSet(*v, flat, value);
}

void VariableElementSet(RVariable& var, int flat, const RValue& value) {
  RVariable* v = &var;
  // For flat 64001, r is 2 and c is 1: rows grows to 3 and row 2 grows to 2 elements, and the
  // cells skipped over get real 0.
  size_t r = static_cast<size_t>(flat / kArrayDimension), c = static_cast<size_t>(flat % kArrayDimension);
  if (v->rows.size() < r + 1) {
    MemoryReserveGrowth(v->rows, r + 1 - v->rows.size(), "an array");
    v->rows.resize(r + 1);
  }
  if (v->rows[r].size() < c + 1) {
    MemoryReserveGrowth(v->rows[r], c + 1 - v->rows[r].size(), "an array");
    v->rows[r].resize(c + 1);
  }
  v->rows[r][c] = value;
}

void CVariableList::Ensure(int id) {
  if (!Find(id)) Push(RVariable{id, RValue(), {}});
}

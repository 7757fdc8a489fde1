// A table of variables: the globals, one per instance, and the locals of a
// run. A variable's plain value is also element 0 of its array.
#pragma once

#include <cstdint>
#include <vector>

#include "code/Code_Value.h"

// Arrays: a[i, j] has the flat index i * 32000 + j.
constexpr int kArrayDimension = 32000;

struct RVariable {
  int32_t id = 0;
  RValue value;                           // flat index 0
  std::vector<std::vector<RValue>> rows;  // row f / 32000, column f % 32000
};

class CVariableList {
 public:
  // Finds element f of variable id. With the uninitialised-as-zero setting a
  // missing one reads real 0 and counts as found.
  bool Get(int id, int flat, RValue& out) const;
  // Stores element f, adding the variable and growing its array as needed.
  // A negative flat index changes nothing.
  void Set(int id, int flat, const RValue& value);
  // Adds the variable with real 0 if it is missing.
  void Ensure(int id);
  bool Has(int id) const { return Find(id) != nullptr; }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<RVariable>& Items() const { return items_; }

 private:
  const RVariable* Find(int id) const;
  RVariable* Find(int id);
  std::vector<RVariable> items_;
};

// A table of variables: the globals, one per instance, and the locals of a
// run. A variable's plain value is also element 0 of its array.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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
  bool Get(int id, int flat, RValue& out) const {
    const RVariable* v = Find(id);
    if (v && flat == 0) {
      out = v->value;
      return true;
    }
    return GetElement(v, flat, out);
  }
  // Stores element f, adding the variable and growing its array as needed.
  // A negative flat index changes nothing.
  void Set(int id, int flat, const RValue& value);
  // Adds the variable with real 0 if it is missing.
  void Ensure(int id);
  bool Has(int id) const { return Find(id) != nullptr; }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<RVariable>& Items() const { return items_; }
  std::vector<RVariable>& Items() { return items_; }

 private:
  // Newest first: recently added variables are the ones most often used.
  const RVariable* Find(int id) const {
    for (size_t i = items_.size(); i-- > 0;)
      if (items_[i].id == id) return &items_[i];
    return nullptr;
  }
  RVariable* Find(int id) { return const_cast<RVariable*>(static_cast<const CVariableList*>(this)->Find(id)); }
  // The rest of Get: array elements and missing variables.
  bool GetElement(const RVariable* v, int flat, RValue& out) const;
  std::vector<RVariable> items_;
};

// ---- stored form (saved games) ------------------------------------------
// Written to and read from the game's byte stream: integers are 32-bit,
// reals 8 bytes, strings 32-bit length and bytes. Reading past the end is
// the stream's error and leaves the table as it was.

constexpr int32_t kVariableListVersion = 440;

template <class Stream>
void WriteValue(Stream& s, const RValue& v) {
  s.WriteInteger(v.kind);
  s.WriteReal(v.real);
  s.WriteString(v.str.str());
}

template <class Stream>
RValue ReadValue(Stream& s) {
  RValue v;
  v.kind = s.ReadInteger() == RValue::kString ? RValue::kString : RValue::kReal;
  v.real = s.ReadReal();
  v.str = RString(s.ReadString());
  return v;
}

template <class Stream>
void WriteVariableList(Stream& s, const CVariableList& table) {
  s.WriteInteger(kVariableListVersion);
  s.WriteInteger(table.Count());
  for (const RVariable& v : table.Items()) {
    s.WriteInteger(v.id);
    WriteValue(s, v.value);
    s.WriteInteger(static_cast<int32_t>(v.rows.size()));
    for (const auto& row : v.rows) {
      s.WriteInteger(static_cast<int32_t>(row.size()));
      for (const RValue& e : row) WriteValue(s, e);
    }
  }
}

// Reads into a new table first; a version other than 440 gives an empty
// table. Counts come from outside data, so nothing is reserved from them:
// every element read is backed by bytes of the stream.
template <class Stream>
void ReadVariableList(Stream& s, CVariableList& table) {
  CVariableList read;
  if (s.ReadInteger() == kVariableListVersion) {
    const int32_t count = s.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
      RVariable v;
      v.id = s.ReadInteger();
      v.value = ReadValue(s);
      const int32_t rows = s.ReadInteger();
      for (int32_t r = 0; r < rows; ++r) {
        v.rows.emplace_back();
        const int32_t length = s.ReadInteger();
        for (int32_t c = 0; c < length; ++c) v.rows.back().push_back(ReadValue(s));
      }
      read.Items().push_back(std::move(v));
    }
  }
  table = std::move(read);
}

// A table of variables: the globals, one per instance, and the locals of a
// run. A variable's plain value is also element 0 of its array.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "code/Code_Value.h"

// Arrays: a[i, j] has the flat index i * 32000 + j.
constexpr int kArrayDimension = 32000;

struct RVariable {
  int32_t id = 0;
  RValue value;                           // flat index 0
  std::vector<std::vector<RValue>> rows;  // row f / 32000, column f % 32000
};

// Element f of one variable (null: missing): what CVariableList::Get gives
// for it. The executor's local slots use these directly.
bool VariableElementGet(const RVariable* v, int flat, RValue& out);
// Stores element f > 0, growing the variable's rows as needed.
void VariableElementSet(RVariable& v, int flat, const RValue& value);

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
  // The variable, looked up first at position `hint` (a caller's cache of
  // where it was last found), which is updated when the search finds it
  // elsewhere. Null when missing.
  const RVariable* FindHinted(int id, uint32_t& hint) const {
    if (hint < items_.size() && items_[hint].id == id && !duplicates_) return &items_[hint];
    const RVariable* v = Find(id);
    if (v) hint = static_cast<uint32_t>(v - items_.data());
    return v;
  }
  RVariable* FindHinted(int id, uint32_t& hint) {
    return const_cast<RVariable*>(static_cast<const CVariableList*>(this)->FindHinted(id, hint));
  }
  void Clear() {
    items_.clear();
    index_.clear();
    duplicates_ = false;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<RVariable>& Items() const { return items_; }
  // Adds a variable as read from a stored table (a later one of the same id
  // is the one found).
  void Append(RVariable v) {
    if (Find(v.id)) duplicates_ = true;
    Push(std::move(v));
  }

 private:
  // Short lists (an instance's few variables) are searched newest first:
  // recently added variables are the ones most often used. Longer ones (a
  // game with thousands of globals) are searched by hash.
  static constexpr size_t kIndexFrom = 32;
  const RVariable* Find(int id) const {
    if (!index_.empty()) [[unlikely]]  // filled once the list is longer than kIndexFrom
      return FindIndexed(id);
    for (size_t i = items_.size(); i-- > 0;)
      if (items_[i].id == id) return &items_[i];
    return nullptr;
  }
  const RVariable* FindIndexed(int id) const;  // out of line: the short search stays small
  void Push(RVariable v) {
    items_.push_back(std::move(v));
    if (items_.size() <= kIndexFrom) return;
    if (index_.empty()) {
      for (size_t i = 0; i < items_.size(); ++i) index_[items_[i].id] = i;
    } else {
      index_[items_.back().id] = items_.size() - 1;
    }
  }
  RVariable* Find(int id) { return const_cast<RVariable*>(static_cast<const CVariableList*>(this)->Find(id)); }
  // The rest of Get: array elements and missing variables.
  bool GetElement(const RVariable* v, int flat, RValue& out) const { return VariableElementGet(v, flat, out); }
  std::vector<RVariable> items_;
  std::unordered_map<int, size_t> index_;  // id -> position, past kIndexFrom
  // A stored table may hold an id twice (the later one counts); then a
  // position found earlier may name the wrong one.
  bool duplicates_ = false;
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
      read.Append(std::move(v));
    }
  }
  table = std::move(read);
}

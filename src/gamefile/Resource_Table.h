// One table per resource kind: the resources and their names side by side.
// A deleted or never-stored resource is an empty slot; indices never move
// and are never reused.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

template <class T>
class ResourceTable {
 public:
  // kind names new resources: "__new" + kind + index ("__newsprite3").
  explicit ResourceTable(const char* kind) : kind_(kind) {}

  int Count() const { return int(items_.size()); }
  bool Exists(int index) const {
    return index >= 0 && index < Count() && items_[size_t(index)] != nullptr;
  }
  T* Get(int index) const { return Exists(index) ? items_[size_t(index)].get() : nullptr; }
  // The resource's name, "<undefined>" for a missing one.
  const std::string& Name(int index) const {
    static const std::string kUndefined = "<undefined>";
    return Exists(index) ? names_[size_t(index)] : kUndefined;
  }
  // Exact, case-sensitive; the lowest index wins; -1 when none.
  int Find(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
      if (items_[size_t(i)] && names_[size_t(i)] == name) return i;
    return -1;
  }

  // Appends an entry (null for an empty slot) and returns its index.
  int Add(std::unique_ptr<T> item, std::string name) {
    if (!item) name.clear();
    items_.push_back(std::move(item));
    names_.push_back(std::move(name));
    return Count() - 1;
  }
  // Appends a resource made while the game runs, named "__new" + kind + index.
  int AddNew(std::unique_ptr<T> item) {
    int index = Count();
    return Add(std::move(item), "__new" + std::string(kind_) + std::to_string(index));
  }
  // Puts a resource into an existing slot (empty or not), keeping indices.
  void Set(int index, std::unique_ptr<T> item, std::string name) {
    if (index < 0 || index >= Count()) return;
    if (!item) name.clear();
    items_[size_t(index)] = std::move(item);
    names_[size_t(index)] = std::move(name);
  }
  // Fills an empty slot (a deleted resource) with one made while the game
  // runs, named as AddNew names it; false for an index outside the table or
  // a slot that holds a resource.
  bool Fill(int index, std::unique_ptr<T> item) {
    if (index < 0 || index >= Count() || items_[size_t(index)] || !item) return false;
    items_[size_t(index)] = std::move(item);
    names_[size_t(index)] = "__new" + std::string(kind_) + std::to_string(index);
    return true;
  }
  void Delete(int index) {
    if (!Exists(index)) return;
    items_[size_t(index)].reset();
    names_[size_t(index)].clear();
  }
  void Clear() {
    items_.clear();
    names_.clear();
  }
  const char* Kind() const { return kind_; }

 private:
  const char* kind_;
  std::vector<std::unique_ptr<T>> items_;
  std::vector<std::string> names_;
};

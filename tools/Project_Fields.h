// The field visitors of the project form: a record's Fields read from its
// manifest object (JsonFieldReader) or written into it (JsonFieldWriter),
// with external files named after the resource, and the resource tables as
// manifest lists.
#pragma once

#include <tuple>
#include <type_traits>

#include "Project_Core.h"
#include "Project_Events.h"
#include "Tool_Progress.h"
#include "code/Trigger_Class.h"
#include "gamefile/Pixel_Bytes.h"
#include "gamefile/Record_Fields.h"

// The file name a FileName gives for the resource `resource`.
std::string FolderOf(const FileName& f, const std::string& resource);

// Reads a record's fields from its manifest object.
class JsonFieldReader {
 public:
  // `j` is the record's object, `where` its path in the manifest.
  JsonFieldReader(ProjectReader& r, const json& j, std::string where) : r_(r), cur_(&j), at_(std::move(where)) {}

  // Visits fn(*this) with the record's fields, then its defaults and checks.
  template <class F>
  void Record(F&& fn) {
    // The outer record's pending defaults and checks are set aside so that after_ holds only this
    // record's work. Element calls Record for each list element, and without the swap an element's
    // deferred work would run with the outer record's, at the wrong time.
    std::vector<std::function<void()>> saved;
    saved.swap(after_);
    fn(*this);
    // Deferred defaults and Require checks run only after every field of the record has been
    // visited. A default or check that looks at another field therefore sees the value read from
    // the manifest, whatever order Fields visits them in.
    for (auto& f : after_) f();
    // Restores the outer record's pending work; this record's work has already run and is dropped
    // with the swap.
    after_.swap(saved);
  }

  // The reader ignores the version; every field is read the same way.
  void Version(int32_t) {}
  template <class F>
  void Require(const char* key, F&& check) {
    // With no key the problem is reported at the record's own path, not at a field of it.
    std::string at = key ? Join(key) : at_;
    // The check is copied into the deferred list and runs from Record once all fields are read, so
    // it may test values that Fields visits after this call.
    after_.push_back([this, check, at] {
      // An empty message means the check passed. Any other text is reported as a problem, and
      // reading goes on.
      std::string message = check();
      if (!message.empty()) r_.Problem(at, message);
    });
  }
  template <class D>
  void Int(const char* key, int32_t& x, const D& def) {
    // No key means this value is the next item of the list set up by Tuple. Item advances
    // tupleIndex_, so the values are taken in the order Fields visits them.
    if (!key) {
      const json& q = Item();
      // tupleItemMessage_ is the text Tuple chose: "expected integers" for a keyed tuple,
      // otherwise the caller's message.
      if (!q.is_number_integer()) r_.Fail(tupleAt_, tupleItemMessage_);
      x = q.get<int32_t>();
      return;
    }
    // A missing key leaves the default. A plain value is assigned at once; a callable is deferred
    // to the end of the record by Default.
    if (!r_.Field(*cur_, key, at_)) return Default(x, def);
    // The field is known to be present here, so the 0 fallback given to ProjectReader::Int is not
    // the normal result.
    x = r_.Int(*cur_, key, at_, 0);
  }
  // A double field is held as an integer in the manifest. ProjectReader::Int reads it and the
  // result is widened, mirroring the writer's int32_t cast.
  template <class D>
  void Int(const char* key, double& x, const D& def) {
    if (!r_.Field(*cur_, key, at_)) return Default(x, def);
    x = r_.Int(*cur_, key, at_, 0);
  }
  // An integer, or "#RRGGBB" (stored 0x00BBGGRR: red is 255).
  template <class D>
  void Colour(const char* key, int32_t& x, const D& def) {
    const json* v = r_.Field(*cur_, key, at_);
    // A string goes to ReadColour as "#RRGGBB" and is stored with red in the low byte. For
    // example, "#0000FF" becomes 0x00FF0000.
    if (v && v->is_string()) return ReadColour(*v, Join(key), x);
    // Anything else goes through Int, a missing key included, which then applies the default.
    Int(key, x, def);
  }
  template <class D>
  void Real(const char* key, double& x, const D& def) {
    if (!key) {
      const json& q = Item();
      // Unlike Int, a tuple item here may be any JSON number, integer or not.
      if (!q.is_number()) r_.Fail(tupleAt_, tupleItemMessage_);
      x = q.get<double>();
      return;
    }
    if (!r_.Field(*cur_, key, at_)) return Default(x, def);
    x = r_.Real(*cur_, key, at_, 0);
  }
  template <class D>
  void Bool(const char* key, bool& x, const D& def) {
    if (!r_.Field(*cur_, key, at_)) return Default(x, def);
    x = r_.Bool(*cur_, key, at_, false);
  }
  template <class D>
  void Str(const char* key, std::string& x, const D& def) {
    if (!key) {
      const json& q = Item();
      // A non-string item is reported with the message Tuple chose for this list.
      if (!q.is_string()) r_.Fail(tupleAt_, tupleItemMessage_);
      // A text out of range is reported at the record that holds the list.
      x = Utf8ToText(q.get<std::string>(), ownerAt_);
      return;
    }
    // A missing key takes the default, which may be deferred if it is a callable.
    if (!r_.Field(*cur_, key, at_)) return Default(x, def);
    x = r_.Str(*cur_, key, at_);
  }
  // Without a default, a missing key gives the empty string.
  void Str(const char* key, std::string& x) { Str(key, x, std::string()); }
  template <class T>
  void Ref(const char* key, int32_t& x, int32_t def, const ResourceTable<T>& table) {
    // Reading the reference, its default and its lookup in the table are all left to
    // ProjectReader::Ref.
    r_.Ref(*cur_, key, at_, def, table, x);
  }
  template <class T, class F, class D = int>
  void List(const char* key, std::vector<T>& items, Count, F&& fn, const D& def = 0) {
    // A missing list applies only a callable default, and that one is deferred. A plain default,
    // such as the template's 0, is ignored, and items keeps what it held.
    if (!r_.Field(*cur_, key, at_)) {
      if constexpr (std::is_invocable_v<D>) Default(items, def);
      return;
    }
    const json& list = r_.Array(*cur_, key, at_);
    // Clearing and then resizing makes every element start default-constructed, and the count
    // follows the manifest. For example, a list of 3 items gives exactly 3 elements, whatever
    // items held before.
    items.clear();
    items.resize(list.size());
    // Each element is read as a record of its own, at its own path from At, with its own defaults
    // and checks.
    for (size_t i = 0; i < list.size(); ++i) Element(list[i], At(Join(key), i), [&] { fn(*this, items[i]); });
  }
  template <class T, size_t N, class F>
  void Slots(const char* key, std::array<T, N>& items, int32_t* stored, const char* tooMany, F&& fn) {
    const json& list = r_.Array(*cur_, key, at_);
    // More items than the N slots are reported with the caller's tooMany text.
    if (list.size() > N) r_.Fail(Join(key), tooMany);
    // Records how many slots the manifest gave, for example 3 of an array of 8. The writer writes
    // back only that many.
    if (stored) *stored = int32_t(list.size());
    // Slots past the list's length are not visited and keep whatever they held.
    for (size_t i = 0; i < list.size(); ++i) Element(list[i], At(Join(key), i), [&] { fn(*this, items[i]); });
  }
  void Ints(const char* key, std::vector<int32_t>& items, Count);
  template <size_t N>
  void Ints(const char* key, std::array<int32_t, N>& items, const char* tooMany, int32_t def) {
    const json& list = r_.Array(*cur_, key, at_);
    if (list.size() > N) r_.Fail(Join(key), tooMany);
    // Filling first gives every slot past the list the default. For example, N = 4, def = -1 and
    // the list [5, 6] give {5, 6, -1, -1}.
    items.fill(def);
    for (size_t i = 0; i < list.size(); ++i) {
      // Each item must be a JSON integer; the problem is reported at the list, not at the item.
      if (!list[i].is_number_integer()) r_.Fail(Join(key), "expected integers");
      items[i] = list[i].get<int32_t>();
    }
  }
  void Strs(const char* key, std::vector<std::string>& items, Count);
  // Keyed: a missing or empty list keeps the defaults. As a list element:
  // anything but exactly the values is `message`.
  template <class F>
  void Tuple(const char* key, const char* message, F&& fn) {
    // Running fn once against TupleCounter only counts the plain values the tuple holds, without
    // touching any field. For example, Int, Int, Real gives 3.
    TupleCounter counter;
    fn(counter);
    // Without a key, the tuple is the current value itself, as when it is a list element.
    const json* list = cur_;
    std::string at = at_;
    if (key) {
      at = Join(key);
      list = &r_.Array(*cur_, key, at_);
      // An empty keyed list returns before fn, so every field of the tuple keeps its value.
      if (list->empty()) return;
      if (list->size() != counter.n) r_.Fail(at, "expected " + std::to_string(counter.n) + " integers");
      // With a key, a wrongly typed item is reported as "expected integers", not with the caller's
      // message.
      message = "expected integers";
    } else if (!list->is_array() || list->size() != counter.n) {
      r_.Fail(at, message);
    }
    // The tuple state is saved and restored so that a tuple read inside another tuple's fn leaves
    // the outer one's position intact.
    auto saved = std::make_tuple(tuple_, tupleIndex_, tupleAt_, tupleItemMessage_);
    tuple_ = list;
    tupleIndex_ = 0;
    tupleAt_ = at;
    tupleItemMessage_ = message;
    // Each Int, Real or Str with a null key now takes the next item through Item.
    fn(*this);
    std::tie(tuple_, tupleIndex_, tupleAt_, tupleItemMessage_) = saved;
  }
  template <class E, class T, class F>
  void EventLists(const char* lastKey, const char* key, std::vector<std::map<int32_t, E>>& lists,
                  int32_t types, const ResourceTable<T>& named, int32_t namedType, F&& fn);
  template <class F>
  void When(bool, F&& fn) {
    // The reader ignores the condition and always visits the fields inside.
    fn(*this);
  }
  template <class F>
  void Present(const char* key, bool& flag, F&& fn) {
    // The flag is set only by whether Field finds the key. The nested fields are read only when it
    // does.
    flag = r_.Field(*cur_, key, at_) != nullptr;
    if (flag) fn(*this);
  }
  void Block(const char* key, std::vector<uint8_t>& bytes, const FileName& name) {
    // An optional file whose key is missing leaves bytes as they were. Otherwise FileBytes reads
    // the named file.
    if (name.optional && !r_.Field(*cur_, key, at_)) return;
    bytes = r_.FileBytes(*cur_, key, at_);
  }
  void Optional(const char* key, std::vector<uint8_t>& bytes, bool cond, const FileName&) {
    // The data is read whenever the key is present, even when cond is false.
    bool given = Given(key);
    if (given) bytes = r_.FileBytes(*cur_, key, at_);
    // cond says a file is stored, so its key is required.
    if (cond && !given) r_.Problem(Join(key), "a stored file needs its data file");
    // Without cond, the bytes are cleared even if the manifest named a file; the writer writes no
    // key in that case.
    if (!cond) bytes.clear();
  }
  bool Given(const char* key) { return r_.Field(*cur_, key, at_) != nullptr; }
  void Text(const char* key, std::string& text, const FileName& name, TextStore = TextStore::String) {
    // TextStore does not change how the reader reads the text.
    if (name.optional && !r_.Field(*cur_, key, at_)) return;
    text = r_.FileText(*cur_, key, at_);
  }
  void Image(const char* key, std::optional<std::vector<uint8_t>>& bmp, const FileName&) {
    // A missing key leaves bmp as it was.
    if (r_.Field(*cur_, key, at_)) bmp = r_.FileBytes(*cur_, key, at_);
  }
  void Size(const char* wkey, int32_t& w, const char* hkey, int32_t& h, bool fromPicture = false) {
    // With fromPicture set, w and h are not assigned here. The keys are only looked up, and the
    // picture read elsewhere gives the size.
    if (fromPicture) {
      // Written by unpack for the reader's eye; the picture decides.
      r_.Field(*cur_, wkey, at_);
      r_.Field(*cur_, hkey, at_);
      return;
    }
    Int(wkey, w, 0);
    Int(hkey, h, 0);
  }
  // A picture file: its size is the picture's.
  void Pixels(const char* key, int32_t& w, int32_t& h, int bytes, std::vector<uint8_t>& pixels, bool,
              const FileName&);
  void Bits(const char* key, int32_t& w, int32_t& h, CMaskBits& bits, const FileName&);
  // A PNG file name, or {width, height} for a picture without pixels.
  template <class R>
  void Bitmap(const char* key, R& b, const FileName&) {
    // Without a key, the current value itself is the bitmap, as for a list element.
    if (!key) return ReadBitmap(*cur_, at_, b.width, b.height, b.pixels.Own());
    if (const json* j = r_.Field(*cur_, key, at_)) ReadBitmap(*j, Join(key), b.width, b.height, b.pixels.Own());
  }
  // "codeFile": the file's text; any other key: inline text, when the
  // record holds nothing else (but appliesTo).
  bool Named(const char* key, std::string& text) {
    if (!r_.Field(*cur_, key, at_)) return false;
    // The key's value is taken as inline text.
    text = r_.Str(*cur_, key, at_);
    return true;
  }
  bool Shorthand(const char* key, std::string& text) {
    if (!r_.Field(*cur_, key, at_)) return false;
    const std::string k = key;
    // "codeFile" names a file of the project; its text is read through FileText.
    if (k == "codeFile") {
      text = r_.FileText(*cur_, key, at_);
      return true;
    }
    // Any key but this one and "appliesTo" makes the object a full record, so the shorthand is
    // refused. For example, {"text": …, "appliesTo": 0} is taken, and {"text": …, "kind": 7} is
    // not.
    for (const auto& item : cur_->items())
      if (item.key() != k && item.key() != "appliesTo") return false;
    text = r_.Str(*cur_, key, at_);
    return true;
  }
  template <class R>
  void Finish(R&) {}

 private:
  // Counts the plain values of a tuple.
  struct TupleCounter {
    // The number of plain values seen, compared by Tuple with the list's size.
    size_t n = 0;
    template <class X, class D>
    void Int(const char*, X&, const D&) { ++n; }
    template <class X, class D>
    void Real(const char*, X&, const D&) { ++n; }
    template <class X>
    void Str(const char*, X&) { ++n; }
  };

  // An empty path gives the key alone. Otherwise the key follows a dot; for example, path "a" and
  // key "b" give "a.b".
  std::string Join(const char* key) const { return at_.empty() ? key : at_ + "." + key; }
  template <class X, class D>
  void Default(X& x, const D& def) {
    // A callable default is deferred to the end of the record. It captures x by reference, which
    // is valid because Record runs it before returning, while the record is still alive.
    if constexpr (std::is_invocable_v<D>)
      after_.push_back([&x, def] { x = def(); });
    else
      x = def;
  }
  // Tuple has checked that the list holds exactly as many items as the tuple has values, so each
  // call takes the next item in order.
  const json& Item() { return (*tuple_)[tupleIndex_++]; }
  // One element of a list: its fields, then its defaults and checks.
  template <class F>
  void Element(const json& j, std::string where, F&& fn) {
    const json* savedCur = cur_;
    // ownerAt_ becomes the enclosing path, where a text out of range inside the element is
    // reported.
    std::string savedOwner = std::move(ownerAt_);
    ownerAt_ = at_;
    std::string savedAt = std::move(at_);
    cur_ = &j;
    at_ = std::move(where);
    // Record gives the element its own deferred list, so its defaults and checks run before the
    // next element is read.
    Record([&](auto&) { fn(); });
    // The outer record's value, path and owner are restored in reverse, so nested elements unwind
    // correctly.
    cur_ = savedCur;
    at_ = std::move(savedAt);
    ownerAt_ = std::move(savedOwner);
  }
  void ReadBitmap(const json& j, const std::string& where, int32_t& w, int32_t& h, std::vector<uint8_t>& pixels);
  void ReadColour(const json& j, const std::string& where, int32_t& x);
  // An event's type, by number or name; -1 after a problem.
  int32_t EventType(const json& event, const std::string& at, int32_t types);
  // An event's number, by number or (for types whose numbers have names)
  // name; -1 after a problem.
  int32_t EventNumber(const json& event, const std::string& at, int32_t type);

  ProjectReader& r_;
  // The manifest value being read: the record itself, or a list element while Element runs.
  const json* cur_;
  // Path of cur_ in the manifest, used in every problem reported.
  std::string at_;
  std::string ownerAt_;  // the record holding the current list element
  // Defaults and checks waiting for the end of the current record.
  std::vector<std::function<void()>> after_;
  // The list a Tuple is reading, with tupleIndex_ as the next item to take; it is null outside a
  // tuple.
  const json* tuple_ = nullptr;
  size_t tupleIndex_ = 0;
  std::string tupleAt_;
  const char* tupleItemMessage_ = nullptr;
};

template <class E, class T, class F>
void JsonFieldReader::EventLists(const char* lastKey, const char* key, std::vector<std::map<int32_t, E>>& lists,
                                 int32_t types, const ResourceTable<T>& named, int32_t, F&& fn) {
  // Which numbers name a resource comes from the table of event names.
  const std::string range = "event types are 0 to " + std::to_string(types - 1);
  // The events list; each item gives a type, a number and the event's own fields.
  const json& events = r_.Array(*cur_, key, at_);
  // lastKey gives the highest event type; -1 when it is absent.
  int32_t last = r_.Int(*cur_, lastKey, at_, -1);
  for (size_t i = 0; i < events.size(); ++i) {
    std::string at = At(Join(key), i);
    // EventType returns -1 after reporting a problem.
    const int32_t type = EventType(events[i], at, types);
    // Read even when the event is refused: its own problems count too.
    E event;
    // The event's fields are read even when its type was refused, so their problems are reported
    // too.
    Element(events[i], at, [&] { fn(*this, event); });
    const json* number = r_.Field(events[i], "number", at);
    if (type < 0) continue;
    // last grows to the highest type seen. For example, lastKey 3 and an event of type 5 make it
    // 5.
    last = std::max(last, type);
    // Resizing makes lists[type] exist before it is indexed.
    if (lists.size() <= size_t(last)) lists.resize(size_t(last) + 1);
    const EventNumberNames names = NumberNamesOf(type);
    // A string number names an object or a trigger, for the types whose numbers name those.
    if (number && number->is_string() && (names == EventNumberNames::Object || names == EventNumberNames::Trigger)) {
      // A resource's name; every resource is known only at the end.
      auto other = std::make_shared<int32_t>(-1);
      if (names == EventNumberNames::Object)
        r_.Ref(events[i], "number", at, -1, named, *other);
      else
        r_.Ref(events[i], "number", at, -1, Triggers, *other);
      // Runs after the reference is resolved: late work runs in order.
      r_.late.push_back([&lists, other, event, type] {
        if (*other >= 0) lists[size_t(type)][*other] = event;
      });
      continue;
    }
    // EventNumber returns -1 after a problem, and such an event is not stored.
    const int32_t n = EventNumber(events[i], at, type);
    if (n >= 0) lists[size_t(type)][n] = std::move(event);
  }
  // A last past the range is reported and clamped. For example, types 12 and last 15 give a
  // problem and last 11.
  if (last >= types) r_.Problem(Join(lastKey), range), last = types - 1;
  // lists covers every type up to last even without events. For example, last 4 and no events give
  // 5 empty maps.
  if (last >= 0 && lists.size() <= size_t(last)) lists.resize(size_t(last) + 1);
}

// Writes a record's fields into its manifest object; external files are
// named after the resource.
class JsonFieldWriter {
 public:
  JsonFieldWriter(ProjectWriter& w, json& j, std::string resource) : w_(w), cur_(&j), name_(std::move(resource)) {}

  // The version is not written; the reader ignores it as well.
  void Version(int32_t) {}
  template <class F>
  void Require(const char*, F&&) {}
  template <class D>
  void Int(const char* key, int32_t x, const D&) {
    Put(key, x);
  }
  template <class D>
  void Int(const char* key, double x, const D&) {
    // Truncated to an integer, since the reader reads this double field with Int.
    Put(key, int32_t(x));
  }
  template <class D>
  void Colour(const char* key, int32_t x, const D&) {
    Put(key, x);
  }
  template <class D>
  void Real(const char* key, double x, const D&) {
    Put(key, x);
  }
  template <class D>
  void Bool(const char* key, bool x, const D&) {
    Put(key, x);
  }
  template <class D>
  void Str(const char* key, const std::string& x, const D&) {
    Put(key, U(x));
  }
  void Str(const char* key, const std::string& x) { Put(key, U(x)); }
  template <class T>
  void Ref(const char* key, int32_t x, int32_t, const ResourceTable<T>&) {
    Put(key, x);
  }
  template <class T, class F, class D = int>
  void List(const char* key, std::vector<T>& items, Count, F&& fn, const D& = 0) {
    json list = json::array();
    // Each item is written into a fresh value by Element, then appended.
    for (auto& item : items) list.push_back(Element([&] { fn(*this, item); }));
    (*cur_)[key] = std::move(list);
  }
  template <class T, size_t N, class F>
  void Slots(const char* key, std::array<T, N>& items, int32_t* stored, const char*, F&& fn) {
    json list = json::array();
    // Without stored, all N slots are written. Otherwise only the stored count is written, capped
    // at N; for example, stored 3 of N 8 writes 3.
    int32_t n = stored ? *stored : int32_t(N);
    for (int32_t i = 0; i < n && i < int32_t(N); ++i) list.push_back(Element([&] { fn(*this, items[size_t(i)]); }));
    (*cur_)[key] = std::move(list);
  }
  void Ints(const char* key, const std::vector<int32_t>& items, Count) { (*cur_)[key] = items; }
  template <size_t N>
  void Ints(const char* key, const std::array<int32_t, N>& items, const char*, int32_t) {
    (*cur_)[key] = items;
  }
  void Strs(const char* key, const std::vector<std::string>& items, Count) {
    json list = json::array();
    for (const auto& s : items) list.push_back(U(s));
    (*cur_)[key] = std::move(list);
  }
  template <class F>
  void Tuple(const char* key, const char*, F&& fn) {
    json* saved = tuple_;
    // Values put with a null key while fn runs are appended to this list, in visit order.
    json list = json::array();
    tuple_ = &list;
    fn(*this);
    tuple_ = saved;
    // The list then goes where a single value would: under key, into an outer tuple, or as the
    // element.
    Put(key, std::move(list));
  }
  template <class E, class T, class F>
  void EventLists(const char* lastKey, const char* key, std::vector<std::map<int32_t, E>>& lists, int32_t,
                  const ResourceTable<T>&, int32_t, F&& fn) {
    (*cur_)[lastKey] = int32_t(lists.size()) - 1;
    json events = json::array();
    for (size_t type = 0; type < lists.size(); ++type)
      for (auto& [number, event] : lists[type]) {
        // The type and number are written first; fn then adds the event's own fields to the same
        // object.
        json e{{"type", type}, {"number", number}};
        // A separate writer over e, sharing w_ and name_, so the event's files are named after the
        // same resource.
        JsonFieldWriter sub(w_, e, name_);
        fn(sub, event);
        events.push_back(std::move(e));
      }
    (*cur_)[key] = std::move(events);
  }
  template <class F>
  void When(bool, F&& fn) {
    // The writer ignores the condition and always writes the fields inside.
    fn(*this);
  }
  template <class F>
  void Present(const char* key, bool flag, F&& fn) {
    // When flag is false, the key is written as null.
    if (flag)
      fn(*this);
    else
      (*cur_)[key] = nullptr;
  }
  void Block(const char* key, const std::vector<uint8_t>& bytes, const FileName& f) {
    (*cur_)[key] = w_.Bytes(FolderOf(f, name_), FileStem(f), bytes, f.ext);
  }
  void Optional(const char* key, const std::vector<uint8_t>& bytes, bool cond, const FileName& f) {
    // Nothing is written without cond; the reader then clears the bytes.
    if (cond) Block(key, bytes, f);
  }
  // While writing, every field counts as given.
  bool Given(const char*) { return true; }
  void Text(const char* key, const std::string& text, const FileName& f, TextStore = TextStore::String) {
    (*cur_)[key] = w_.Text(FolderOf(f, name_), FileStem(f), text, f.ext);
  }
  void Image(const char* key, const std::optional<std::vector<uint8_t>>& bmp, const FileName& f) {
    // A missing picture is written as null.
    if (!bmp)
      (*cur_)[key] = nullptr;
    else
      (*cur_)[key] = w_.Bytes(FolderOf(f, name_), FileStem(f), *bmp, f.ext);
  }
  void Size(const char* wkey, int32_t w, const char* hkey, int32_t h, bool = false) {
    Put(wkey, w);
    Put(hkey, h);
  }
  void Pixels(const char* key, int32_t w, int32_t h, int bytes, const std::vector<uint8_t>& pixels, bool,
              const FileName& f);
  void Bits(const char* key, int32_t w, int32_t h, const CMaskBits& bits, const FileName& f);
  template <class R>
  void Bitmap(const char* key, const R& b, const FileName& f) {
    Put(key, BitmapJson(b.width, b.height, b.pixels, f));
  }
  // Shorthands are never written; the full record is always written.
  bool Shorthand(const char*, const std::string&) { return false; }
  bool Named(const char*, const std::string&) { return false; }
  template <class R>
  void Finish(R&) {}

 private:
  // The file's own name if it has one, else the resource's, then the suffix. For example, resource
  // "hero" with suffix "_mask" gives "hero_mask".
  std::string FileStem(const FileName& f) const { return (f.name.empty() ? name_ : f.name) + f.suffix; }
  // A keyed value, a tuple's next value or the element itself.
  void Put(const char* key, json value) {
    // With a key, the value is stored under it. Inside a Tuple, it is appended to the tuple.
    // Otherwise it replaces the current value, as for a list element of plain values.
    if (key)
      (*cur_)[key] = std::move(value);
    else if (tuple_)
      tuple_->push_back(std::move(value));
    else
      *cur_ = std::move(value);
  }
  template <class F>
  json Element(F&& fn) {
    json e;
    json* saved = cur_;
    json* savedTuple = tuple_;
    cur_ = &e;
    // tuple_ is cleared so that an element's unkeyed values fill the element, not an outer tuple.
    tuple_ = nullptr;
    fn();
    cur_ = saved;
    tuple_ = savedTuple;
    return e;
  }
  json BitmapJson(int32_t w, int32_t h, const CPixelBytes& pixels, const FileName& f);

  ProjectWriter& w_;
  json* cur_;
  std::string name_;
  // The list a Tuple is filling, or null outside a tuple.
  json* tuple_ = nullptr;
};

// Reads a record's fields from the manifest object j (at `where`).
template <class R>
void ReadFields(ProjectReader& r, const json& j, const std::string& where, R& record) {
  JsonFieldReader v(r, j, where);
  // Going through Record runs the deferred defaults and checks once all of the record's fields are
  // read.
  v.Record([&](auto& v) { record.Fields(v); });
}
// Adds a record's fields to the manifest object j; files are named after
// `resource`.
template <class R>
void WriteFields(ProjectWriter& w, json& j, const std::string& resource, const R& record) {
  JsonFieldWriter v(w, j, resource);
  // Fields is non-const because readers assign through it; the writer is handed the same member.
  const_cast<R&>(record).Fields(v);
}

// A resource table as a list: null for an empty slot, else {"name", fields...}.
template <class T, class F>
json TableJson(const ResourceTable<T>& table, F&& one) {
  json list = json::array();
  for (int i = 0; i < table.Count(); ++i) {
    const T* r = table.Get(i);
    // An empty slot is kept as null so later resources keep their indices.
    if (!r) {
      list.push_back(nullptr);
      continue;
    }
    // The name comes first; one adds the record's fields to the same object.
    json j{{"name", U(table.Name(i))}};
    one(j, *r, table.Name(i));
    list.push_back(std::move(j));
    // Progress counts slots, empty ones included.
    ReportProgress(table.Kind(), size_t(i) + 1, size_t(table.Count()));
  }
  return list;
}
template <class T>
json TableJson(ProjectWriter& w, const ResourceTable<T>& table) {
  return TableJson(table, [&](json& j, const T& r, const std::string& name) { WriteFields(w, j, name, r); });
}

// A plain list of records (not a resource table): each element's fields,
// with `nameOf` naming the files unpack writes for it.
template <class T, class N>
json ListJson(ProjectWriter& w, const std::vector<T>& list, N&& nameOf) {
  json out = json::array();
  for (const T& item : list) {
    json j;
    // nameOf gives the resource name that FileStem uses for this item's files.
    WriteFields(w, j, nameOf(item), item);
    out.push_back(std::move(j));
  }
  return out;
}
template <class T>
void ReadList(ProjectReader& r, const json& g, const char* key, std::vector<T>& list) {
  // The list is read at the top level of the manifest, so its path is empty.
  const json& items = r.Array(g, key, "");
  for (size_t i = 0; i < items.size(); ++i) {
    T item;
    // The item is appended after Try returns, whatever reading it reported.
    r.Try(items[i], [&] { ReadFields(r, items[i], At(key, i), item); });
    list.push_back(std::move(item));
  }
}

// Fills a resource table from the manifest's list `key`.
template <class T, class F>
void ReadTable(ProjectReader& r, const json& g, const char* key, ResourceTable<T>& table, F&& one) {
  const json& list = r.Array(g, key, "");
  for (size_t i = 0; i < list.size(); ++i) {
    std::string where = At(key, i);
    // A null item is an empty slot, added so the indices match the manifest.
    if (list[i].is_null()) {
      table.Add(nullptr, "");
      continue;
    }
    auto item = std::make_unique<T>();
    std::string name;
    r.Try(list[i], [&] {
      name = r.Str(list[i], "name", where);
      // An empty name is reported, but reading the record goes on.
      if (name.empty()) r.Problem(where + ".name", "a resource needs a name");
      one(*item, list[i], where);
    });
    // Kept after a problem, so the later records keep their indices.
    table.Add(std::move(item), name);
    // Progress is reported per slot, named by the manifest key.
    ReportProgress(key, i + 1, list.size());
  }
}
template <class T>
void ReadTable(ProjectReader& r, const json& g, const char* key, ResourceTable<T>& table) {
  // Reads each resource through its own Fields, with no extra per-kind work.
  ReadTable(r, g, key, table, [&](T& item, const json& j, const std::string& where) { ReadFields(r, j, where, item); });
}


// One description per record: each record lists its fields in stored order
// in a member `template <class V> void Fields(V& v)`, and the visitors below
// (and the project form's, in the tool) read or write them. A field is named
// by its key in the project form and carries its default there; the stored
// form ignores both.
//
// The operations every visitor offers:
//   Version(n)                 the stored version number; another fails the record
//   Int / Real / Bool / Str (key, field, default)
//                              a plain field; Int also takes whole numbers held in
//                              a double. A default may be a function: the project
//                              reader then computes it once the record is read.
//   Colour(key, field, default)
//                              a colour, stored as an integer 0x00BBGGRR; the project
//                              may give it as "#RRGGBB"
//   Ref(key, field, default, table)
//                              an index into a resource table; the project may
//                              give the resource's name instead
//   List(key, vector, count, fn)
//                              a counted list; fn(v, element) describes one element
//   Slots(key, array, stored, tooMany, fn)
//                              at most N elements of a fixed array; `stored` (may be
//                              null) is the count kept in the record, else all N
//                              are stored and the project may give fewer
//   Ints(key, vector|array, ...), Strs(key, vector, count)
//                              lists of plain integers or texts
//   Tuple(key, message, fn)    in the project form a JSON array of plain values
//                              (fields visited with a null key) instead of an object
//   EventLists(lastKey, key, lists, named, namedType, fn)
//                              per type, events keyed by number; stored as lists
//                              ended by -1, in the project as one list of
//                              {type, number, ...} (a number of type `namedType`
//                              may name a resource of `named`)
//   When(cond, fn)             fields stored only when cond holds (the project
//                              form always has them)
//   Present(key, flag, fn)     a stored flag saying whether the fields of fn follow;
//                              in the project, whether key is given (and not null)
//   Block / Text / Image (key, bytes|text, name)
//                              bytes stored as a block (Text: as a string, or a
//                              block with TextStore::Block; Image: a flag and a
//                              compressed BMP); in the project a file
//   Size(wkey, w, hkey, h, fromPicture)
//                              a picture's size, refused outside 0..kMaxImageSide;
//                              with fromPicture the project's picture file gives
//                              it and the keys are only written
//   Pixels(key, w, h, bytes, pixels, always, name)
//                              a picture's bytes as one block of exactly w*h*bytes
//                              (absent for an empty picture unless `always`); in
//                              the project a PNG file whose size is the picture's
//   Bits(key, w, h, bits, name)
//                              a mask: one stored boolean per pixel; in the project
//                              a grey PNG
//   Bitmap(key, record, name)  a whole picture record; in the project a PNG file
//                              name, or {width, height} for one without pixels
//   Shorthand(key, text)       an author's shortcut of the project form: true when
//                              the project reader found key and read its file into
//                              text; false everywhere else
//   Named(key, text)           true when the project reader found the text key
//                              (read into text); false everywhere else
//   Optional(key, bytes, cond, name)
//                              bytes stored when cond holds; in the project a file,
//                              required when cond holds and dropped when it does not
//   Given(key)                 whether the project gives key (a default may follow
//                              from it); always true for the stored form
//   Require(key, check)        the project is refused with check()'s message when it
//                              gives one (checked once the record is read, after
//                              its defaults)
//   Finish(record)             the stored record is read: the stream reader lets it
//                              derive what it derives (record.AfterRead())
//
// Saved games use the stream visitors alone, through a second list per
// record, `SavedFields`, and two more operations:
//   Owned(key, vector of unique_ptr, count, fn)
//                              a counted list of records owned by pointer
//   External(key, field, read, write)
//                              a field with a stream form of its own
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamefile/Mask_Bits.h"
#include "gamefile/Resource_Table.h"
#include "gamefile/Data_Stream.h"

class CPixelBytes;

// How a list's length is kept in the stored form.
struct Count {
  int64_t minBytes = 0;  // ReadCount: a count that cannot fit is a StreamError
  int32_t max = -1;      // at most max (0..max), else the record fails
  int32_t exactly = -1;  // not stored: the length follows from other fields
  static Count Fits(int64_t minBytes) { return {minBytes, -1, -1}; }
  static Count AtMost(int32_t max) { return {0, max, -1}; }
  static Count Exactly(int32_t n) { return {0, -1, n}; }
};

// Where the project form keeps an external file: folder/NAME+suffix+ext,
// NAME being `name` or, when empty, the resource's name. A '%' in folder
// stands for the resource's name.
struct FileName {
  std::string folder;
  std::string suffix;
  std::string ext;
  std::string name;
  bool optional = false;  // the project may leave it out
};

// How a text is stored: a length-prefixed string or a block.
enum class TextStore { String, Block };

// Reads fields from a stream. A bad version, size or count stops it: the
// record fails and nothing more is read (reading on would be misaligned).
class StreamFieldReader {
 public:
  explicit StreamFieldReader(CStream& s) : s_(s) {}
  bool ok = true;

  void Version(int32_t n) {
    if (ok && s_.ReadInteger() != n) ok = false;
  }
  template <class F>
  void Require(const char*, F&&) {}
  template <class D>
  void Int(const char*, int32_t& x, const D&) {
    if (ok) x = s_.ReadInteger();
  }
  template <class D>
  void Int(const char*, double& x, const D&) {
    if (ok) x = s_.ReadInteger();
  }
  template <class D>
  void Colour(const char* key, int32_t& x, const D& def) {
    Int(key, x, def);
  }
  template <class D>
  void Real(const char*, double& x, const D&) {
    if (ok) x = s_.ReadReal();
  }
  template <class D>
  void Bool(const char*, bool& x, const D&) {
    if (ok) x = s_.ReadBoolean();
  }
  template <class D>
  void Str(const char*, std::string& x, const D&) {
    if (ok) x = s_.ReadString();
  }
  void Str(const char* key, std::string& x) { Str(key, x, ""); }
  template <class T>
  void Ref(const char*, int32_t& x, int32_t, const ResourceTable<T>&) {
    if (ok) x = s_.ReadInteger();
  }
  template <class T, class F, class D = int>
  void List(const char*, std::vector<T>& items, Count c, F&& fn, const D& = 0) {
    int32_t n = ReadLength(c);
    if (!ok) return;
    items.clear();  // every element starts from its defaults
    items.resize(size_t(n));
    for (auto& item : items) {
      fn(*this, item);
      if (!ok) return;
    }
  }
  template <class T, size_t N, class F>
  void Slots(const char*, std::array<T, N>& items, int32_t* stored, const char*, F&& fn) {
    if (!ok) return;
    int32_t n = int32_t(N);
    if (stored) {
      n = *stored = s_.ReadInteger();
      if (n < 0 || n > int32_t(N)) ok = false;
    }
    for (int32_t i = 0; ok && i < n; ++i) fn(*this, items[size_t(i)]);
  }
  void Ints(const char* key, std::vector<int32_t>& items, Count c) {
    List(key, items, c, [](auto& v, int32_t& x) { v.Int(nullptr, x, 0); });
  }
  template <size_t N>
  void Ints(const char*, std::array<int32_t, N>& items, const char*, int32_t) {
    for (auto& x : items)
      if (ok) x = s_.ReadInteger();
  }
  void Strs(const char* key, std::vector<std::string>& items, Count c) {
    List(key, items, c, [](auto& v, std::string& x) { v.Str(nullptr, x); });
  }
  template <class F>
  void Tuple(const char*, const char*, F&& fn) {
    fn(*this);
  }
  template <class E, class T, class F>
  void EventLists(const char*, const char*, std::vector<std::map<int32_t, E>>& lists,
                  int32_t types, const ResourceTable<T>&, int32_t, F&& fn) {
    if (!ok) return;
    int32_t last = s_.ReadInteger();
    if (last >= types) {
      ok = false;
      return;
    }
    if (last >= 0) lists.resize(size_t(last) + 1);
    for (auto& list : lists) {
      for (;;) {
        int32_t number = s_.ReadInteger();
        if (number < 0) break;
        E& event = list[number] = E{};  // a repeated number starts afresh
        fn(*this, event);
        if (!ok) return;
      }
    }
  }
  template <class F>
  void When(bool cond, F&& fn) {
    if (ok && cond) fn(*this);
  }
  template <class F>
  void Present(const char*, bool& flag, F&& fn) {
    if (!ok) return;
    flag = s_.ReadBoolean();
    if (flag) fn(*this);
  }
  void Block(const char*, std::vector<uint8_t>& bytes, const FileName&) {
    if (ok) bytes = s_.ReadBlock()->Bytes();
  }
  void Optional(const char* key, std::vector<uint8_t>& bytes, bool cond, const FileName& name) {
    if (cond) Block(key, bytes, name);
  }
  bool Given(const char*) { return true; }
  void Text(const char*, std::string& text, const FileName&, TextStore store = TextStore::String) {
    if (!ok) return;
    if (store == TextStore::String) {
      text = s_.ReadString();
    } else {
      auto block = s_.ReadBlock();
      text.assign(block->Bytes().begin(), block->Bytes().end());
    }
  }
  void Image(const char*, std::optional<std::vector<uint8_t>>& bmp, const FileName&) {
    if (ok) bmp = s_.ReadImage();
  }
  // A picture's width and height, refused outside 0..kMaxImageSide.
  void Size(const char* wkey, int32_t& w, const char* hkey, int32_t& h, bool fromPicture = false);
  // width * height * bytes bytes as one block, present only for a picture
  // with pixels when `always` is false; a block of another length fails.
  void Pixels(const char* key, int32_t& w, int32_t& h, int bytes, std::vector<uint8_t>& pixels,
              bool always, const FileName&);
  // The same; from an inflated block a view of the bytes, not a copy.
  void Pixels(const char* key, int32_t& w, int32_t& h, int bytes, CPixelBytes& pixels, bool always,
              const FileName&);
  // One stored boolean per pixel (collision masks).
  void Bits(const char* key, int32_t& w, int32_t& h, CMaskBits& bits, const FileName&);
  template <class R>
  void Bitmap(const char*, R& bitmap, const FileName&) {
    bitmap.Fields(*this);
  }
  bool Shorthand(const char*, std::string&) { return false; }
  bool Named(const char*, std::string&) { return false; }
  template <class R>
  void Finish(R& record) {
    if (ok) record.AfterRead();
  }
  template <class T, class F>
  void Owned(const char*, std::vector<std::unique_ptr<T>>& items, Count c, F&& fn) {
    int32_t n = ReadLength(c);
    items.clear();
    for (int32_t i = 0; ok && i < n; ++i) {
      items.push_back(std::make_unique<T>());
      fn(*this, *items.back());
    }
  }
  template <class T, class R, class W>
  void External(const char*, T& x, R&& read, W&&) {
    if (ok) read(s_, x);
  }

 private:
  // A picture's pixel block length, read and checked against w * h * bytes;
  // -1 when there is nothing to read or the length is wrong (then !ok).
  int32_t PixelBlockLength(int32_t w, int32_t h, int bytes, bool always);
  int32_t ReadLength(Count c) {
    if (!ok) return 0;
    if (c.exactly >= 0) return c.exactly;
    if (c.max >= 0) {
      int32_t n = s_.ReadInteger();
      if (n < 0 || n > c.max) ok = false;
      return n;
    }
    return s_.ReadCount(c.minBytes);
  }
  CStream& s_;
};

// Writes fields to a stream.
class StreamFieldWriter {
 public:
  explicit StreamFieldWriter(CStream& s) : s_(s) {}

  void Version(int32_t n) { s_.WriteInteger(n); }
  template <class F>
  void Require(const char*, F&&) {}
  template <class D>
  void Int(const char*, int32_t x, const D&) {
    s_.WriteInteger(x);
  }
  template <class D>
  void Int(const char*, double x, const D&) {
    s_.WriteInteger(int32_t(x));
  }
  template <class D>
  void Colour(const char* key, int32_t x, const D& def) {
    Int(key, x, def);
  }
  template <class D>
  void Real(const char*, double x, const D&) {
    s_.WriteReal(x);
  }
  template <class D>
  void Bool(const char*, bool x, const D&) {
    s_.WriteBoolean(x);
  }
  template <class D>
  void Str(const char*, const std::string& x, const D&) {
    s_.WriteString(x);
  }
  void Str(const char*, const std::string& x) { s_.WriteString(x); }
  template <class T>
  void Ref(const char*, int32_t x, int32_t, const ResourceTable<T>&) {
    s_.WriteInteger(x);
  }
  template <class T, class F, class D = int>
  void List(const char*, std::vector<T>& items, Count c, F&& fn, const D& = 0) {
    if (c.exactly >= 0) {
      // Exactly the length the other fields call for, missing ones as defaults.
      for (size_t i = 0; i < size_t(c.exactly); ++i) {
        T blank{};
        fn(*this, i < items.size() ? items[i] : blank);
      }
      return;
    }
    s_.WriteInteger(int32_t(items.size()));
    for (auto& item : items) fn(*this, item);
  }
  template <class T, size_t N, class F>
  void Slots(const char*, std::array<T, N>& items, int32_t* stored, const char*, F&& fn) {
    int32_t n = stored ? *stored : int32_t(N);
    if (stored) s_.WriteInteger(n);
    for (int32_t i = 0; i < n && i < int32_t(N); ++i) fn(*this, items[size_t(i)]);
  }
  void Ints(const char*, const std::vector<int32_t>& items, Count) {
    s_.WriteInteger(int32_t(items.size()));
    for (int32_t x : items) s_.WriteInteger(x);
  }
  template <size_t N>
  void Ints(const char*, const std::array<int32_t, N>& items, const char*, int32_t) {
    for (int32_t x : items) s_.WriteInteger(x);
  }
  void Strs(const char*, const std::vector<std::string>& items, Count) {
    s_.WriteInteger(int32_t(items.size()));
    for (const auto& x : items) s_.WriteString(x);
  }
  template <class F>
  void Tuple(const char*, const char*, F&& fn) {
    fn(*this);
  }
  template <class E, class T, class F>
  void EventLists(const char*, const char*, std::vector<std::map<int32_t, E>>& lists, int32_t,
                  const ResourceTable<T>&, int32_t, F&& fn) {
    s_.WriteInteger(int32_t(lists.size()) - 1);
    for (auto& list : lists) {
      for (auto& [number, event] : list) {
        s_.WriteInteger(number);
        fn(*this, event);
      }
      s_.WriteInteger(-1);
    }
  }
  template <class F>
  void When(bool cond, F&& fn) {
    if (cond) fn(*this);
  }
  template <class F>
  void Present(const char*, bool flag, F&& fn) {
    s_.WriteBoolean(flag);
    if (flag) fn(*this);
  }
  void Block(const char*, const std::vector<uint8_t>& bytes, const FileName&) { s_.WriteBlock(bytes); }
  void Optional(const char*, const std::vector<uint8_t>& bytes, bool cond, const FileName&) {
    if (cond) s_.WriteBlock(bytes);
  }
  bool Given(const char*) { return true; }
  void Text(const char*, const std::string& text, const FileName&, TextStore store = TextStore::String) {
    if (store == TextStore::String)
      s_.WriteString(text);
    else
      s_.WriteBlock(std::vector<uint8_t>(text.begin(), text.end()));
  }
  void Image(const char*, const std::optional<std::vector<uint8_t>>& bmp, const FileName&) {
    s_.WriteImage(bmp);
  }
  void Size(const char*, int32_t w, const char*, int32_t h, bool = false) {
    s_.WriteInteger(w);
    s_.WriteInteger(h);
  }
  void Pixels(const char*, int32_t w, int32_t h, int, const std::vector<uint8_t>& pixels, bool always,
              const FileName&) {
    if (always || int64_t(w) * h > 0) s_.WriteBlock(pixels);
  }
  void Pixels(const char*, int32_t w, int32_t h, int, const CPixelBytes& pixels, bool always,
              const FileName&);
  void Bits(const char*, int32_t, int32_t, const CMaskBits& bits, const FileName&) {
    for (size_t i = 0; i < bits.size(); ++i) s_.WriteBoolean(bits[i]);
  }
  template <class R>
  void Bitmap(const char*, R& bitmap, const FileName&) {
    bitmap.Fields(*this);
  }
  bool Shorthand(const char*, const std::string&) { return false; }
  bool Named(const char*, const std::string&) { return false; }
  template <class R>
  void Finish(R&) {}
  template <class T, class F>
  void Owned(const char*, std::vector<std::unique_ptr<T>>& items, Count, F&& fn) {
    s_.WriteInteger(int32_t(items.size()));
    for (auto& item : items) fn(*this, *item);
  }
  template <class T, class R, class W>
  void External(const char*, const T& x, R&&, W&& write) {
    write(s_, x);
  }

 private:
  CStream& s_;
};

// A record read from or written to a stream through its field list.
template <class R>
bool ReadRecord(CStream& s, R& record) {
  StreamFieldReader r(s);
  record.Fields(r);
  return r.ok;
}
// Writers only read the fields; Fields is one list for both directions.
template <class R>
void WriteRecord(CStream& s, const R& record) {
  StreamFieldWriter w(s);
  const_cast<R&>(record).Fields(w);
}
// The same for a saved game's form of a record (SavedFields).
template <class R>
bool ReadSaved(CStream& s, R& record) {
  StreamFieldReader r(s);
  record.SavedFields(r);
  return r.ok;
}
template <class R>
void WriteSaved(CStream& s, const R& record) {
  StreamFieldWriter w(s);
  const_cast<R&>(record).SavedFields(w);
}

// The field visitors' out-of-line parts: pictures and plain lists.
#include "Project_Fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

std::string FolderOf(const FileName& f, const std::string& resource) {
  // Only the first '%' in the folder is replaced, by the resource's name made safe. Example:
  // folder "sprites/%" for resource "spr ball" gives "sprites/spr_ball".
  size_t mark = f.folder.find('%');
  if (mark == std::string::npos) return f.folder;
  return f.folder.substr(0, mark) + ProjectWriter::Safe(resource) + f.folder.substr(mark + 1);
}

void JsonFieldWriter::Pixels(const char* key, int32_t w, int32_t h, int bytes, const std::vector<uint8_t>& pixels,
                             bool, const FileName& f) {
  // An empty picture writes no file and sets no key. The reader then finds the key absent and
  // leaves width and height 0.
  if (w <= 0 || h <= 0) return;
  // Name makes the file name unique and creates the folder before WritePng writes to it.
  std::string rel = w_.Name(FolderOf(f, name_), FileStem(f), f.ext);
  WritePng(w_.Path(rel), RImage{w, h, bytes, pixels});
  (*cur_)[key] = rel;
}

void JsonFieldWriter::Bits(const char* key, int32_t w, int32_t h, const CMaskBits& bits, const FileName& f) {
  if (w <= 0 || h <= 0) return;
  RImage img{w, h, 1, {}};
  // Each mask bit becomes one grey byte, 255 when set and 0 when clear. Bits reads 128 and above
  // as set.
  for (size_t i = 0; i < bits.size(); ++i) img.pixels.push_back(bits[i] ? 255 : 0);
  std::string rel = w_.Name(FolderOf(f, name_), FileStem(f), f.ext);
  WritePng(w_.Path(rel), img);
  (*cur_)[key] = rel;
}

json JsonFieldWriter::BitmapJson(int32_t w, int32_t h, const CPixelBytes& pixels, const FileName& f) {
  // An empty bitmap is stored as an object of its size, not as a file name. ReadBitmap accepts
  // that object only when the area is zero.
  if (w <= 0 || h <= 0) return json{{"width", w}, {"height", h}};
  // Stored B, G, R, A; PNG wants R, G, B, A.
  RImage img{w, h, 4, std::vector<uint8_t>(pixels.begin(), pixels.end())};
  // Bytes 0 and 2 of each 4-byte pixel are swapped. Trailing bytes short of a whole pixel are left
  // alone.
  for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) std::swap(img.pixels[i], img.pixels[i + 2]);
  std::string rel = w_.Name(FolderOf(f, name_), FileStem(f), f.ext);
  WritePng(w_.Path(rel), img);
  return rel;
}

void JsonFieldReader::Ints(const char* key, std::vector<int32_t>& items, Count) {
  // An absent list reads as empty. Items are appended to what `items` already holds, not put in
  // its place.
  const json& list = r_.Array(*cur_, key, at_);
  for (size_t i = 0; i < list.size(); ++i) {
    // A non-integer element ends the record's reading, with a where-path naming that element's
    // index.
    if (!list[i].is_number_integer()) r_.Fail(At(Join(key), i), "expected an integer");
    items.push_back(list[i].get<int32_t>());
  }
}

void JsonFieldReader::Strs(const char* key, std::vector<std::string>& items, Count) {
  const json& list = r_.Array(*cur_, key, at_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) r_.Fail(At(Join(key), i), "expected a string");
    items.push_back(Utf8ToText(list[i].get<std::string>(), At(Join(key), i)));
  }
}

void JsonFieldReader::Pixels(const char* key, int32_t& w, int32_t& h, int bytes, std::vector<uint8_t>& pixels,
                             bool, const FileName&) {
  // Cleared first, so an absent key or any problem leaves an empty picture of size 0 by 0.
  w = h = 0;
  pixels.clear();
  const json* name = r_.Field(*cur_, key, at_);
  if (!name) return;
  // A wrong type is only a problem; the rest of the record is still read.
  if (!name->is_string()) return r_.Problem(Join(key), "expected a PNG file name");
  // `bytes` is the channel count asked of ReadPng.
  std::optional<RImage> img = r_.Picture(name->get<std::string>(), Join(key), bytes);
  if (!img) return;
  w = img->width;
  h = img->height;
  pixels = std::move(img->pixels);
}

void JsonFieldReader::Bits(const char* key, int32_t& w, int32_t& h, CMaskBits& bits, const FileName&) {
  // The mask is read only when w and h are already positive, so width and height must be read
  // before it.
  if (w > 0 && h > 0) {
    const json* name = r_.Field(*cur_, key, at_);
    // Unlike Pixels, an absent key is a problem here, since a mask of positive size needs its
    // file.
    if (!name || !name->is_string()) return r_.Problem(Join(key), "expected a PNG file name");
    std::optional<RImage> img = r_.Picture(name->get<std::string>(), Join(key), 1);
    if (!img) return;
    // A picture of the wrong size ends the record's reading rather than leaving a mask that does
    // not fit.
    if (img->width != w || img->height != h) r_.Fail(Join(key), "picture size differs from width and height");
    bits.Fill(img->pixels.size(), [&](size_t i) { return img->pixels[i] >= 128; });
  } else if (int64_t(w) * h != 0) {
    r_.Fail(at_, "negative mask size");
  }
}

void JsonFieldReader::ReadBitmap(const json& j, const std::string& where, int32_t& w, int32_t& h,
                                 std::vector<uint8_t>& pixels) {
  // The object form is the empty bitmap that BitmapJson writes.
  if (j.is_object()) {
    w = r_.Int(j, "width", where, 0);
    h = r_.Int(j, "height", where, 0);
    // A width or height of 0 passes, whatever the other is. Any other size needs a file.
    if (int64_t(w) * h != 0) r_.Fail(where, "a picture without a file must have no pixels");
    return;
  }
  if (!j.is_string()) r_.Fail(where, "expected a PNG file name");
  std::optional<RImage> img = r_.Picture(j.get<std::string>(), where, 4);
  if (!img) return;
  w = img->width;
  h = img->height;
  pixels = std::move(img->pixels);
  // R, G, B, A is turned back into stored B, G, R, A, undoing BitmapJson's swap.
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

void JsonFieldReader::ReadColour(const json& j, const std::string& where, int32_t& x) {
  const std::string text = j.get<std::string>();
  // Only '#' followed by exactly six hex digits is accepted; anything else leaves x unchanged
  // after a problem.
  const bool form = text.size() == 7 && text[0] == '#' &&
                    std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c); });
  if (!form) return r_.Problem(where, "expected a colour as \"#RRGGBB\" or a number");
  // Six hex digits are at most 0xFFFFFF, so the value fits in 32 bits.
  const int32_t rgb = int32_t(std::stol(text.substr(1), nullptr, 16));
  // Red is the lowest byte of a stored colour.
  x = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

int32_t JsonFieldReader::EventType(const json& event, const std::string& at, int32_t types) {
  const json* type = r_.Field(event, "type", at);
  // A string type is looked up by name; any other value is read as a number.
  if (type && type->is_string()) {
    const std::string name = type->get<std::string>();
    const int32_t t = EventTypeOfName(name);
    // An unknown name records a problem suggesting the nearest type name, and -1 is returned.
    if (t < 0) r_.Problem(at + ".type", NoSuchName("event type", name, EventTypeNames()));
    return t;
  }
  // The default -1 makes an absent type fall out of range, so it is reported like a wrong number.
  const int32_t t = r_.Int(event, "type", at, -1);
  if (t < 0 || t >= types) {
    r_.Problem(at + ".type", "event types are 0 to " + std::to_string(types - 1) + ", or their names");
    return -1;
  }
  return t;
}

int32_t JsonFieldReader::EventNumber(const json& event, const std::string& at, int32_t type) {
  const json* number = r_.Field(event, "number", at);
  if (number && number->is_string()) {
    const EventNumberNames names = NumberNamesOf(type);
    // Create, destroy, alarm and draw events take numbers only, so a name is rejected.
    if (names == EventNumberNames::None) {
      r_.Problem(at + ".number", EventTypeName(type) + " events are numbered, not named");
      return -1;
    }
    std::string problem;
    const int32_t n = EventNumberOfName(names, number->get<std::string>(), problem);
    // EventNumberOfName has already written the problem, with its suggestions, when it returns -1.
    if (n < 0) r_.Problem(at + ".number", problem);
    return n;
  }
  // An absent number reads as 0.
  const int32_t n = r_.Int(event, "number", at, 0);
  if (n < 0) r_.Problem(at + ".number", "event numbers are not negative");
  // A negative number becomes -1 after its problem, the same value a failed name gives.
  return n < 0 ? -1 : n;
}

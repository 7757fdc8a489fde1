/*
 * Keeps a table of models, each a list of recorded 3D drawing commands, and turns those records
 * into scene calls or text. Draw hands every record to ModelReplayRecord, which picks by kind
 * between a primitive's begin or end, a vertex (ReplayVertex, laid out by kVertexLayouts) and a
 * solid (ReplaySolid). SaveText writes the version, the count and one line per record through
 * ModelNumberText; LoadText parses with ReadRecords and ModelReader. Every table function shares
 * g_models, and freed entries are reused by ModelCreate.
 */
#include "graphics/3d/Graphics_3D_Model.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "code/Code_Memory.h"
#include "code/Code_Value.h"
#include "image/Image_Color.h"
#include "graphics/3d/Graphics_3D.h"
#include "graphics/render/Graphics_Draw.h"

namespace {

constexpr int kRecordReals = 10;
constexpr int kLastKind = 15;
constexpr int kTableGrowth = 16;
// The fewest bytes a record takes in a file: eleven one-character numbers
// and the blanks between them.
constexpr int64_t kMinRecordBytes = 2 * (kRecordReals + 1) - 1;

// Owns every model; a null entry is a destroyed or never-filled slot, and an index keeps its model
// until ModelDestroy or ModelTableClear.
std::vector<std::unique_ptr<C3D_Model>> g_models;

// ---- replay ---------------------------------------------------------------------------------

uint32_t RecordColor(double color, double alpha) { return ColorToARGB(RoundToInt64(color), alpha); }

// Where each vertex kind keeps its optional parts (-1: not stored).
struct VertexLayout {
  int normal, uv, color;
};
// Indexed by kind - 2: for kind 9 the normal is p[3..5], u and v are p[6..7] and colour and alpha
// p[8..9], while kind 3 keeps colour and alpha at p[3..4].
constexpr VertexLayout kVertexLayouts[8] = {
    {-1, -1, -1}, {-1, -1, 3}, {-1, 3, -1}, {-1, 3, 5},
    {3, -1, -1},  {3, -1, 6},  {3, 6, -1},  {3, 6, 8},
};

// Reached only for kinds 2..9, so the layout index is 0..7; a part the kind does not store becomes
// 0, and a missing colour takes the current drawing colour.
void ReplayVertex(const RModelRecord& r, double x, double y, double z) {
  const VertexLayout& l = kVertexLayouts[r.kind - 2];
  const double* p = r.p;
  const double nx = l.normal < 0 ? 0 : p[l.normal], ny = l.normal < 0 ? 0 : p[l.normal + 1],
               nz = l.normal < 0 ? 0 : p[l.normal + 2];
  const double u = l.uv < 0 ? 0 : p[l.uv], v = l.uv < 0 ? 0 : p[l.uv + 1];
  const uint32_t color = l.color < 0 ? DrawColor() : RecordColor(p[l.color], p[l.color + 1]);
  Scene3DVertex(p[0] + x, p[1] + y, p[2] + z, nx, ny, nz, u, v, color);
}

// Both corners are shifted by (x, y, z); a closed flag is true from 0.5 up and steps are rounded,
// so 0.4 draws open and 7.6 gives 8 steps.
void ReplaySolid(const RModelRecord& r, double x, double y, double z, int texture) {
  const double* p = r.p;
  const RBox box{p[0] + x, p[1] + y, p[2] + z, p[3] + x, p[4] + y, p[5] + z};
  switch (r.kind) {
    case 10: Scene3DDrawBlock(box, texture, p[6], p[7]); break;
    case 11: Scene3DDrawCylinder(box, texture, p[6], p[7], p[8] >= 0.5, RoundToInt64(p[9])); break;
    case 12: Scene3DDrawCone(box, texture, p[6], p[7], p[8] >= 0.5, RoundToInt64(p[9])); break;
    case 13: Scene3DDrawEllipsoid(box, texture, p[6], p[7], RoundToInt64(p[8])); break;
    case 14: Scene3DDrawWall(box, texture, p[6], p[7]); break;
    case 15: Scene3DDrawFloor(box, texture, p[6], p[7]); break;
    default: break;
  }
}

// ---- reading --------------------------------------------------------------------------------

// Reads the numbers of a model file: white space between them, and the rest
// of a line skipped on request.
class ModelReader {
 public:
  explicit ModelReader(std::string_view text) : text_(text) {}

  // At most 18 digits after an optional sign, so strtoll cannot overflow; an empty token at the
  // end of the text fails.
  bool Integer(int64_t& out) {
    std::string_view t = Token();
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    if (i == t.size() || t.size() - i > 18) return false;
    for (size_t k = i; k < t.size(); ++k)
      if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    out = std::strtoll(std::string(t).c_str(), nullptr, 10);
    return true;
  }

  // Decimal notation with an optional exponent; no names such as "nan".
  bool Real(double& out) {
    std::string_view t = Token();
    if (t.empty()) return false;
    for (char c : t)
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
        return false;
    const std::string s(t);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole token must convert and be finite, so "1-2" (stops early) and "1e999" (infinite)
    // both fail.
    return end == s.c_str() + s.size() && std::isfinite(out);
  }

  // Drops the rest of a record's line after its tenth number, ending at CR, LF or CR LF.
  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  int64_t Remaining() const { return static_cast<int64_t>(text_.size() - pos_); }

 private:
  std::string_view Token() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::string_view text_;
  size_t pos_ = 0;
};

bool ReadRecords(std::string_view text, std::vector<RModelRecord>& out) {
  ModelReader in(text);
  int64_t version = 0, count = 0;
  if (!in.Integer(version) || version != kModelFileVersion || !in.Integer(count) || count < 0)
    return false;
  // Checked against what the text can hold before anything is allocated.
  if (count > (in.Remaining() + 1) / kMinRecordBytes) return false;
  MemoryReserve(count * static_cast<int64_t>(sizeof(RModelRecord)), "a model");
  out.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    RModelRecord r;
    int64_t kind = 0;
    // A kind outside int32 fails the load; any other unknown kind loads and is skipped at replay.
    if (!in.Integer(kind) || kind < INT32_MIN || kind > INT32_MAX) return false;
    r.kind = static_cast<int32_t>(kind);
    for (double& p : r.p)
      if (!in.Real(p)) return false;
    in.SkipLine();
    out.push_back(r);
  }
  return true;
}

}  // namespace

// ---- C3D_Model --------------------------------------------------------------------------------

void C3D_Model::Add(const RModelRecord& r) {
  MemoryReserveGrowth(records_, 1, "a model");
  records_.push_back(r);
}

void C3D_Model::Draw(double x, double y, double z, int texture) const {
  for (const RModelRecord& r : records_) ModelReplayRecord(r, x, y, z, texture);
}

void ModelReplayRecord(const RModelRecord& r, double x, double y, double z, int texture) {
  // The begin record's p[0] is rounded to the primitive kind; vertices are kinds 2..9 and solids
  // 10..15.
  if (r.kind == 0)
    Scene3DPrimitiveBegin(RoundToInt32(r.p[0]), texture);
  else if (r.kind == 1)
    Scene3DPrimitiveEnd();
  else if (r.kind >= 2 && r.kind <= 9)
    ReplayVertex(r, x, y, z);
  else if (r.kind >= 10 && r.kind <= kLastKind)
    ReplaySolid(r, x, y, z, texture);
  // Other kinds (only a hand-made file has them) are skipped.
}

std::string C3D_Model::SaveText() const {
  std::string text = std::to_string(kModelFileVersion) + "\r\n" + std::to_string(records_.size()) + "\r\n";
  for (const RModelRecord& r : records_) {
    text += std::to_string(r.kind);
    for (double p : r.p) text += " " + ModelNumberText(p);
    text += "\r\n";
  }
  return text;
}

bool C3D_Model::LoadText(std::string_view text) {
  std::vector<RModelRecord> read;
  const bool ok = ReadRecords(text, read);
  // On failure the old records are not kept: the model is left empty.
  records_ = ok ? std::move(read) : std::vector<RModelRecord>();
  return ok;
}

// Example: 1.23456789012 prints as 1.234567890e+00, reads back as 1.23456789 and is written
// "1.2346".
std::string ModelNumberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9e", value);
  double rounded = std::strtod(buffer, nullptr);
  if (rounded == 0) rounded = 0;  // no "-0.0000"
  // The length is measured first because a large value such as 1e300 needs far more characters
  // than a small buffer holds.
  const int n = std::snprintf(nullptr, 0, "%.4f", rounded);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.4f", rounded);
  return out;
}

// ---- the table ----------------------------------------------------------------------------------

int ModelCreate() {
  // Reuses the first empty entry; when none is free the table grows by kTableGrowth and i is the
  // first new entry.
  size_t i = 0;
  while (i < g_models.size() && g_models[i]) ++i;
  if (i == g_models.size()) {
    MemoryReserve(kTableGrowth * static_cast<int64_t>(sizeof(void*)), "a model");
    g_models.resize(g_models.size() + kTableGrowth);
  }
  g_models[i] = std::make_unique<C3D_Model>();
  return static_cast<int>(i);
}

C3D_Model* ModelGet(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(g_models.size())) return nullptr;
  return g_models[static_cast<size_t>(index)].get();
}

void ModelDestroy(int64_t index) {
  // The entry is emptied, not removed, so every other index keeps its model.
  if (ModelGet(index)) g_models[static_cast<size_t>(index)].reset();
}

// Unlike ModelDestroy this leaves no entries at all, so ModelTableSize returns 0.
void ModelTableClear() { g_models.clear(); }

int ModelTableSize() { return static_cast<int>(g_models.size()); }

// Models: lists of recorded 3D drawing commands (primitives, vertices and
// solids) that are replayed at a position, and saved to or loaded from a
// text file. The model table names them by index; a destroyed model leaves
// an empty entry and indices never move.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One recorded command. Kinds:
//  0 primitive begin (p[0] kind)        1 primitive end
//  2 vertex x, y, z                     3 ... colour, alpha
//  4 ... u, v                           5 ... u, v, colour, alpha
//  6 vertex x, y, z, nx, ny, nz         7 ... colour, alpha
//  8 ... u, v                           9 ... u, v, colour, alpha
// 10 block, 14 wall, 15 floor: x1, y1, z1, x2, y2, z2, hrepeat, vrepeat
// 11 cylinder, 12 cone: the same, closed, steps
// 13 ellipsoid: the same as a block, steps
// Arguments a command does not use are 0.
struct RModelRecord {
  int32_t kind = 0;
  double p[10] = {};
};

class C3D_Model {
 public:
  void Add(const RModelRecord& r);
  void Clear() { records_.clear(); }
  const std::vector<RModelRecord>& Records() const { return records_; }
  // Replays the records with (x, y, z) added to every position and the
  // given texture for every primitive and solid.
  void Draw(double x, double y, double z, int texture) const;
  // The file text: "100", the count, one line per record; lines end in CR LF.
  std::string SaveText() const;
  // Replaces the records by the text's; false (and an empty model) when the
  // text is not a whole model.
  bool LoadText(std::string_view text);

 private:
  std::vector<RModelRecord> records_;
};

// Performs one record: a primitive's begin (with `texture`) or end, a vertex
// or a solid, with (x, y, z) added to its positions. The d3d_ drawing
// functions go through here too, so a model draws exactly as its commands.
void ModelReplayRecord(const RModelRecord& r, double x, double y, double z, int texture);

// The number written in every model file and required when reading one.
constexpr int kModelFileVersion = 100;

// Index of a new empty model (the first free entry).
int ModelCreate();
// Null for an index outside the table or a destroyed model.
C3D_Model* ModelGet(int64_t index);
void ModelDestroy(int64_t index);
// Frees every model (end of the program, tests).
void ModelTableClear();
// Entries in the table, free ones included.
int ModelTableSize();

// One real as a model file writes it: rounded to 10 significant digits, then
// fixed with four decimals ("10.0000").
std::string ModelNumberText(double value);

// Collision masks: one flag per image pixel, made from the image's alpha or
// a shape, and the shape tests of a mask placed in the room with an
// instance's position, origin, scale and angle. Every test compares integer
// bounding boxes first and touches mask bits only inside box intersections.
#pragma once

#include <cstdint>
#include <vector>

#include "gamefile/Record_Bitmap.h"

class CImage;

enum MaskKind { kMaskPrecise = 0, kMaskRectangle = 1, kMaskEllipse = 2, kMaskDiamond = 3 };
enum MaskBoxMode { kMaskBoxAutomatic = 0, kMaskBoxFull = 1, kMaskBoxManual = 2 };

// An inclusive box of integer pixels.
struct RBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RBox&) const = default;
};

// The box of an instance without sprite and mask: it overlaps nothing.
constexpr RBox kNoBox{-100000, -100000, -100000, -100000};

// ---- making masks -----------------------------------------------------------

struct RMaskSettings {
  int tolerance = 0;  // alpha above this collides (precise) or counts for the box
  int kind = kMaskPrecise;
  int boxMode = kMaskBoxAutomatic;
  RBox box;  // the manual box
};

// From pixels as B, G, R, A bytes, rows from the top. An image without any
// pixel above the tolerance keeps an inside-out automatic box
// (width - 1, height - 1, 0, 0) and no bits.
TMask MakeMask(int width, int height, const uint8_t* bgra, const RMaskSettings& s);
TMask MakeMask(const CImage& image, const RMaskSettings& s);
TMask MakeMask(const RBitmapRecord& image, const RMaskSettings& s);
// Folds another image into a shared mask: the boxes unite; precise bits are
// or-ed over the common size, shapes are drawn again over the united box.
void MergeMask(TMask& target, const RBitmapRecord& image, const RMaskSettings& s);

// A sprite's masks: one per frame with separate masks, else one shared by
// all frames; none without frames.
std::vector<TMask> MakeSpriteMasks(const std::vector<RBitmapRecord>& frames, bool separate,
                                   const RMaskSettings& s);
// The sprite's own box: the shared mask's box, or the union of the separate
// masks' boxes starting inside out from the first mask's size.
RBox SpriteBoxOf(const std::vector<TMask>& masks);
// The mask of an image: image mod count (never negative) with separate
// masks, else the first; null when there are none.
const TMask* MaskOfImage(const std::vector<TMask>& masks, bool separate, double imageIndex);

// ---- placing masks in the room ------------------------------------------------------

// The bounding box of a sprite box (l, t, r, b) with origin (ox, oy), scales,
// angle in degrees and position; edges rounded halves to even.
RBox ComputeBoundingBox(const RBox& spriteBox, double ox, double oy, double xscale, double yscale,
                        double angle, double x, double y);

// A mask where an instance puts it. `mask` is null for a sprite without images.
struct RPlacedMask {
  const TMask* mask = nullptr;
  RBox box = kNoBox;
  double x = 0, y = 0;    // position
  double ox = 0, oy = 0;  // origin
  double xscale = 1, yscale = 1;
  double angle = 0;  // degrees
};

// Whether the room point lands on a set bit (no box test).
bool MaskHitAt(const RPlacedMask& p, double px, double py);

// The shape tests; without `precise` only the boxes decide. With it, a
// placement without a mask never collides.
bool PlacedAtPoint(const RPlacedMask& p, double x, double y, bool precise);
bool PlacedInRectangle(const RPlacedMask& p, double x1, double y1, double x2, double y2, bool precise);
bool PlacedInEllipse(const RPlacedMask& p, double x1, double y1, double x2, double y2, bool precise);
bool PlacedOnLine(const RPlacedMask& p, double x1, double y1, double x2, double y2, bool precise);
// Two placed masks (always precise; the caller rules out an instance with itself).
bool PlacedCollide(const RPlacedMask& a, const RPlacedMask& b);

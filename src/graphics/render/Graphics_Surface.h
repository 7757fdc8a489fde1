// Surfaces: render-target textures the game draws into and draws with.
// Ids index a table whose free entries are reused; every device reset frees
// them all.
#pragma once

#include <cstdint>
#include <string>

class CImage;

struct RSurface {
  int texture = -1;  // texture table id (a render target)
  int width = 0, height = 0;
  bool exists = false;
};

// Id or -1 (non-positive sizes, sizes beyond the largest texture, no device).
int SurfaceCreate(int64_t width, int64_t height);
void SurfaceFree(int id);
bool SurfaceExists(int id);
const RSurface* SurfaceGet(int id);  // null for an invalid id
// Frees every surface (before a device reset and at the end).
void SurfaceFreeAll();
// Counts SurfaceFreeAll calls: an id kept across one may name a newer surface.
int64_t SurfaceFreeAllCount();

// Makes the surface the render target with its own viewport and projection.
bool SurfaceSetTarget(int id);
// Back to the back buffer with the used size's viewport and projection;
// false when no surface is the target.
bool SurfaceResetTarget();
int SurfaceTarget();  // -1 for the back buffer

// Game colour of a pixel; 0 outside the surface or for an invalid id.
int32_t SurfaceGetPixel(int id, int64_t x, int64_t y);
// Raw copies, both rectangles clipped (a negative destination position
// shortens the rectangle and moves its source start).
void SurfaceCopy(int destination, int64_t x, int64_t y, int source);
void SurfaceCopyPart(int destination, int64_t x, int64_t y, int source, int64_t left, int64_t top,
                     int64_t width, int64_t height);
// The surface's pixels in the rectangle (clipped) as a bitmap; false when empty.
bool SurfaceGrab(int id, int64_t x, int64_t y, int64_t width, int64_t height, CImage& out);
// Writes the rectangle: PNG when the name ends in ".png" (any case, alpha
// kept, all-zero alpha made opaque), a bitmap file otherwise. False when
// nothing was written; *writeFailed tells a failed write from nothing to save.
bool SurfaceSave(int id, const std::string& path, int64_t x, int64_t y, int64_t width,
                 int64_t height, bool* writeFailed = nullptr);

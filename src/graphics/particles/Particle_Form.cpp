#include "graphics/particles/Particle_Form.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace {

constexpr int kSize = 64;
constexpr float kCentre = 32.0f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kWhite = 0x00FFFFFF;

struct Vec {
  float x, y;
};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Anti-aliased edge: `inside` is the signed distance to the edge (positive
// inwards); the step is spread linearly over `width` pixels.
float Edge(float inside, float width) { return Clamp01(inside / width + 0.5f); }

// Smooth step from 0 at `from` to 1 at `to` (either order).
float Smooth(float from, float to, float v) {
  float t = Clamp01((v - from) / (to - from));
  return t * t * (3 - 2 * t);
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Brightness adding like light: never above 1.
float Screen(float a, float b) { return 1 - (1 - Clamp01(a)) * (1 - Clamp01(b)); }

// ---- texture ------------------------------------------------------------------------------

// A fixed hash of a lattice point in 0..1: textures are the same every run.
float Lattice(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x27D4EB2Du ^ static_cast<uint32_t>(y) * 0x165667B1u;
  h ^= h >> 15;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

float ValueNoise(float x, float y) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = Smooth(0, 1, x - fx), ty = Smooth(0, 1, y - fy);
  float top = std::lerp(Lattice(ix, iy), Lattice(ix + 1, iy), tx);
  float bottom = std::lerp(Lattice(ix, iy + 1), Lattice(ix + 1, iy + 1), tx);
  return std::lerp(top, bottom, ty);
}

// Two octaves of value noise with features about `scale` pixels across, in 0..1;
// `seed` moves to another part of the lattice so that textures differ.
float Texture(float x, float y, float scale, int seed) {
  float shift = 37.0f * static_cast<float>(seed);
  float coarse = ValueNoise(x / scale + shift + 11.3f, y / scale + 7.1f);
  float fine = ValueNoise(2 * x / scale + 3.7f, 2 * y / scale + shift + 19.9f);
  return (2 * coarse + fine) / 3;
}

// ---- geometry -----------------------------------------------------------------------------

float SegmentDistance(Vec p, Vec a, Vec b) {
  float abx = b.x - a.x, aby = b.y - a.y;
  float t = Clamp01(((p.x - a.x) * abx + (p.y - a.y) * aby) / (abx * abx + aby * aby));
  return Length(p.x - a.x - t * abx, p.y - a.y - t * aby);
}

// The point turned into the sector around the +x axis of a shape with `arms`
// equal arms, the first pointing up, and mirrored onto y >= 0.
Vec FoldArms(float x, float y, int arms) {
  float sector = 2 * kPi / static_cast<float>(arms);
  float a = std::atan2(y, x) + kPi / 2;
  a -= sector * std::round(a / sector);
  float r = Length(x, y);
  return {r * std::cos(a), std::abs(r * std::sin(a))};
}

// A ray through the centre along `dir` (unit): fading along its length, and
// across from full at the middle line to 0 at `halfWidth` over `softness` pixels.
struct RayLook {
  float length, halfWidth, softness, falloff;
};

float Ray(float x, float y, Vec dir, const RayLook& look) {
  float along = std::abs(x * dir.x + y * dir.y);
  float across = std::abs(x * dir.y - y * dir.x);
  return Clamp01((look.halfWidth - across) / look.softness) * std::pow(Clamp01(1 - along / look.length), look.falloff);
}

// Soft circles combined like light.
struct Blob {
  float x, y, radius;
};

template <std::size_t N>
float Blobs(const Blob (&blobs)[N], float x, float y, float core) {
  float sum = 0;
  for (const Blob& b : blobs) sum = Screen(sum, Smooth(b.radius, b.radius * core, Length(x - b.x, y - b.y)));
  return sum;
}

// ---- shapes: brightness at offset (x, y) from the centre, y downwards -----------------------

float PixelDot(float x, float y) { return Edge(1.5f - Length(x, y), 1); }

float Disk(float x, float y) { return Edge(30 - Length(x, y), 1.5f); }

float Square(float x, float y) { return Edge(30.5f - std::max(std::abs(x), std::abs(y)), 1); }

float Line(float x, float y) { return Edge(1.5f - std::abs(y), 1) * Smooth(32, 27, std::abs(x)); }

float Star(float x, float y) {
  constexpr float kOuter = 30, kInner = kOuter * 0.382f;  // the regular five-pointed proportions
  Vec p = FoldArms(x, y, 5);
  Vec tip{kOuter, 0}, notch{kInner * std::cos(kPi / 5), kInner * std::sin(kPi / 5)};
  float side = (notch.x - tip.x) * (p.y - tip.y) - (notch.y - tip.y) * (p.x - tip.x);
  float d = SegmentDistance(p, tip, notch);
  return Edge(side >= 0 ? d : -d, 1);  // the centre is on the positive side
}

float Circle(float x, float y) { return Edge(1 - std::abs(Length(x, y) - 29.5f), 1); }

float Ring(float x, float y) {
  float r = Length(x, y);
  float t = r < 24 ? (24 - r) / 14 : (r - 24) / 7;  // zero at radius 10 and 31
  float bump = Clamp01(1 - t * t);
  return bump * bump;
}

float Sphere(float x, float y) {
  float r = Length(x, y) / 32;
  return Clamp01(1 - r * r);
}

float Flare(float x, float y) {
  constexpr RayLook kRay{31, 1.5f, 1.5f, 1.5f};
  float r = Length(x, y);
  float core = Edge(3.5f - r, 2.5f);
  float glow = 0.55f * std::pow(Clamp01(1 - r / 30), 3.0f);
  float rays = std::max(Ray(x, y, {1, 0}, kRay), Ray(x, y, {0, 1}, kRay));
  return Screen(Screen(core, glow), rays);
}

float Spark(float x, float y) {
  constexpr float kDiagonal = std::numbers::sqrt2_v<float> / 2;
  constexpr RayLook kCross{19, 1, 0.5f, 1}, kSlant{12, 1, 0.5f, 1};
  float r = Length(x, y);
  float centre = Screen(Edge(2 - r, 1.5f), 0.4f * std::pow(Clamp01(1 - r / 8), 2.0f));
  float cross = std::max(Ray(x, y, {1, 0}, kCross), Ray(x, y, {0, 1}, kCross));
  float slants = std::max(Ray(x, y, {kDiagonal, kDiagonal}, kSlant), Ray(x, y, {kDiagonal, -kDiagonal}, kSlant));
  return Screen(centre, std::max(cross, slants));
}

float Explosion(float x, float y) {
  // A few fixed harmonics make the outline irregular; noise roughens it further.
  struct Harmonic {
    float order, amplitude, phase;
  };
  static constexpr Harmonic kHarmonics[] = {{3, 3.0f, 0.5f}, {5, 2.0f, 1.3f}, {7, 1.5f, 2.1f}, {11, 1.0f, 4.0f}};
  float angle = std::atan2(y, x), r = Length(x, y);
  float radius = 20 + 4 * (Texture(x, y, 4, 1) - 0.5f);
  for (const Harmonic& h : kHarmonics) radius += h.amplitude * std::sin(h.order * angle + h.phase);
  float body = Smooth(radius + 1, radius - 6, r);
  float heat = 0.6f + 0.4f * Smooth(24, 0, r);  // by plain distance: hot in the middle without creases
  return body * heat * (0.7f + 0.3f * Texture(x, y, 3.5f, 2));
}

float Cloud(float x, float y) {
  static constexpr Blob kPuffs[] = {{0, 1, 14},  {-12, 4, 11}, {12, 5, 11}, {-6, -7, 11},
                                    {8, -6, 12}, {-21, 7, 8},  {21, 8, 8}};
  return Blobs(kPuffs, x, y, 0.35f) * (0.78f + 0.22f * Texture(x, y, 6, 3));
}

float Smoke(float x, float y) {
  static constexpr Blob kPuffs[] = {{0, 0, 17}, {-11, 5, 13}, {11, 3, 13}, {-5, -9, 13}, {9, -8, 12}};
  // Bending the coordinates by noise turns round puffs into wisps.
  float wx = x + 9 * (Texture(x, y, 10, 4) - 0.5f), wy = y + 9 * (Texture(x, y, 10, 5) - 0.5f);
  float density = Blobs(kPuffs, wx, wy, 0.0f);
  return 0.6f * density * (0.3f + 0.7f * Texture(x, y, 5, 6));
}

float Snow(float x, float y) {
  // One arm along +x with a pair of branches at two points; the fold repeats it six times.
  struct Stroke {
    Vec from, to;
  };
  constexpr float kSin60 = std::numbers::sqrt3_v<float> / 2;  // branches leave at 60 degrees
  static constexpr Stroke kArm[] = {{{0, 0}, {28, 0}},
                                    {{11, 0}, {11 + 8 * 0.5f, 8 * kSin60}},
                                    {{19, 0}, {19 + 5 * 0.5f, 5 * kSin60}}};
  Vec p = FoldArms(x, y, 6);
  float d = Length(x, y) - 3.5f;  // the solid middle
  for (const Stroke& s : kArm) d = std::min(d, SegmentDistance(p, s.from, s.to) - 1.1f);
  return Edge(-d, 1);
}

using ShapeFunction = float (*)(float x, float y);

struct Shape {
  ShapeFunction brightness;
  int samples;  // per pixel along each axis: 4 keeps edges, thin rays and points smooth; soft shapes need 1
};

constexpr Shape kShapes[kParticleShapeCount] = {
    {PixelDot, 4}, {Disk, 4},  {Square, 4}, {Line, 4},      {Star, 4},  {Circle, 4}, {Ring, 1},
    {Sphere, 1},   {Flare, 4}, {Spark, 4},  {Explosion, 1}, {Cloud, 1}, {Smoke, 1},  {Snow, 4}};

float Coverage(const Shape& shape, int px, int py) {
  float sum = 0;
  for (int j = 0; j < shape.samples; ++j)
    for (int i = 0; i < shape.samples; ++i) {
      float x = static_cast<float>(px) + (static_cast<float>(i) + 0.5f) / static_cast<float>(shape.samples) - kCentre;
      float y = static_cast<float>(py) + (static_cast<float>(j) + 0.5f) / static_cast<float>(shape.samples) - kCentre;
      sum += Clamp01(shape.brightness(x, y));
    }
  return sum / static_cast<float>(shape.samples * shape.samples);
}

}  // namespace

CImage ParticleShapeImage(int shape) {
  CImage image;
  if (shape < 0 || shape >= kParticleShapeCount || !image.Create(kSize, kSize)) return image;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      auto alpha = static_cast<uint32_t>(std::lround(Coverage(kShapes[shape], x, y) * 255));
      image.SetPixel(x, y, alpha << 24 | kWhite);
    }
  return image;
}

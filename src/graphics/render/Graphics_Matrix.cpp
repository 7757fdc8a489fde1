/*
 * Builds and applies 4×4 float matrices for row vectors: a point is multiplied as v × M, so
 * translation sits in row 3 and MatrixMultiply(a, b) applies a first. The rotations, view matrix
 * and projections fill the same element layout, and TransformCoord applies any of them with the
 * homogeneous divide. Small local vector helpers serve normalisation and the view basis.
 */
#include "graphics/render/Graphics_Matrix.h"

#include <cmath>

namespace {

RVector3 Sub(const RVector3& a, const RVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const RVector3& a, const RVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RVector3 Cross(const RVector3& a, const RVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
RVector3 Normalize(const RVector3& v) {
  float len = std::sqrt(Dot(v, v));
  // A zero-length vector comes back unchanged instead of dividing by zero.
  if (len == 0) return v;
  return {v.x / len, v.y / len, v.z / len};
}

RMatrix Zero() { return RMatrix{}; }

}  // namespace

RMatrix MatrixIdentity() {
  RMatrix r = Zero();
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b) {
  RMatrix r = Zero();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      // Row i of a dotted with column j of b, the ordinary product.
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

RMatrix MatrixTranslation(float x, float y, float z) {
  RMatrix r = MatrixIdentity();
  // Row 3 is the translation, because the row vector's implied w of 1 multiplies it.
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

RMatrix MatrixScaling(float x, float y, float z) {
  RMatrix r = MatrixIdentity();
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

// The sine sits at [1][2] and its negative at [2][1], the transpose of the column-vector form, as
// the row-vector convention requires.
RMatrix MatrixRotationX(float a) {
  RMatrix r = MatrixIdentity();
  float c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

RMatrix MatrixRotationY(float a) {
  RMatrix r = MatrixIdentity();
  float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

RMatrix MatrixRotationZ(float a) {
  RMatrix r = MatrixIdentity();
  float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

RMatrix MatrixRotationAxis(const RVector3& axis, float a) {
  // With a zero axis, Normalize returns zero, every axis term drops out, and the result only
  // scales x, y and z by cos a.
  RVector3 v = Normalize(axis);
  float c = std::cos(a), s = std::sin(a), t = 1 - c;
  RMatrix r = MatrixIdentity();
  r.m[0][0] = t * v.x * v.x + c;
  r.m[0][1] = t * v.x * v.y + s * v.z;
  r.m[0][2] = t * v.x * v.z - s * v.y;
  r.m[1][0] = t * v.x * v.y - s * v.z;
  r.m[1][1] = t * v.y * v.y + c;
  r.m[1][2] = t * v.y * v.z + s * v.x;
  r.m[2][0] = t * v.x * v.z + s * v.y;
  r.m[2][1] = t * v.y * v.z - s * v.x;
  r.m[2][2] = t * v.z * v.z + c;
  return r;
}

RMatrix MatrixLookAtLH(const RVector3& eye, const RVector3& at, const RVector3& up) {
  RVector3 z = Normalize(Sub(at, eye));
  // The right axis is up × forward. If up is parallel to the look direction, the cross product is
  // zero and the basis collapses.
  RVector3 x = Normalize(Cross(up, z));
  RVector3 y = Cross(z, x);
  RMatrix r = MatrixIdentity();
  r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x;
  r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y;
  r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z;
  // Row 3 moves the eye to the origin, expressed along each new axis.
  r.m[3][0] = -Dot(x, eye);
  r.m[3][1] = -Dot(y, eye);
  r.m[3][2] = -Dot(z, eye);
  return r;
}

RMatrix MatrixOrthoLH(float w, float h, float zn, float zf) {
  RMatrix r = MatrixIdentity();
  r.m[0][0] = 2 / w;
  r.m[1][1] = 2 / h;
  // Maps view z from zn to zf onto 0 to 1. Example: zn 1 and zf 32000 send z = 1 to 0 and z =
  // 32000 to 1.
  r.m[2][2] = 1 / (zf - zn);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

RMatrix MatrixPerspectiveLH(float w, float h, float zn, float zf) {
  RMatrix r = Zero();
  r.m[0][0] = 2 * zn / w;
  r.m[1][1] = 2 * zn / h;
  r.m[2][2] = zf / (zf - zn);
  // Copies view z into w, so the divide gives perspective.
  r.m[2][3] = 1;
  // With [2][2], clip z / w is 0 at zn and 1 at zf.
  r.m[3][2] = zn * zf / (zn - zf);
  return r;
}

RMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  // ys is the cotangent of half the vertical field of view; x is scaled by ys / aspect.
  float ys = 1 / std::tan(fovY / 2);
  RMatrix r = Zero();
  r.m[0][0] = ys / aspect;
  r.m[1][1] = ys;
  r.m[2][2] = zf / (zf - zn);
  r.m[2][3] = 1;
  r.m[3][2] = -zn * zf / (zf - zn);
  return r;
}

RVector3 TransformCoord(const RVector3& v, const RMatrix& m) {
  float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
  float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
  float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
  float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
  // The divide is skipped when w is 1 (no change) and when w is 0, where it would be infinite; the
  // undivided point is returned then.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

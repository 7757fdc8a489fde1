/*
 * Checks the matrix helpers against hand-worked points: the order of a product, left-handed
 * rotations, the 2D room view and the perspective depth range, each within a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/render/Graphics_Matrix.h"

namespace {

void ExpectPoint(const RVector3& p, float x, float y, float z) {
  EXPECT_NEAR(p.x, x, 1e-4);
  EXPECT_NEAR(p.y, y, 1e-4);
  EXPECT_NEAR(p.z, z, 1e-4);
}

TEST(Matrix, MultiplyAppliesTheLeftMatrixFirst) {
  // Translating first gives (1, 1, 0) + (10, 0, 0) = (11, 1, 0), doubled to (22, 2, 0); scaling
  // first gives (2, 2, 0) + 10 = (12, 2, 0).
  RMatrix m = MatrixMultiply(MatrixTranslation(10, 0, 0), MatrixScaling(2, 2, 2));
  ExpectPoint(TransformCoord({1, 1, 0}, m), 22, 2, 0);
  m = MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(10, 0, 0));
  ExpectPoint(TransformCoord({1, 1, 0}, m), 12, 2, 0);
}

TEST(Matrix, RotationsAreLeftHanded) {
  const float quarter = 3.14159265f / 2;
  ExpectPoint(TransformCoord({1, 0, 0}, MatrixRotationZ(quarter)), 0, 1, 0);
  ExpectPoint(TransformCoord({0, 1, 0}, MatrixRotationX(quarter)), 0, 0, 1);
  ExpectPoint(TransformCoord({0, 0, 1}, MatrixRotationY(quarter)), 1, 0, 0);
  // The axis form agrees with the single-axis forms.
  RMatrix a = MatrixRotationAxis({0, 0, 2}, 0.7f), z = MatrixRotationZ(0.7f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], z.m[i][j], 1e-6) << i << j;
}

TEST(Matrix, TwoDimensionalViewMapsTheRoomRectangle) {
  // The room rectangle (100, 50, 200, 100) seen from -16000 with the
  // negative height: its corners land on the clip-space corners, y down.
  RMatrix view = MatrixLookAtLH({200, 100, -16000}, {200, 100, 0}, {0, 1, 0});
  RMatrix proj = MatrixOrthoLH(200, -100, 1, 32000);
  RMatrix both = MatrixMultiply(view, proj);
  // x is (100 - 200) / 100 = -1 and y is (50 - 100) / -50 = 1; the plane lies 16000 from the eye,
  // so z = (16000 - 1) / (32000 - 1).
  ExpectPoint(TransformCoord({100, 50, 0}, both), -1, 1, 15999.0f / 31999.0f);
  ExpectPoint(TransformCoord({300, 150, 0}, both), 1, -1, 15999.0f / 31999.0f);
}

TEST(Matrix, PerspectiveMapsNearAndFarToZeroAndOne) {
  RMatrix p = MatrixPerspectiveFovLH(3.14159265f / 2, 1, 1, 100);
  EXPECT_NEAR(TransformCoord({0, 0, 1}, p).z, 0, 1e-6);
  EXPECT_NEAR(TransformCoord({0, 0, 100}, p).z, 1, 1e-5);
  // A 90° field at aspect 1 maps x / z = 1 to x 1, and in q the width 2 at near 1 does the same.
  ExpectPoint(TransformCoord({10, 0, 10}, p), 1, 0, TransformCoord({0, 0, 10}, p).z);
  RMatrix q = MatrixPerspectiveLH(2, 2, 1, 100);
  EXPECT_NEAR(TransformCoord({10, 0, 10}, q).x, 1, 1e-6);
}

}  // namespace

// The matrix helpers the renderer needs, in the row-vector convention of the
// original device interface: a point transforms as v × M, so A × B applies A
// first. Matrices are row-major (m[row][column]); element _41.._43 is the
// translation.
#pragma once

struct RMatrix {
  float m[4][4];
};

struct RVector3 {
  float x, y, z;
};

RMatrix MatrixIdentity();
// a × b: the transform of a followed by that of b.
RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b);
RMatrix MatrixTranslation(float x, float y, float z);
RMatrix MatrixScaling(float x, float y, float z);
// Angles in radians; positive angles turn clockwise looking along the axis
// towards the origin (the left-handed convention).
RMatrix MatrixRotationX(float angle);
RMatrix MatrixRotationY(float angle);
RMatrix MatrixRotationZ(float angle);
RMatrix MatrixRotationAxis(const RVector3& axis, float angle);
// Left-handed view matrix looking from eye to at.
RMatrix MatrixLookAtLH(const RVector3& eye, const RVector3& at, const RVector3& up);
// Left-handed projections mapping depth near..far to 0..1.
RMatrix MatrixOrthoLH(float width, float height, float zNear, float zFar);
RMatrix MatrixPerspectiveLH(float width, float height, float zNear, float zFar);
RMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// v × M with the homogeneous divide.
RVector3 TransformCoord(const RVector3& v, const RMatrix& m);

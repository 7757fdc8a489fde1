// 3D mode: the state that decides whether drawing uses depth (mode,
// perspective, hidden-surface removal, the drawing depth) and the game's own
// lighting, shading, culling and fog; the 3D primitive buffer; the ready-made
// solids; lights; world transforms and their stack; the projections.
// Everything draws through the renderer's batches.
#pragma once

#include <cstdint>

#include "graphics/render/Graphics_Matrix.h"
#include "graphics/render/Graphics_Renderer.h"

struct R3DState {
  bool mode = false;
  bool perspective = true;
  bool hidden = true;
  double depth = 0;  // z of 2D drawing; always 0 outside 3D mode
  bool lighting = false;
  bool smooth = true;
  bool culling = false;
  bool fog = false;
  int32_t fogColor = 0;  // game colour
  double fogStart = 0, fogEnd = 1;
};
// Read it; change it only through the setters below, which keep the
// renderer's states in step.
extern R3DState Scene3D;

// ---- mode and states --------------------------------------------------------------------

// Switches 3D mode (perspective and hidden-surface removal follow it); the
// back buffer is made again with or without a depth buffer. When that fails:
// "Failed to use 3D mode.", the mode stays off, false. The same mode again
// changes nothing and succeeds.
bool Scene3DSetMode(bool on);
void Scene3DSetPerspective(bool on);
void Scene3DSetHidden(bool on);
// Clamped to -16000..16000 in 3D mode; 0 outside it.
void Scene3DSetDepth(double depth);
void Scene3DSetLighting(bool on);
void Scene3DSetShading(bool smooth);
void Scene3DSetFog(bool on, int64_t color, double start, double end);
// Culls counter-clockwise faces.
void Scene3DSetCulling(bool on);
// Whether the 2D projection of a view is the perspective one.
bool Scene3DPerspectiveProjection();
// Back to the start-up state (tests); the mode switch goes through the device.
void Scene3DResetState();

// ---- primitives -------------------------------------------------------------------------

// One primitive holds at most this many vertices; later ones are dropped.
constexpr int kScene3DMaxVertices = 32001;

// Kind 1..6 (point list .. triangle fan); texture -1 for none.
void Scene3DPrimitiveBegin(int kind, int texture);
void Scene3DVertex(double x, double y, double z, double nx, double ny, double nz, double u, double v,
               uint32_t argb);
void Scene3DPrimitiveEnd();
// Vertices sent to the renderer by primitives and solids so far (tests).
int64_t Scene3DVerticesSent();

// ---- solids (current drawing colour and alpha; texture repeat on) ---------------------------

struct RBox {
  double x1, y1, z1, x2, y2, z2;
};

void Scene3DDrawBlock(const RBox& b, int texture, double hrepeat, double vrepeat);
void Scene3DDrawCylinder(const RBox& b, int texture, double hrepeat, double vrepeat, bool closed,
                     int64_t steps);
void Scene3DDrawCone(const RBox& b, int texture, double hrepeat, double vrepeat, bool closed,
                 int64_t steps);
void Scene3DDrawEllipsoid(const RBox& b, int texture, double hrepeat, double vrepeat, int64_t steps);
// Upright between (x1, y1) and (x2, y2), from z1 to z2; nothing when the two
// points coincide.
void Scene3DDrawWall(const RBox& b, int texture, double hrepeat, double vrepeat);
// Slopes along x when z1 and z2 differ.
void Scene3DDrawFloor(const RBox& b, int texture, double hrepeat, double vrepeat);

// ---- lights ---------------------------------------------------------------------------------

Graphics::RLight Scene3DDirectionalLight(double dx, double dy, double dz, int64_t color);
// Linear attenuation 4 / range (none for a range of 0 or less).
Graphics::RLight Scene3DPointLight(double x, double y, double z, double range, int64_t color);
void Scene3DLightDefine(int64_t index, const Graphics::RLight& light);
void Scene3DLightEnable(int64_t index, bool enable);

// ---- world transforms -------------------------------------------------------------------------

constexpr int kScene3DStackSize = 1001;

void Scene3DTransformSet(const RMatrix& m);
// The new transformation applies after those already there (current × m).
void Scene3DTransformAdd(const RMatrix& m);
// Angle in degrees: the rotation about an axis by the negated angle.
RMatrix Scene3DRotation(int axis, double degrees);  // axis 0 x, 1 y, 2 z
RMatrix Scene3DRotationAxis(double xa, double ya, double za, double degrees);

void Scene3DStackClear();
bool Scene3DStackEmpty();
bool Scene3DStackPush();     // false when full
bool Scene3DStackPop();      // false when empty
bool Scene3DStackTop();      // false when empty
bool Scene3DStackDiscard();  // false when empty

// ---- projections (room drawing replaces them at the next view) ----------------------------------

void Scene3DSetProjection(const RVector3& from, const RVector3& to, const RVector3& up);
void Scene3DSetProjectionExt(const RVector3& from, const RVector3& to, const RVector3& up,
                         double angle, double aspect, double znear, double zfar);
void Scene3DSetProjectionOrtho(double x, double y, double w, double h, double angle);
void Scene3DSetProjectionPerspective(double x, double y, double w, double h, double angle);

/*
 * Binds the game language's 3D built-ins to the scene and model code. Each entry in kEntries pairs
 * a script name with a handler that reads its arguments by position, converts them, and calls a
 * Scene3D function or a C3D_Model method. Mode switches and transform-stack calls report success
 * as 1 or 0; the other handlers set no result. Model handlers look up the model from argument 0
 * and do nothing when it is missing. Immediate vertex calls replay the same record a model would
 * store, so direct and model drawing share one vertex path. Nothing is visible to scripts until
 * Register3DFunctions runs.
 */
#include "graphics/3d/Function_3D.h"

#include <string>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/3d/Graphics_3D.h"
#include "graphics/3d/Graphics_3D_Model.h"
#include "system/File_Tables.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"

namespace {

// Reads arguments i, i+1 and i+2 as x, y and z, each narrowed to float. For example, Vec(args, 3)
// takes arguments 3 to 5.
RVector3 Vec(const RValue* args, int i) {
  return {static_cast<float>(ArgReal(args, i)), static_cast<float>(ArgReal(args, i + 1)),
          static_cast<float>(ArgReal(args, i + 2))};
}

// Six consecutive arguments from i, kept as doubles and placed into RBox in its member order.
RBox Box(const RValue* args, int i) {
  return {ArgReal(args, i),     ArgReal(args, i + 1), ArgReal(args, i + 2),
          ArgReal(args, i + 3), ArgReal(args, i + 4), ArgReal(args, i + 5)};
}

// A model command's record: kind and `count` arguments from `first` on.
RModelRecord Record(int kind, const RValue* args, int first, int count) {
  RModelRecord r;
  r.kind = kind;
  // Only the first `count` slots of p are written. The largest count any entry passes is 10.
  for (int i = 0; i < count; ++i) r.p[i] = ArgReal(args, first + i);
  return r;
}

// The model named by argument 0; null (and nothing happens) when there is none.
C3D_Model* ModelArg(const RValue* args) { return ModelGet(ArgInt64(args, 0)); }

// ---- mode and states --------------------------------------------------------------------

BUILTIN(StartFn) { result.SetReal(Scene3DSetMode(true) ? 1 : 0); }
// Returns 1 even when 3D mode was already off, because Scene3DSetMode reports success for an
// unchanged mode.
BUILTIN(EndFn) { result.SetReal(Scene3DSetMode(false) ? 1 : 0); }
BUILTIN(SetPerspectiveFn) { Scene3DSetPerspective(ArgBool(args, 0)); }
BUILTIN(SetHiddenFn) { Scene3DSetHidden(ArgBool(args, 0)); }
BUILTIN(SetDepthFn) { Scene3DSetDepth(ArgReal(args, 0)); }
BUILTIN(SetLightingFn) { Scene3DSetLighting(ArgBool(args, 0)); }
BUILTIN(SetShadingFn) { Scene3DSetShading(ArgBool(args, 0)); }
// The fog colour arrives as an integer, and Scene3DSetFog keeps only its low 24 bits.
BUILTIN(SetFogFn) { Scene3DSetFog(ArgBool(args, 0), ArgInt64(args, 1), ArgReal(args, 2), ArgReal(args, 3)); }
BUILTIN(SetCullingFn) { Scene3DSetCulling(ArgBool(args, 0)); }

// ---- primitives and solids --------------------------------------------------------------------

BUILTIN(PrimitiveBeginFn) { Scene3DPrimitiveBegin(ArgInt(args, 0), -1); }
// Argument 1 is the texture, which is stored with the buffer and bound only when the primitive
// ends. The plain form passes -1.
BUILTIN(PrimitiveBeginTextureFn) { Scene3DPrimitiveBegin(ArgInt(args, 0), ArgInt(args, 1)); }
BUILTIN(PrimitiveEndFn) { Scene3DPrimitiveEnd(); }

// The vertex functions are the model's vertex commands performed at once.
template <int Kind, int Count>
BUILTIN(VertexFn) {
  // The table supplies Kind and Count. For example, VertexFn<3, 5> builds a kind-3 record from
  // arguments 0 to 4, the same record ModelRecordFn<3, 5> would store.
  ModelReplayRecord(Record(Kind, args, 0, Count), 0, 0, 0, -1);
}

// Arguments 0 to 5 are the box, 6 is the texture, and 7 and 8 are the texture's horizontal and
// vertical extents.
BUILTIN(DrawBlockFn) { Scene3DDrawBlock(Box(args, 0), ArgInt(args, 6), ArgReal(args, 7), ArgReal(args, 8)); }
BUILTIN(DrawCylinderFn) {
  // Argument 9 is the closed flag. Argument 10 is the step count, which is clamped to 3 to 128.
  Scene3DDrawCylinder(Box(args, 0), ArgInt(args, 6), ArgReal(args, 7), ArgReal(args, 8), ArgBool(args, 9),
                  ArgInt64(args, 10));
}
BUILTIN(DrawConeFn) {
  Scene3DDrawCone(Box(args, 0), ArgInt(args, 6), ArgReal(args, 7), ArgReal(args, 8), ArgBool(args, 9),
              ArgInt64(args, 10));
}
BUILTIN(DrawEllipsoidFn) {
  // An ellipsoid has no closed flag, so its step count is argument 9.
  Scene3DDrawEllipsoid(Box(args, 0), ArgInt(args, 6), ArgReal(args, 7), ArgReal(args, 8), ArgInt64(args, 9));
}
BUILTIN(DrawWallFn) { Scene3DDrawWall(Box(args, 0), ArgInt(args, 6), ArgReal(args, 7), ArgReal(args, 8)); }
BUILTIN(DrawFloorFn) { Scene3DDrawFloor(Box(args, 0), ArgInt(args, 6), ArgReal(args, 7), ArgReal(args, 8)); }

// ---- projections ----------------------------------------------------------------------------

BUILTIN(ProjectionFn) { Scene3DSetProjection(Vec(args, 0), Vec(args, 3), Vec(args, 6)); }
// Arguments are from, to and up as three vectors, then the field of view in degrees, the aspect
// ratio, and the near and far planes.
BUILTIN(ProjectionExtFn) {
  Scene3DSetProjectionExt(Vec(args, 0), Vec(args, 3), Vec(args, 6), ArgReal(args, 9), ArgReal(args, 10),
                      ArgReal(args, 11), ArgReal(args, 12));
}
BUILTIN(ProjectionOrthoFn) {
  // The orthographic and perspective forms both take x, y, w, h and angle, and differ only in the
  // flag passed to SetProjection2D.
  Scene3DSetProjectionOrtho(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4));
}
BUILTIN(ProjectionPerspectiveFn) {
  Scene3DSetProjectionPerspective(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                              ArgReal(args, 4));
}

// ---- world transforms -------------------------------------------------------------------------

RMatrix Translation(const RValue* args) {
  // Each matrix maker reads its arguments from 0, so one maker serves both the set and add forms
  // of a transform.
  const RVector3 v = Vec(args, 0);
  return MatrixTranslation(v.x, v.y, v.z);
}
RMatrix Scaling(const RValue* args) {
  const RVector3 v = Vec(args, 0);
  return MatrixScaling(v.x, v.y, v.z);
}
template <int Axis>
RMatrix Rotation(const RValue* args) {
  // Axis 0, 1 and 2 select x, y and z. The angle is in degrees and is negated and converted inside
  // Scene3DRotation.
  return Scene3DRotation(Axis, ArgReal(args, 0));
}
RMatrix RotationAxis(const RValue* args) {
  return Scene3DRotationAxis(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3));
}

// The maker is a template argument, so each table entry is a separate function with no choice made
// at run time. The set form replaces the world matrix.
template <RMatrix (*Make)(const RValue*)>
BUILTIN(TransformSetFn) {
  Scene3DTransformSet(Make(args));
}
template <RMatrix (*Make)(const RValue*)>
BUILTIN(TransformAddFn) {
  // The add form composes, making the world matrix current × new.
  Scene3DTransformAdd(Make(args));
}
BUILTIN(TransformIdentityFn) { Scene3DTransformSet(MatrixIdentity()); }

BUILTIN(StackClearFn) { Scene3DStackClear(); }
// Push returns 0 when the stack is full. Pop, top and discard return 0 when it is empty.
BUILTIN(StackEmptyFn) { result.SetReal(Scene3DStackEmpty() ? 1 : 0); }
BUILTIN(StackPushFn) { result.SetReal(Scene3DStackPush() ? 1 : 0); }
BUILTIN(StackPopFn) { result.SetReal(Scene3DStackPop() ? 1 : 0); }
BUILTIN(StackTopFn) { result.SetReal(Scene3DStackTop() ? 1 : 0); }
BUILTIN(StackDiscardFn) { result.SetReal(Scene3DStackDiscard() ? 1 : 0); }

// ---- lights ---------------------------------------------------------------------------------

BUILTIN(LightDirectionFn) {
  // Argument 0 is the light index, 1 to 3 the direction, and 4 the colour with red in its low
  // byte.
  Scene3DLightDefine(ArgInt(args, 0),
                 Scene3DDirectionalLight(ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgInt64(args, 4)));
}
BUILTIN(LightPointFn) {
  // For a point light, arguments 1 to 3 are the position, 4 is the range and 5 is the colour.
  Scene3DLightDefine(ArgInt(args, 0), Scene3DPointLight(ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                                                ArgReal(args, 4), ArgInt64(args, 5)));
}
BUILTIN(LightEnableFn) { Scene3DLightEnable(ArgInt(args, 0), ArgBool(args, 1)); }

// ---- models -----------------------------------------------------------------------------------

BUILTIN(ModelCreateFn) { result.SetReal(ModelCreate()); }
// The raw index is passed on whether or not a model exists at it.
BUILTIN(ModelDestroyFn) { ModelDestroy(ArgInt64(args, 0)); }
BUILTIN(ModelClearFn) {
  // This empties the model's records but keeps its index.
  if (C3D_Model* m = ModelArg(args)) m->Clear();
}

// A missing or unreadable file, or one that is not a whole model, leaves the
// model empty; the game is not told.
BUILTIN(ModelLoadFn) {
  C3D_Model* m = ModelArg(args);
  if (!m) return;
  std::string text;
  // The name is mapped through HostPath before reading. A failed read clears the model, so no
  // earlier records survive.
  if (!ReadWholeFile(HostPath(ArgText(args, 1).view()), text)) {
    m->Clear();
    return;
  }
  m->LoadText(text);
}

BUILTIN(ModelSaveFn) {
  const C3D_Model* m = ModelArg(args);
  if (!m) return;
  const std::string name = ArgText(args, 1).str();
  // When SecureAllows refuses the write, the handler returns quietly with no error and the file
  // untouched.
  if (!SecureAllows(SecureAction::WriteFile, name)) return;
  // The old file stays when the write fails; the game hears of it.
  if (!WriteFileAtomic(HostPath(name), m->SaveText())) GameError("Failed to save model to file " + name);
}

BUILTIN(ModelDrawFn) {
  // Arguments 1 to 4 go straight to C3D_Model::Draw.
  if (const C3D_Model* m = ModelArg(args))
    m->Draw(ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgInt(args, 4));
}

BUILTIN(ModelPrimitiveBeginFn) {
  // Kind 0 records a begin carrying one value, argument 1. Kind 1 records an end carrying none.
  // Vertex records use kinds 2 to 9 and solids use kinds 10 to 15.
  if (C3D_Model* m = ModelArg(args)) m->Add(Record(0, args, 1, 1));
}
BUILTIN(ModelPrimitiveEndFn) {
  if (C3D_Model* m = ModelArg(args)) m->Add(Record(1, args, 1, 0));
}

// Records `Kind` with the arguments after the model index.
template <int Kind, int Count>
BUILTIN(ModelRecordFn) {
  // For example, ModelRecordFn<10, 8> for d3d_model_block records kind 10 from arguments 1 to 8.
  if (C3D_Model* m = ModelArg(args)) m->Add(Record(Kind, args, 1, Count));
}

// The vertex entries pass the same <Kind, Count> pairs to VertexFn and ModelRecordFn, which keeps
// direct and recorded vertices interchangeable.
const BuiltinEntry kEntries[] = {
    {"d3d_start", StartFn},
    {"d3d_end", EndFn},
    {"d3d_set_perspective", SetPerspectiveFn},
    {"d3d_set_hidden", SetHiddenFn},
    {"d3d_set_depth", SetDepthFn},
    {"d3d_set_lighting", SetLightingFn},
    {"d3d_set_shading", SetShadingFn},
    {"d3d_set_fog", SetFogFn},
    {"d3d_set_culling", SetCullingFn},
    {"d3d_primitive_begin", PrimitiveBeginFn},
    {"d3d_primitive_begin_texture", PrimitiveBeginTextureFn},
    {"d3d_primitive_end", PrimitiveEndFn},
    {"d3d_vertex", VertexFn<2, 3>},
    {"d3d_vertex_color", VertexFn<3, 5>},
    {"d3d_vertex_texture", VertexFn<4, 5>},
    {"d3d_vertex_texture_color", VertexFn<5, 7>},
    {"d3d_vertex_normal", VertexFn<6, 6>},
    {"d3d_vertex_normal_color", VertexFn<7, 8>},
    {"d3d_vertex_normal_texture", VertexFn<8, 8>},
    {"d3d_vertex_normal_texture_color", VertexFn<9, 10>},
    {"d3d_draw_block", DrawBlockFn},
    {"d3d_draw_cylinder", DrawCylinderFn},
    {"d3d_draw_cone", DrawConeFn},
    {"d3d_draw_ellipsoid", DrawEllipsoidFn},
    {"d3d_draw_wall", DrawWallFn},
    {"d3d_draw_floor", DrawFloorFn},
    {"d3d_set_projection", ProjectionFn},
    {"d3d_set_projection_ext", ProjectionExtFn},
    {"d3d_set_projection_ortho", ProjectionOrthoFn},
    {"d3d_set_projection_perspective", ProjectionPerspectiveFn},
    {"d3d_transform_set_identity", TransformIdentityFn},
    {"d3d_transform_set_translation", TransformSetFn<Translation>},
    {"d3d_transform_add_translation", TransformAddFn<Translation>},
    {"d3d_transform_set_scaling", TransformSetFn<Scaling>},
    {"d3d_transform_add_scaling", TransformAddFn<Scaling>},
    {"d3d_transform_set_rotation_x", TransformSetFn<Rotation<0>>},
    {"d3d_transform_add_rotation_x", TransformAddFn<Rotation<0>>},
    {"d3d_transform_set_rotation_y", TransformSetFn<Rotation<1>>},
    {"d3d_transform_add_rotation_y", TransformAddFn<Rotation<1>>},
    {"d3d_transform_set_rotation_z", TransformSetFn<Rotation<2>>},
    {"d3d_transform_add_rotation_z", TransformAddFn<Rotation<2>>},
    {"d3d_transform_set_rotation_axis", TransformSetFn<RotationAxis>},
    {"d3d_transform_add_rotation_axis", TransformAddFn<RotationAxis>},
    {"d3d_transform_stack_clear", StackClearFn},
    {"d3d_transform_stack_empty", StackEmptyFn},
    {"d3d_transform_stack_push", StackPushFn},
    {"d3d_transform_stack_pop", StackPopFn},
    {"d3d_transform_stack_top", StackTopFn},
    {"d3d_transform_stack_discard", StackDiscardFn},
    {"d3d_light_define_direction", LightDirectionFn},
    {"d3d_light_define_point", LightPointFn},
    {"d3d_light_enable", LightEnableFn},
    {"d3d_model_create", ModelCreateFn},
    {"d3d_model_destroy", ModelDestroyFn},
    {"d3d_model_clear", ModelClearFn},
    {"d3d_model_load", ModelLoadFn},
    {"d3d_model_save", ModelSaveFn},
    {"d3d_model_draw", ModelDrawFn},
    {"d3d_model_primitive_begin", ModelPrimitiveBeginFn},
    {"d3d_model_primitive_end", ModelPrimitiveEndFn},
    {"d3d_model_vertex", ModelRecordFn<2, 3>},
    {"d3d_model_vertex_color", ModelRecordFn<3, 5>},
    {"d3d_model_vertex_texture", ModelRecordFn<4, 5>},
    {"d3d_model_vertex_texture_color", ModelRecordFn<5, 7>},
    {"d3d_model_vertex_normal", ModelRecordFn<6, 6>},
    {"d3d_model_vertex_normal_color", ModelRecordFn<7, 8>},
    {"d3d_model_vertex_normal_texture", ModelRecordFn<8, 8>},
    {"d3d_model_vertex_normal_texture_color", ModelRecordFn<9, 10>},
    {"d3d_model_block", ModelRecordFn<10, 8>},
    {"d3d_model_cylinder", ModelRecordFn<11, 10>},
    {"d3d_model_cone", ModelRecordFn<12, 10>},
    {"d3d_model_ellipsoid", ModelRecordFn<13, 9>},
    {"d3d_model_wall", ModelRecordFn<14, 8>},
    {"d3d_model_floor", ModelRecordFn<15, 8>},
};

}  // namespace

void Register3DFunctions() {
  // The count comes from the array's size, so adding an entry needs no other change.
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}

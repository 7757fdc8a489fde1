/*
 * Binds the script part_ and effect_ functions to the particle module. Each handler resolves
 * argument 0 to a particle type or system through ParticleType or ParticleSystem. When that lookup
 * yields null, setters do nothing, and the exists and count functions answer false or 0. Setters
 * copy arguments straight into fields of the type, system or element, which the particle module
 * reads later. Emitters, attractors, destroyers, deflectors and changers live in per-system
 * vectors indexed by argument 1, and generic handlers instantiated per vector serve the create,
 * destroy, destroy_all, exists and clear functions of all five kinds.
 */
#include "graphics/particles/Function_Particles.h"

#include "code/Code_Function.h"
#include "graphics/particles/Particle_Effect.h"
#include "graphics/particles/Particle_Main.h"

namespace {

// Missing types, systems and elements are passed over in silence.
RParticleType* ArgType(const RValue* args, int i = 0) { return ParticleType(ArgInt64(args, i)); }
// Systems resolve the same way, with the index read as a 64-bit integer.
RParticleSystem* ArgSystem(const RValue* args, int i = 0) { return ParticleSystem(ArgInt64(args, i)); }
// Colours are whole numbers.
double ArgColor(const RValue* args, int i) { return double(ArgInt64(args, i)); }

// colorKind records which setter ran (0 to 5 below), and count entries from argument 1 onward fill
// color. The RGB and HSV forms pass colors as false so their six bounds stay reals, while the
// others are read as whole-number colours.
void SetColors(RParticleType& t, int kind, const RValue* args, int count, bool colors) {
  t.colorKind = kind;
  for (int i = 0; i < count; ++i) t.color[i] = colors ? ArgColor(args, i + 1) : ArgReal(args, i + 1);
}

// ---- types ------------------------------------------------------------------------------

BUILTIN(TypeCreateFn) { result.SetReal(ParticleTypeCreate()); }
BUILTIN(TypeDestroyFn) {
  // Destroy overwrites the slot with a default-constructed type rather than removing it from the
  // table.
  if (RParticleType* t = ArgType(args)) *t = RParticleType();
}
BUILTIN(TypeExistsFn) { result.SetReal(ArgType(args) != nullptr); }
BUILTIN(TypeClearFn) {
  if (RParticleType* t = ArgType(args)) ParticleTypeClear(*t);
}
BUILTIN(TypeShapeFn) {
  if (RParticleType* t = ArgType(args)) {
    // Setting a shape resets sprite to -1, undoing an earlier part_type_sprite on this type.
    t->shape = ArgInt(args, 1);
    t->sprite = -1;
  }
}
BUILTIN(TypeSpriteFn) {
  if (RParticleType* t = ArgType(args)) {
    t->sprite = ArgInt(args, 1);
    t->animate = ArgBool(args, 2);
    t->stretch = ArgBool(args, 3);
    t->randomFrame = ArgBool(args, 4);
  }
}
// Four reals: min, max, increase, wiggle.
template <double RParticleType::*Min, double RParticleType::*Max, double RParticleType::*Increase,
          double RParticleType::*Wiggle>
BUILTIN(TypeRangeFn) {
  // Member pointers choose the four fields, so one body serves size, speed, direction and
  // orientation; arguments 1 to 4 are min, max, increase and wiggle in that order.
  if (RParticleType* t = ArgType(args)) {
    t->*Min = ArgReal(args, 1);
    t->*Max = ArgReal(args, 2);
    t->*Increase = ArgReal(args, 3);
    t->*Wiggle = ArgReal(args, 4);
  }
}
using T = RParticleType;
// Each alias fixes the template arguments, giving a plain function that can go into the table.
constexpr auto TypeSizeFn = TypeRangeFn<&T::sizeMin, &T::sizeMax, &T::sizeIncrease, &T::sizeWiggle>;
constexpr auto TypeSpeedFn = TypeRangeFn<&T::speedMin, &T::speedMax, &T::speedIncrease, &T::speedWiggle>;
constexpr auto TypeDirectionFn =
    TypeRangeFn<&T::directionMin, &T::directionMax, &T::directionIncrease, &T::directionWiggle>;
BUILTIN(TypeOrientationFn) {
  // Reuses the range handler for arguments 1 to 4, then looks the type up again for the relative
  // flag in argument 5.
  TypeRangeFn<&T::orientationMin, &T::orientationMax, &T::orientationIncrease, &T::orientationWiggle>(
      self, other, argc, args, result);
  if (RParticleType* t = ArgType(args)) t->orientationRelative = ArgBool(args, 5);
}
BUILTIN(TypeScaleFn) {
  if (RParticleType* t = ArgType(args)) {
    t->xScale = ArgReal(args, 1);
    t->yScale = ArgReal(args, 2);
  }
}
BUILTIN(TypeLifeFn) {
  if (RParticleType* t = ArgType(args)) {
    // Life bounds are read as integers, unlike the real ranges above.
    t->lifeMin = ArgInt(args, 1);
    t->lifeMax = ArgInt(args, 2);
  }
}
BUILTIN(TypeStepFn) {
  if (RParticleType* t = ArgType(args)) {
    t->stepNumber = ArgInt(args, 1);
    t->stepType = ArgInt(args, 2);
  }
}
BUILTIN(TypeDeathFn) {
  if (RParticleType* t = ArgType(args)) {
    t->deathNumber = ArgInt(args, 1);
    t->deathType = ArgInt(args, 2);
  }
}
BUILTIN(TypeGravityFn) {
  if (RParticleType* t = ArgType(args)) {
    t->gravity = ArgReal(args, 1);
    t->gravityDirection = ArgReal(args, 2);
  }
}
BUILTIN(TypeColor1Fn) {
  if (RParticleType* t = ArgType(args)) SetColors(*t, 0, args, 1, true);
}
BUILTIN(TypeColor2Fn) {
  if (RParticleType* t = ArgType(args)) SetColors(*t, 1, args, 2, true);
}
BUILTIN(TypeColor3Fn) {
  if (RParticleType* t = ArgType(args)) SetColors(*t, 2, args, 3, true);
}
BUILTIN(TypeColorRgbFn) {
  if (RParticleType* t = ArgType(args)) SetColors(*t, 3, args, 6, false);
}
BUILTIN(TypeColorHsvFn) {
  if (RParticleType* t = ArgType(args)) SetColors(*t, 4, args, 6, false);
}
BUILTIN(TypeColorMixFn) {
  // Mix stores two colours under kind 5, after the one-, two- and three-colour kinds 0 to 2.
  if (RParticleType* t = ArgType(args)) SetColors(*t, 5, args, 2, true);
}
BUILTIN(TypeAlpha1Fn) {
  // One alpha fills all three stages.
  if (RParticleType* t = ArgType(args)) t->alpha[0] = t->alpha[1] = t->alpha[2] = ArgReal(args, 1);
}
BUILTIN(TypeAlpha2Fn) {
  if (RParticleType* t = ArgType(args)) {
    t->alpha[0] = ArgReal(args, 1);
    t->alpha[2] = ArgReal(args, 2);
    // The middle stage is the average of the two given values: alpha 1 then 0 gives 0.5 in
    // between.
    t->alpha[1] = (t->alpha[0] + t->alpha[2]) / 2;
  }
}
BUILTIN(TypeAlpha3Fn) {
  if (RParticleType* t = ArgType(args))
    for (int i = 0; i < 3; ++i) t->alpha[i] = ArgReal(args, i + 1);
}
BUILTIN(TypeBlendFn) {
  if (RParticleType* t = ArgType(args)) t->additive = ArgBool(args, 1);
}

// ---- systems and particles ------------------------------------------------------------------

BUILTIN(SystemCreateFn) { result.SetReal(ParticleSystemCreate()); }
BUILTIN(SystemDestroyFn) {
  // Like type destroy, this resets the slot to a default-constructed system.
  if (RParticleSystem* ps = ArgSystem(args)) *ps = RParticleSystem();
}
BUILTIN(SystemExistsFn) { result.SetReal(ArgSystem(args) != nullptr); }
BUILTIN(SystemClearFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ParticleSystemClear(*ps);
}
BUILTIN(SystemDrawOrderFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ps->oldToNew = ArgBool(args, 1);
}
BUILTIN(SystemDepthFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ps->depth = ArgReal(args, 1);
}
BUILTIN(SystemPositionFn) {
  if (RParticleSystem* ps = ArgSystem(args)) {
    ps->x = ArgReal(args, 1);
    ps->y = ArgReal(args, 2);
  }
}
BUILTIN(SystemAutomaticUpdateFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ps->automaticUpdate = ArgBool(args, 1);
}
BUILTIN(SystemAutomaticDrawFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ps->automaticDraw = ArgBool(args, 1);
}
BUILTIN(SystemUpdateFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ParticleSystemUpdate(*ps);
}
BUILTIN(SystemDrawitFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ParticleSystemDraw(*ps);
}
BUILTIN(ParticlesCreateFn) {
  if (RParticleSystem* ps = ArgSystem(args))
    ParticlesCreate(*ps, ArgReal(args, 1), ArgReal(args, 2), ArgInt(args, 3), ArgInt64(args, 4));
}
BUILTIN(ParticlesCreateColorFn) {
  if (RParticleSystem* ps = ArgSystem(args))
    ParticlesCreate(*ps, ArgReal(args, 1), ArgReal(args, 2), ArgInt(args, 3), ArgInt64(args, 5),
                    int64_t(ArgInt(args, 4)) & 0xFFFFFFFF);
}
BUILTIN(ParticlesClearFn) {
  if (RParticleSystem* ps = ArgSystem(args)) ParticleSystemClearParticles(*ps);
}
BUILTIN(ParticlesCountFn) {
  const RParticleSystem* ps = ArgSystem(args);
  // A missing system counts as 0 particles.
  result.SetReal(ps ? double(ps->particles.size()) : 0);
}

// ---- the five element kinds ------------------------------------------------------------------

template <class E>
E* Element(RParticleSystem* ps, std::vector<E> RParticleSystem::*list, int64_t ind) {
  // Rejects a null system and any index outside the vector, then any slot whose exists flag is
  // off, so destroyed elements read as missing.
  if (!ps || ind < 0 || ind >= int64_t((ps->*list).size())) return nullptr;
  E& e = (ps->*list)[size_t(ind)];
  return e.exists ? &e : nullptr;
}
template <auto List>
auto* ArgElement(const RValue* args) {
  // Every element function takes the system in argument 0 and the element index in argument 1.
  return Element(ArgSystem(args), List, ArgInt64(args, 1));
}

template <auto List>
BUILTIN(ElementCreateFn) {
  RParticleSystem* ps = ArgSystem(args);
  // The index comes from TakeEntry on the chosen vector; without a system the answer is -1.
  result.SetReal(ps ? TakeEntry(ps->*List) : -1);
}
template <auto List>
BUILTIN(ElementDestroyFn) {
  // Destroy only clears the exists flag; the slot stays in the vector, so other indices keep their
  // meaning.
  if (auto* e = ArgElement<List>(args)) e->exists = false;
}
template <auto List>
BUILTIN(ElementDestroyAllFn) {
  // Destroy_all empties the vector, so every earlier index of that kind fails the bounds check
  // afterwards.
  if (RParticleSystem* ps = ArgSystem(args)) (ps->*List).clear();
}
template <auto List>
BUILTIN(ElementExistsFn) {
  result.SetReal(ArgElement<List>(args) != nullptr);
}
template <auto List>
BUILTIN(ElementClearFn) {
  // Clear resets the element to a default-constructed value of its own type, deduced from the
  // pointer.
  if (auto* e = ArgElement<List>(args)) *e = std::remove_reference_t<decltype(*e)>();
}

// Pointers to the five vectors, used as template arguments for ArgElement and the generic
// handlers.
constexpr auto Emitters = &RParticleSystem::emitters;
constexpr auto Attractors = &RParticleSystem::attractors;
constexpr auto Destroyers = &RParticleSystem::destroyers;
constexpr auto Deflectors = &RParticleSystem::deflectors;
constexpr auto Changers = &RParticleSystem::changers;

RRegion ArgRegion(const RValue* args) {
  // Regions always come from arguments 2 to 5, after the system and the element index.
  return {ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4), ArgReal(args, 5)};
}

BUILTIN(EmitterRegionFn) {
  if (REmitter* e = ArgElement<Emitters>(args)) {
    e->region = ArgRegion(args);
    e->shape = ArgInt(args, 6);
    e->distribution = ArgInt(args, 7);
  }
}
BUILTIN(EmitterBurstFn) {
  RParticleSystem* ps = ArgSystem(args);
  // Calls Element directly because ps is needed again for the burst. The emitter is passed as a
  // copy rather than as a reference into ps->emitters, which EmitterBurst also reaches through ps.
  if (REmitter* e = Element(ps, Emitters, ArgInt64(args, 1)))
    EmitterBurst(*ps, REmitter(*e), ArgInt(args, 2), ArgInt64(args, 3));
}
BUILTIN(EmitterStreamFn) {
  if (REmitter* e = ArgElement<Emitters>(args)) {
    e->streamType = ArgInt(args, 2);
    e->stream = ArgInt(args, 3);
  }
}
BUILTIN(AttractorPositionFn) {
  if (RAttractor* a = ArgElement<Attractors>(args)) {
    a->x = ArgReal(args, 2);
    a->y = ArgReal(args, 3);
  }
}
BUILTIN(AttractorForceFn) {
  if (RAttractor* a = ArgElement<Attractors>(args)) {
    a->force = ArgReal(args, 2);
    a->distance = ArgReal(args, 3);
    a->kind = ArgInt(args, 4);
    a->additive = ArgBool(args, 5);
  }
}
BUILTIN(DestroyerRegionFn) {
  if (RDestroyer* d = ArgElement<Destroyers>(args)) {
    d->region = ArgRegion(args);
    d->shape = ArgInt(args, 6);
  }
}
BUILTIN(DeflectorRegionFn) {
  if (RDeflector* d = ArgElement<Deflectors>(args)) d->region = ArgRegion(args);
}
BUILTIN(DeflectorKindFn) {
  if (RDeflector* d = ArgElement<Deflectors>(args)) d->kind = ArgInt(args, 2);
}
BUILTIN(DeflectorFrictionFn) {
  if (RDeflector* d = ArgElement<Deflectors>(args)) d->friction = ArgReal(args, 2);
}
BUILTIN(ChangerRegionFn) {
  if (RChanger* c = ArgElement<Changers>(args)) {
    c->region = ArgRegion(args);
    c->shape = ArgInt(args, 6);
  }
}
BUILTIN(ChangerTypesFn) {
  if (RChanger* c = ArgElement<Changers>(args)) {
    c->type1 = ArgInt(args, 2);
    c->type2 = ArgInt(args, 3);
  }
}
BUILTIN(ChangerKindFn) {
  if (RChanger* c = ArgElement<Changers>(args)) c->kind = ArgInt(args, 2);
}

// ---- ready-made effects ----------------------------------------------------------------------

void Effect(bool above, const RValue* args) {
  // The arguments are kind, x, y and an integer in argument 3, then the colour, masked to its low
  // 32 bits as in part_particles_create_color; above chooses which of the two layers is used.
  EffectCreate(above, ArgInt64(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgInt64(args, 3),
               int64_t(ArgInt(args, 4)) & 0xFFFFFFFF);
}
BUILTIN(EffectCreateBelowFn) { Effect(false, args); }
BUILTIN(EffectCreateAboveFn) { Effect(true, args); }
// effect_clear reads no arguments.
BUILTIN(EffectClearFn) { EffectClear(); }

// String literal concatenation builds the five names, for example "part_" "emitter" "_destroy_all"
// into part_emitter_destroy_all, each bound to the generic handler for that vector.
#define ELEMENT_FUNCTIONS(kind, List)                            \
  {"part_" kind "_create", ElementCreateFn<List>},               \
      {"part_" kind "_destroy", ElementDestroyFn<List>},         \
      {"part_" kind "_destroy_all", ElementDestroyAllFn<List>},  \
      {"part_" kind "_exists", ElementExistsFn<List>}, {"part_" kind "_clear", ElementClearFn<List>}

// part_type_color and part_type_alpha are aliases for the three-stage setters.
const BuiltinEntry kEntries[] = {
    {"part_type_create", TypeCreateFn},
    {"part_type_destroy", TypeDestroyFn},
    {"part_type_exists", TypeExistsFn},
    {"part_type_clear", TypeClearFn},
    {"part_type_shape", TypeShapeFn},
    {"part_type_sprite", TypeSpriteFn},
    {"part_type_size", TypeSizeFn},
    {"part_type_scale", TypeScaleFn},
    {"part_type_life", TypeLifeFn},
    {"part_type_step", TypeStepFn},
    {"part_type_death", TypeDeathFn},
    {"part_type_speed", TypeSpeedFn},
    {"part_type_direction", TypeDirectionFn},
    {"part_type_orientation", TypeOrientationFn},
    {"part_type_gravity", TypeGravityFn},
    {"part_type_color_mix", TypeColorMixFn},
    {"part_type_color_rgb", TypeColorRgbFn},
    {"part_type_color_hsv", TypeColorHsvFn},
    {"part_type_color1", TypeColor1Fn},
    {"part_type_color2", TypeColor2Fn},
    {"part_type_color3", TypeColor3Fn},
    {"part_type_color", TypeColor3Fn},
    {"part_type_alpha1", TypeAlpha1Fn},
    {"part_type_alpha2", TypeAlpha2Fn},
    {"part_type_alpha3", TypeAlpha3Fn},
    {"part_type_alpha", TypeAlpha3Fn},
    {"part_type_blend", TypeBlendFn},
    {"part_system_create", SystemCreateFn},
    {"part_system_destroy", SystemDestroyFn},
    {"part_system_exists", SystemExistsFn},
    {"part_system_clear", SystemClearFn},
    {"part_system_draw_order", SystemDrawOrderFn},
    {"part_system_depth", SystemDepthFn},
    {"part_system_position", SystemPositionFn},
    {"part_system_automatic_update", SystemAutomaticUpdateFn},
    {"part_system_automatic_draw", SystemAutomaticDrawFn},
    {"part_system_update", SystemUpdateFn},
    {"part_system_drawit", SystemDrawitFn},
    {"part_particles_create", ParticlesCreateFn},
    {"part_particles_create_color", ParticlesCreateColorFn},
    {"part_particles_clear", ParticlesClearFn},
    {"part_particles_count", ParticlesCountFn},
    ELEMENT_FUNCTIONS("emitter", Emitters),
    ELEMENT_FUNCTIONS("attractor", Attractors),
    ELEMENT_FUNCTIONS("destroyer", Destroyers),
    ELEMENT_FUNCTIONS("deflector", Deflectors),
    ELEMENT_FUNCTIONS("changer", Changers),
    {"part_emitter_region", EmitterRegionFn},
    {"part_emitter_burst", EmitterBurstFn},
    {"part_emitter_stream", EmitterStreamFn},
    {"part_attractor_position", AttractorPositionFn},
    {"part_attractor_force", AttractorForceFn},
    {"part_destroyer_region", DestroyerRegionFn},
    {"part_deflector_region", DeflectorRegionFn},
    {"part_deflector_kind", DeflectorKindFn},
    {"part_deflector_friction", DeflectorFrictionFn},
    {"part_changer_region", ChangerRegionFn},
    {"part_changer_types", ChangerTypesFn},
    {"part_changer_kind", ChangerKindFn},
    {"effect_create_below", EffectCreateBelowFn},
    {"effect_create_above", EffectCreateAboveFn},
    {"effect_clear", EffectClearFn},
};

}  // namespace

void RegisterParticleFunctions() {
  // The entry count is taken from the array size, as for the text table.
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}

// The action library: the functions drag-and-drop actions call. Each is a
// thin shell over the built-in function of its own family (called through
// the registry, so the behaviour lives in one place) or over the world's own
// operations, with the relative flag: an action performed "relative" adds
// its arguments to the current values.
#include "world/Function_Action.h"
#include "world/Instance_Setters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Function_Math.h"
#include "code/Instance_Class.h"
#include "graphics/sprite/Background_Class.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/particles/Particle_Main.h"
#include "graphics/sprite/Sprite_Main.h"
#include "sound/Sound_Class.h"
#include "world/Action_Run.h"
#include "world/Event_Main.h"
#include "world/Game_State.h"
#include "world/Instance_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

namespace {

// The built-in of the action's own family.
RValue Forward(const char* name, CInstance* self, CInstance* other, std::initializer_list<RValue> args) {
  // Looks the built-in up by name on each call and hands back whatever it returns, so callers that
  // ignore the result just drop it.
  return CallBuiltinNamed(name, self, other, args);
}

// An argument with the relative flag applied to the current value.
double Rel(double value, double current) { return ArgumentRelative ? current + value : value; }
// Without an instance the current value is 0, so a relative x of 16 with no self gives 16, while
// with self->x at 100 it gives 116.
double RelX(const RValue* args, int i, const CInstance* self) { return Rel(ArgReal(args, i), self ? self->x : 0); }
// Same rule as RelX but against self->y; absolute calls ignore the instance entirely.
double RelY(const RValue* args, int i, const CInstance* self) { return Rel(ArgReal(args, i), self ? self->y : 0); }

// The comparison operators: 1 smaller than, 2 larger than, anything else equal.
bool Compare(double a, double b, int op) { return op == 1 ? a < b : op == 2 ? a > b : a == b; }

// ---- obsolete -----------------------------------------------------------------------------

BUILTIN(ObsoleteFn) {}

// ---- motion and placement ------------------------------------------------------------------

BUILTIN(SetSpriteFn) {
  // Stops before any scaling when SetExistingSprite reports failure.
  if (!SetExistingSprite(self, ArgInt(args, 0))) return;
  // A scale of 0 or below leaves both scales unchanged; a positive scale such as 2 sets x and y
  // scale to 2 together.
  if (const double scale = ArgReal(args, 1); scale > 0) {
    SetInstanceXScale(*self, scale);
    SetInstanceYScale(*self, scale);
  }
}

// The first argument is a nine-character mask of '0' and '1', one character per keypad direction.
BUILTIN(MoveFn) {
  if (!self) return;
  const std::string dirs = ArgText(args, 0).str();
  // Anything other than exactly nine characters, or any character besides '0' and '1', is a game
  // error and nothing moves.
  if (dirs.size() != 9 || dirs.find_first_not_of("01") != std::string::npos) {
    GameError("Wrong argument to action_move().");
    return;
  }
  // An all-zero mask is valid but does nothing: the speed is left alone and no direction is
  // picked.
  if (dirs.find('1') == std::string::npos) return;
  // The speed is set before the direction is drawn, so picking the centre below can still zero it
  // afterwards.
  self->SetSpeed(Rel(ArgReal(args, 1), self->speed));
  // The keypad: 7 8 9 above, 4 5 6, 1 2 3 below, read from the bottom left.
  static constexpr double kDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};
  // Redraws until it hits a '1'; this ends because the check above proved at least one '1' exists.
  // With mask "000001000" only k = 5 qualifies, giving direction 0.
  int k;
  do k = RandomInt(9);
  while (dirs[size_t(k)] != '1');
  // Index 4 is the keypad centre, whose table entry -1 is never used as a direction: it stops the
  // instance instead.
  if (k == 4) {
    self->SetDirection(0);
    self->SetSpeed(0);
  } else {
    self->SetDirection(kDirections[k]);
  }
}

// Direction is argument 0 and speed argument 1.
BUILTIN(SetMotionFn) {
  if (!self) return;
  // Relative motion passes speed first and direction second to AddMotion, the reverse of the
  // argument order.
  if (ArgumentRelative) {
    self->AddMotion(ArgReal(args, 1), ArgReal(args, 0));
  } else {
    self->SetDirection(ArgReal(args, 0));
    self->SetSpeed(ArgReal(args, 1));
  }
}
BUILTIN(SetHspeedFn) {
  if (self) self->SetHspeed(Rel(ArgReal(args, 0), self->hspeed));
}
BUILTIN(SetVspeedFn) {
  if (self) self->SetVspeed(Rel(ArgReal(args, 0), self->vspeed));
}
// Direction and strength are each made relative to their own current value when the relative flag
// is set.
BUILTIN(SetGravityFn) {
  if (!self) return;
  self->gravityDirection = Rel(ArgReal(args, 0), self->gravityDirection);
  self->gravity = Rel(ArgReal(args, 1), self->gravity);
}
BUILTIN(SetFrictionFn) {
  if (self) self->friction = Rel(ArgReal(args, 0), self->friction);
}
// Only the target point is made relative; argument 2 goes through unchanged.
BUILTIN(MovePointFn) {
  if (self)
    Forward("move_towards_point", self, other, {RelX(args, 0, self), RelY(args, 1, self), args[2]});
}
BUILTIN(MoveToFn) {
  if (self) SetInstancePosition(*self, RelX(args, 0, self), RelY(args, 1, self));
}
// Returns the instance to its xStart/yStart, with no relative handling.
BUILTIN(MoveStartFn) {
  if (self) SetInstancePosition(*self, self->xStart, self->yStart);
}
BUILTIN(MoveRandomFn) { Forward("move_random", self, other, {args[0], args[1]}); }
BUILTIN(SnapFn) { Forward("move_snap", self, other, {args[0], args[1]}); }

// Argument 0: 0 wraps horizontally, 1 vertically, 2 both; any other value only re-sets the current
// position.
BUILTIN(WrapFn) {
  CLiveRoom* room = CurrentRoom();
  if (!self || !room) return;
  const int how = ArgInt(args, 0);
  // Without a sprite the width and height are 0, so the wrap lands exactly on the opposite edge.
  const CSprite* s = Sprites.Get(self->spriteIndex);
  const double w = s ? SpriteWidth(*s) * self->imageXScale : 0, h = s ? SpriteHeight(*s) * self->imageYScale : 0;
  double x = self->x, y = self->y;
  if (how == 0 || how == 2) {
    // Wraps only when moving out through that side. Example: room width 640, sprite 32 wide at
    // scale 1, x = -5 with negative hspeed gives x = -5 + 672 = 667.
    if (self->hspeed < 0 && x < 0) x += room->width + w;
    // Moving right past the room, x = 650 in the same room becomes 650 - 672 = -22, just off the
    // left edge.
    if (self->hspeed > 0 && x >= room->width) x -= room->width + w;
  }
  if (how == 1 || how == 2) {
    // Vertical wrapping follows the same rule using the room height, sprite height and vspeed.
    if (self->vspeed < 0 && y < 0) y += room->height + h;
    if (self->vspeed > 0 && y >= room->height) y -= room->height + h;
  }
  // The position is always written back, even when neither axis wrapped.
  SetInstancePosition(*self, x, y);
}

BUILTIN(ReverseXFn) {
  if (self) self->SetHspeed(-self->hspeed);
}
BUILTIN(ReverseYFn) {
  if (self) self->SetVspeed(-self->vspeed);
}
// Argument 2 equal to 0 limits contact to solid instances; any other value uses all instances.
BUILTIN(MoveContactFn) {
  Forward(ArgInt(args, 2) == 0 ? "move_contact_solid" : "move_contact_all", self, other, {args[0], args[1]});
}
// Argument 1 equal to 1 bounces against all instances; any other value bounces only against solid
// ones.
BUILTIN(BounceFn) {
  Forward(ArgInt(args, 1) == 1 ? "move_bounce_all" : "move_bounce_solid", self, other, {args[0]});
}
BUILTIN(PathFn) { Forward("path_start", self, other, {args[0], args[1], args[2], args[3]}); }
BUILTIN(PathEndFn) { Forward("path_end", self, other, {}); }
// The result is clamped to 0..1: at 0.9 a relative +0.3 gives 1.
BUILTIN(PathPositionFn) {
  if (self) self->pathPosition = std::clamp(Rel(ArgReal(args, 0), self->pathPosition), 0.0, 1.0);
}
BUILTIN(PathSpeedFn) {
  if (self) self->pathSpeed = Rel(ArgReal(args, 0), self->pathSpeed);
}
// The built-in's result is passed back so the action can be used as a test.
BUILTIN(LinearStepFn) {
  if (self)
    result = Forward("mp_linear_step", self, other, {RelX(args, 0, self), RelY(args, 1, self), args[2], args[3]});
}
BUILTIN(PotentialStepFn) {
  if (self)
    result = Forward("mp_potential_step", self, other, {RelX(args, 0, self), RelY(args, 1, self), args[2], args[3]});
}

// ---- instances and objects ------------------------------------------------------------------

BUILTIN(KillObjectFn) { Forward("instance_destroy", self, other, {}); }
// Argument 0 is the object; the position comes from arguments 1 and 2, moved to the built-in's
// third slot.
BUILTIN(CreateObjectFn) {
  Forward("instance_create", self, other, {RelX(args, 1, self), RelY(args, 2, self), args[0]});
}
// The motion is set before the Create event runs.
CInstance* CreateWithMotion(int object, double x, double y, double speed, double direction) {
  if (!Objects.Exists(object)) {
    GameError("Creating instance for non-existing object: " + std::to_string(object));
    return nullptr;
  }
  CLiveRoom* room = CurrentRoom();
  if (!room) return nullptr;
  // Speed and direction are set before Create runs, so the Create event already sees this motion
  // and can change it.
  CInstance* inst = room->AddInstance(object, x, y);
  inst->SetSpeed(speed);
  inst->SetDirection(direction);
  PerformEvent(inst, inst, kEventCreate, 0);
  return inst;
}
// Only the position is relative; speed and direction are absolute.
BUILTIN(CreateObjectMotionFn) {
  CreateWithMotion(ArgInt(args, 0), RelX(args, 1, self), RelY(args, 2, self), ArgReal(args, 3), ArgReal(args, 4));
}
// Arguments 0 to 3 are candidate objects; when none exists nothing is created.
BUILTIN(CreateObjectRandomFn) {
  bool any = false;
  for (int i = 0; i < 4; ++i) any = any || Objects.Exists(ArgInt(args, i));
  if (!any) return;
  // The loop ends because at least one candidate was shown to exist. With only arguments 1 and 3
  // valid, draws of 0 or 2 are simply repeated.
  int k;
  do k = RandomInt(4);
  while (!Objects.Exists(ArgInt(args, k)));
  Forward("instance_create", self, other, {RelX(args, 4, self), RelY(args, 5, self), args[k]});
}
// Events are performed when the flag rounds to more than 0.5.
BUILTIN(ChangeObjectFn) { Forward("instance_change", self, other, {args[0], RValue(double(ArgInt(args, 1) > 0))}); }
// Destroys at a point that is relative to the instance when the relative flag is set.
BUILTIN(KillPositionFn) { Forward("position_destroy", self, other, {RelX(args, 0, self), RelY(args, 1, self)}); }
// A negative frame in argument 1 keeps the current image index, while the speed in argument 2 is
// always written.
BUILTIN(SpriteSetFn) {
  if (!SetExistingSprite(self, ArgInt(args, 0))) return;
  if (ArgReal(args, 1) >= 0) self->imageIndex = ArgReal(args, 1);
  self->imageSpeed = ArgReal(args, 2);
}
// Mirror 1 flips x, 2 flips y, 3 flips both: scales 2 and 1 with mirror 3 become -2 and -1.
BUILTIN(SpriteTransformFn) {
  if (!self) return;
  const int mirror = ArgInt(args, 3);
  SetInstanceXScale(*self, (mirror == 1 || mirror == 3) ? -ArgReal(args, 0) : ArgReal(args, 0));
  SetInstanceYScale(*self, (mirror == 2 || mirror == 3) ? -ArgReal(args, 1) : ArgReal(args, 1));
  SetInstanceAngle(*self, ArgReal(args, 2));
}
// Blend colour comes from argument 0 and alpha from argument 1, written directly without relative
// handling.
BUILTIN(SpriteColorFn) {
  if (!self) return;
  self->imageBlend = ArgInt(args, 0);
  self->imageAlpha = ArgReal(args, 1);
}
BUILTIN(InheritedFn) { Forward("event_inherited", self, other, {}); }
// Argument 0 is the script number, offset by kScriptIndexBase into the function table; arguments 1
// to 5 become the script's five arguments.
BUILTIN(ExecuteScriptFn) {
  RValue a[5] = {args[1], args[2], args[3], args[4], args[5]};
  // A call failure with a pending code error reports that error's text; otherwise the script is
  // treated as missing.
  if (!CallFunction(kScriptIndexBase + ArgInt(args, 0), self, other, 5, a, result)) {
    // No code error recorded: the script itself is missing.
    const std::string message = Errors.codePending ? Errors.codeText : "Trying to execute non-existing script.";
    // The pending error is cleared before being re-raised so it is reported only once, as a game
    // error.
    ClearCodeError();
    GameError(message);
  }
}

// ---- sound, rooms, timing, time lines -------------------------------------------------------

BUILTIN(SoundFn) {
  // Checks the sound before forwarding, so a missing sound gets this action's own error text.
  if (!Sounds.Exists(ArgInt(args, 0))) {
    GameError("Trying to play non-existing sound.");
    return;
  }
  // Argument 1 true loops the sound; false plays it once.
  Forward(ArgBool(args, 1) ? "sound_loop" : "sound_play", self, other, {args[0]});
}
BUILTIN(EndSoundFn) {
  // Stopping also checks existence first and reports its own message.
  if (!Sounds.Exists(ArgInt(args, 0))) {
    GameError("Trying to stop non-existing sound.");
    return;
  }
  Forward("sound_stop", self, other, {args[0]});
}
BUILTIN(IfSoundFn) { result = Forward("sound_isplaying", self, other, {args[0]}); }

// A room change with the given transition.
void GoWith(const RValue* args, int transitionArg) { Game.transitionKind = ArgInt(args, transitionArg); }
// The transition is stored before the room call, so the pending room change already carries it.
BUILTIN(AnotherRoomFn) {
  GoWith(args, 1);
  Forward("room_goto", self, other, {args[0]});
}
// Restart, previous and next take their transition from argument 0, as they have no room argument.
BUILTIN(CurrentRoomFn) {
  GoWith(args, 0);
  Forward("room_restart", self, other, {});
}
BUILTIN(PreviousRoomFn) {
  GoWith(args, 0);
  Forward("room_goto_previous", self, other, {});
}
BUILTIN(NextRoomFn) {
  GoWith(args, 0);
  Forward("room_goto_next", self, other, {});
}
// Without a current room the index is -1.
double CurrentRoomIndex() {
  const CLiveRoom* room = CurrentRoom();
  return room ? room->index : -1;
}
// The result is 1 when room_previous returns an index of 0 or more for the current room.
BUILTIN(IfPreviousRoomFn) { result.SetReal(Forward("room_previous", self, other, {CurrentRoomIndex()}).real >= 0); }
// Same test in the forward direction with room_next.
BUILTIN(IfNextRoomFn) { result.SetReal(Forward("room_next", self, other, {CurrentRoomIndex()}).real >= 0); }
// Alarm numbers outside 0..kAlarmCount-1 are ignored without an error.
BUILTIN(SetAlarmFn) {
  const int alarm = ArgInt(args, 1);
  if (!self || alarm < 0 || alarm >= kAlarmCount) return;
  int32_t& a = self->alarms[size_t(alarm)];
  // Relative adds only to a running alarm (0 or more): alarm at 10 plus 5 gives 15, but an alarm
  // at -1 plus 5 is set to 5.
  a = ArgumentRelative && a >= 0 ? a + ArgInt(args, 0) : ArgInt(args, 0);
}
BUILTIN(SleepFn) {
  // Argument 1 requests a redraw before sleeping, so the screen shows the current state during the
  // pause.
  if (ArgBool(args, 1)) Forward("screen_redraw", self, other, {});
  Forward("sleep", self, other, {args[0]});
}
// Selecting a time line also starts it at the given position.
BUILTIN(SetTimelineFn) {
  if (!self) return;
  self->timelineIndex = ArgInt(args, 0);
  self->timelinePosition = double(ArgInt64(args, 1));
  self->timelineRunning = true;
}
BUILTIN(TimelineSetFn) {
  if (!self) return;
  self->timelineIndex = ArgInt(args, 0);
  self->timelinePosition = double(ArgInt64(args, 1));
  // Argument 2 equal to 0 starts it running; argument 3 equal to 1 makes it loop.
  self->timelineRunning = ArgInt(args, 2) == 0;
  self->timelineLoop = ArgInt(args, 3) == 1;
}
BUILTIN(TimelineStartFn) {
  if (self) self->timelineRunning = true;
}
BUILTIN(TimelinePauseFn) {
  if (self) self->timelineRunning = false;
}
// Stopping rewinds to position 0, unlike pausing, which keeps the position.
BUILTIN(TimelineStopFn) {
  if (!self) return;
  self->timelinePosition = 0;
  self->timelineRunning = false;
}
BUILTIN(SetTimelinePositionFn) {
  // The relative result is rounded to a whole step: position 3 plus 1.6 gives 5.
  if (self) self->timelinePosition = double(RoundToInt64(Rel(ArgReal(args, 0), self->timelinePosition)));
}
BUILTIN(SetTimelineSpeedFn) {
  if (self) self->timelineSpeed = Rel(ArgReal(args, 0), self->timelineSpeed);
}

// ---- game -------------------------------------------------------------------------------

BUILTIN(EndGameFn) { Forward("game_end", self, other, {}); }
BUILTIN(RestartGameFn) { Forward("game_restart", self, other, {}); }
BUILTIN(SaveGameFn) { Forward("game_save", self, other, {args[0]}); }
BUILTIN(LoadGameFn) { Forward("game_load", self, other, {args[0]}); }
BUILTIN(SnapshotFn) { Forward("screen_save", self, other, {args[0]}); }

// ---- tests ------------------------------------------------------------------------------

BUILTIN(IfEmptyFn) {
  result = Forward(ArgInt(args, 2) == 0 ? "place_free" : "place_empty", self, other,
                   {RelX(args, 0, self), RelY(args, 1, self)});
}
// The collision test is the negation of the same free or empty check, giving 0 or 1.
BUILTIN(IfCollisionFn) {
  const RValue free = Forward(ArgInt(args, 2) == 0 ? "place_free" : "place_empty", self, other,
                              {RelX(args, 0, self), RelY(args, 1, self)});
  result.SetReal(!IsTrue(free));
}
// A string argument gives 0, so a text condition is always false.
BUILTIN(IfFn) { result.SetReal(args[0].IsReal() ? args[0].real : 0); }
// Argument 2 picks the comparison via Compare: 1 smaller, 2 larger, anything else equal.
BUILTIN(IfNumberFn) {
  const double n = Forward("instance_number", self, other, {args[0]}).real;
  result.SetReal(Compare(n, ArgReal(args, 1), ArgInt(args, 2)));
}
BUILTIN(IfObjectFn) {
  result = Forward("place_meeting", self, other, {RelX(args, 1, self), RelY(args, 2, self), args[0]});
}
// One side or fewer always succeeds. With 6 sides the result is true when RandomInt(6000) draws
// below 1001.
BUILTIN(IfDiceFn) {
  const double sides = ArgReal(args, 0);
  result.SetReal(sides <= 1 || RandomInt(int32_t(RoundToInt64(sides * 1000))) < 1001);
}
// Buttons outside 1..3 are sent as 0.
BUILTIN(IfMouseFn) {
  const int button = ArgInt(args, 0);
  result = Forward("mouse_check_button", self, other, {double(button >= 1 && button <= 3 ? button : 0)});
}
BUILTIN(IfAlignedFn) { result = Forward("place_snapped", self, other, {args[0], args[1]}); }
// Mixing a string and a number is a game error and leaves the result unset.
BUILTIN(IfVariableFn) {
  const RValue &a = args[0], &b = args[1];
  if (a.IsString() != b.IsString()) {
    GameError("Cannot compare arguments.");
    return;
  }
  const int op = ArgInt(args, 2);
  if (a.IsString()) {
    // Strings are compared by std::string::compare, byte by byte, so "B" is smaller than "a".
    const int c = a.str.str().compare(b.str.str());
    result.SetReal(op == 1 ? c < 0 : op == 2 ? c > 0 : c == 0);
  } else {
    result.SetReal(Compare(a.real, b.real, op));
  }
}
BUILTIN(IfScoreFn) { result.SetReal(Compare(Game.score, ArgReal(args, 0), ArgInt(args, 1))); }
BUILTIN(IfLifeFn) { result.SetReal(Compare(Game.lives, ArgReal(args, 0), ArgInt(args, 1))); }
BUILTIN(IfHealthFn) { result.SetReal(Compare(Game.health, ArgReal(args, 0), ArgInt(args, 1))); }

// ---- score, lives, health, caption ------------------------------------------------------------

BUILTIN(SetScoreFn) { Game.score = int32_t(RoundToInt64(Rel(ArgReal(args, 0), Game.score))); }
// Lives go through SetLives and health through SetHealth instead of being written directly.
BUILTIN(SetLifeFn) { SetLives(int32_t(RoundToInt64(Rel(ArgReal(args, 0), Game.lives)))); }
BUILTIN(SetHealthFn) { SetHealth(Rel(ArgReal(args, 0), Game.health)); }
// Each flag is on only when its argument is exactly 1; showScoreWritten records that this action
// has set the caption.
BUILTIN(SetCaptionFn) {
  Game.showScore = ArgInt(args, 0) == 1;
  Game.showScoreWritten = true;
  Game.captionScore = ArgText(args, 1).str();
  Game.showLives = ArgInt(args, 2) == 1;
  Game.captionLives = ArgText(args, 3).str();
  Game.showHealth = ArgInt(args, 4) == 1;
  Game.captionHealth = ArgText(args, 5).str();
}

// ---- drawing (every coordinate relative to the instance when asked) ----------------------------

// Argument i as an x or a y coordinate.
RValue At(const RValue* args, int i, const CInstance* self, bool isX) {
  // Picks RelX or RelY so drawing coordinates follow the instance when the relative flag is set.
  return RValue(isX ? RelX(args, i, self) : RelY(args, i, self));
}
BUILTIN(DrawSpriteFn) {
  if (!Sprites.Exists(ArgInt(args, 0))) {
    GameError("Trying to draw a non-existing sprite.");
    return;
  }
  // A negative frame uses the instance's current image index; without an instance the negative
  // value is passed on unchanged.
  const double frame = ArgReal(args, 3) < 0 && self ? self->imageIndex : ArgReal(args, 3);
  Forward("draw_sprite", self, other, {args[0], frame, At(args, 1, self, true), At(args, 2, self, false)});
}
BUILTIN(DrawBackgroundFn) {
  if (!Backgrounds.Exists(ArgInt(args, 0))) {
    GameError("Trying to draw a non-existing background.");
    return;
  }
  // Argument 3 true draws the background tiled.
  Forward(ArgBool(args, 3) ? "draw_background_tiled" : "draw_background", self, other,
          {args[0], At(args, 1, self, true), At(args, 2, self, false)});
}
// The text is argument 0, but the built-in takes it after the two coordinates.
BUILTIN(DrawTextFn) { Forward("draw_text", self, other, {At(args, 1, self, true), At(args, 2, self, false), args[0]}); }
BUILTIN(DrawTextTransformedFn) {
  Forward("draw_text_transformed", self, other,
          {At(args, 1, self, true), At(args, 2, self, false), args[0], args[3], args[4], args[5]});
}
// The four coordinates x1, y1, x2, y2 from argument 0 on.
void Box(const RValue* args, const CInstance* self, RValue* out) {
  // Even indices are x coordinates and odd indices y, so arguments 0..3 become x1, y1, x2, y2.
  for (int i = 0; i < 4; ++i) out[i] = At(args, i, self, i % 2 == 0);
}
BUILTIN(DrawRectangleFn) {
  RValue b[4];
  Box(args, self, b);
  // The last argument passed is the negation of argument 4.
  Forward("draw_rectangle", self, other, {b[0], b[1], b[2], b[3], RValue(double(!ArgBool(args, 4)))});
}
BUILTIN(DrawEllipseFn) {
  RValue b[4];
  Box(args, self, b);
  Forward("draw_ellipse", self, other, {b[0], b[1], b[2], b[3], RValue(double(!ArgBool(args, 4)))});
}
BUILTIN(DrawGradientHorFn) {
  RValue b[4];
  Box(args, self, b);
  // The four colour slots are filled as argument 4, 5, 5, 4; the vertical version below uses 4, 4,
  // 5, 5.
  Forward("draw_rectangle_color", self, other, {b[0], b[1], b[2], b[3], args[4], args[5], args[5], args[4], 0.0});
}
BUILTIN(DrawGradientVertFn) {
  RValue b[4];
  Box(args, self, b);
  Forward("draw_rectangle_color", self, other, {b[0], b[1], b[2], b[3], args[4], args[4], args[5], args[5], 0.0});
}
BUILTIN(DrawEllipseGradientFn) {
  RValue b[4];
  Box(args, self, b);
  // Only two colours plus a final 0 are passed for the ellipse.
  Forward("draw_ellipse_color", self, other, {b[0], b[1], b[2], b[3], args[4], args[5], 0.0});
}
BUILTIN(DrawLineFn) {
  RValue b[4];
  Box(args, self, b);
  Forward("draw_line", self, other, {b[0], b[1], b[2], b[3]});
}
BUILTIN(DrawArrowFn) {
  RValue b[4];
  Box(args, self, b);
  Forward("draw_arrow", self, other, {b[0], b[1], b[2], b[3], args[4]});
}
BUILTIN(ColorFn) { Forward("draw_set_color", self, other, {args[0]}); }
// Argument 0 is the font and argument 1 the horizontal alignment, each set by its own call.
BUILTIN(FontFn) {
  Forward("draw_set_font", self, other, {args[0]});
  Forward("draw_set_halign", self, other, {args[1]});
}
// Argument 5 true places the effect above the instances, false below.
BUILTIN(EffectFn) {
  Forward(ArgBool(args, 5) ? "effect_create_above" : "effect_create_below", self, other,
          {args[0], At(args, 1, self, true), At(args, 2, self, false), args[3], args[4]});
}

// ---- score, lives and health drawn ----------------------------------------------------------

void DrawCaptioned(CInstance* self, CInstance* other, const RValue* args, double value) {
  // The caption in argument 2 is followed by the value under FixedText with 0 digits, so score
  // 1500 and caption "Score: " draw "Score: 1500".
  Forward("draw_text", self, other,
          {At(args, 0, self, true), At(args, 1, self, false), RValue(ArgText(args, 2).str() + FixedText(value, 0))});
}
BUILTIN(DrawScoreFn) { DrawCaptioned(self, other, args, Game.score); }
BUILTIN(DrawLifeFn) { DrawCaptioned(self, other, args, Game.lives); }
// A missing sprite draws nothing. The images are spaced one sprite width apart: with 3 lives,
// width 16 and x 10 they go at 10, 26 and 42.
BUILTIN(DrawLifeImagesFn) {
  const CSprite* s = Sprites.Get(ArgInt(args, 2));
  if (!s) return;
  const double x = RelX(args, 0, self), y = RelY(args, 1, self);
  for (int i = 0; i < Game.lives; ++i)
    Forward("draw_sprite", self, other, {args[2], 0.0, x + double(i) * SpriteWidth(*s), y});
}
// The colour menus of the health bar.
constexpr int32_t kMenuColors[16] = {0,        8421504, 12632256, 16777215, 128,      32768,    32896,    8388608,
                                     8388736, 8421376, 255,      65280,    65535,    16711680, 16711935, 16776960};
// Argument 4 picks the back colour and argument 5 the bar colours.
BUILTIN(DrawHealthFn) {
  const int back = ArgInt(args, 4), bar = ArgInt(args, 5);
  int64_t low = 0, middle = -1, high = 0;
  // Bars 0 and 1 use fixed three-colour ranges; bars 3..17 use one menu colour for low, middle and
  // high (bar 3 takes index 1). Bar 2 and other values keep low and high 0 with middle -1.
  if (bar == 0) {
    low = 255, middle = 65535, high = 65280;
  } else if (bar == 1) {
    low = 0, middle = 8421504, high = 16777215;
  } else if (bar >= 3 && bar <= 17) {
    low = middle = high = kMenuColors[bar - 2];
  }
  RValue b[4];
  Box(args, self, b);
  // A back value of 1..16 takes kMenuColors[back - 1], anything else colour 0; the background is
  // drawn only when back is not 0.
  DrawHealthbar(b[0].real, b[1].real, b[2].real, b[3].real, Game.health,
                back >= 1 && back <= 16 ? kMenuColors[back - 1] : 0, low, high, 0, back != 0, true, middle);
}
BUILTIN(DrawVariableFn) {
  const RValue& v = args[2];
  std::string text;
  // Whole numbers are shown with 0 digits and others with 2, so 7.0 draws "7" while 3.14159 uses
  // the two-digit form.
  if (v.IsString()) text = v.str.str();
  else text = v.real == std::floor(v.real) ? FixedText(v.real, 0) : FixedText(v.real, 2);
  Forward("draw_text", self, other, {At(args, 0, self, true), At(args, 1, self, false), RValue(text)});
}

// ---- particles: one system, 16 type and 16 emitter slots, made on first use --------------------

struct RActionParticles {
  // -1 means no system, type or emitter has been made yet for that field or slot.
  int system = -1;
  // Indices 0..15 are the slot numbers that the actions' arguments name.
  int types[16], emitters[16];
  RActionParticles() { Empty(); }
  void Empty() {
    for (int& t : types) t = -1;
    for (int& e : emitters) e = -1;
  }
};
// One shared state for every instance: the actions of all objects use the same system and slots.
RActionParticles ActionParticles;

// The action system's id, the system made (and the slots emptied) when there is none.
double SystemId() {
  RActionParticles& a = ActionParticles;
  // When the stored system no longer exists, a new one is made and every slot is reset, as old ids
  // belong to the lost system.
  if (!ParticleSystem(a.system)) {
    a.system = ParticleSystemCreate();
    a.Empty();
  }
  return a.system;
}
// Out-of-range slots give -1, which the callers treat as none.
int Slot(const RValue* args, int i) {
  const int slot = ArgInt(args, i);
  return slot >= 0 && slot < 16 ? slot : -1;
}
// The slot's particle type, made when empty (or gone).
int TypeOfSlot(int slot) {
  // Each slot's type is created lazily and made again if the stored one has disappeared.
  int& t = ActionParticles.types[slot];
  if (!ParticleType(t)) t = ParticleTypeCreate();
  return t;
}
// An existing system is reused but cleared and given the new depth; the slots are reset
// afterwards.
BUILTIN(PartSystCreateFn) {
  const double ps = SystemId();
  Forward("part_system_clear", self, other, {ps});
  Forward("part_system_depth", self, other, {ps, args[0]});
  ActionParticles.Empty();
}
// The system id is reset to -1 and every slot emptied, so the next action makes a fresh system.
BUILTIN(PartSystDestroyFn) {
  Forward("part_system_destroy", self, other, {double(ActionParticles.system)});
  ActionParticles.system = -1;
  ActionParticles.Empty();
}
BUILTIN(PartSystClearFn) { Forward("part_particles_clear", self, other, {double(ActionParticles.system)}); }
// (type, shape, sprite, size min, size max, size increase): a sprite when one is given, else the shape.
BUILTIN(PartTypeCreateFn) {
  // An invalid slot does nothing; SystemId ensures a system exists even though the type is
  // separate from it.
  const int slot = Slot(args, 0);
  if (slot < 0) return;
  SystemId();
  const double t = TypeOfSlot(slot);
  // A valid sprite in argument 2 takes precedence; otherwise the shape in argument 1 is used.
  if (Sprites.Exists(ArgInt(args, 2)))
    Forward("part_type_sprite", self, other, {t, args[2], 1.0, 0.0, 0.0});
  else
    Forward("part_type_shape", self, other, {t, args[1]});
  Forward("part_type_size", self, other, {t, args[3], args[4], args[5], 0.0});
}
// (type, kind: 0 mixed, else changing, colour 1, colour 2, alpha start, alpha end).
BUILTIN(PartTypeColorFn) {
  const int slot = Slot(args, 0);
  if (slot < 0) return;
  const double t = TypeOfSlot(slot);
  Forward(ArgInt(args, 1) == 0 ? "part_type_color_mix" : "part_type_color2", self, other, {t, args[2], args[3]});
  Forward("part_type_alpha2", self, other, {t, args[4], args[5]});
}
BUILTIN(PartTypeLifeFn) {
  if (const int slot = Slot(args, 0); slot >= 0)
    Forward("part_type_life", self, other, {double(TypeOfSlot(slot)), args[1], args[2]});
}
// (type, speed min, speed max, direction min, direction max, friction).
BUILTIN(PartTypeSpeedFn) {
  const int slot = Slot(args, 0);
  if (slot < 0) return;
  const double t = TypeOfSlot(slot);
  // The friction in argument 5 is passed negated as the speed increment, so friction 0.1 slows
  // each particle by 0.1 per step.
  Forward("part_type_speed", self, other, {t, args[1], args[2], RValue(-ArgReal(args, 5)), 0.0});
  Forward("part_type_direction", self, other, {t, args[3], args[4], 0.0, 0.0});
}
BUILTIN(PartTypeGravityFn) {
  if (const int slot = Slot(args, 0); slot >= 0)
    Forward("part_type_gravity", self, other, {double(TypeOfSlot(slot)), args[1], args[2]});
}
// (type, step type, step count, death type, death count): types are other slots.
BUILTIN(PartTypeSecondaryFn) {
  // The step and death types are slot numbers too; an invalid one is passed as -1, meaning no
  // secondary type.
  const int slot = Slot(args, 0), step = Slot(args, 1), death = Slot(args, 3);
  if (slot < 0) return;
  const double t = TypeOfSlot(slot);
  Forward("part_type_step", self, other, {t, args[2], double(step >= 0 ? TypeOfSlot(step) : -1)});
  Forward("part_type_death", self, other, {t, args[4], double(death >= 0 ? TypeOfSlot(death) : -1)});
}
// (emitter, shape, x min, x max, y min, y max).
BUILTIN(PartEmitCreateFn) {
  // An emitter whose stored id no longer exists in the system is replaced by a new one; an
  // existing emitter keeps its id and just gets a new region.
  const int slot = Slot(args, 0);
  if (slot < 0) return;
  const double ps = SystemId();
  int& e = ActionParticles.emitters[slot];
  if (!IsTrue(Forward("part_emitter_exists", self, other, {ps, double(e)})))
    e = int(Forward("part_emitter_create", self, other, {ps}).real);
  // The shape in argument 1 is passed after the four region bounds.
  Forward("part_emitter_region", self, other, {ps, double(e), args[2], args[3], args[4], args[5], args[1], 0.0});
}
// An empty or invalid slot is ignored without an error.
BUILTIN(PartEmitDestroyFn) {
  const int slot = Slot(args, 0);
  if (slot < 0 || ActionParticles.emitters[slot] < 0) return;
  Forward("part_emitter_destroy", self, other, {double(ActionParticles.system), double(ActionParticles.emitters[slot])});
  ActionParticles.emitters[slot] = -1;
}
template <bool Stream>
BUILTIN(PartEmitFn) {
  // The emitter slot is checked before the type: a missing emitter or system is an error, while an
  // invalid type just does nothing.
  const int slot = Slot(args, 0), type = Slot(args, 1);
  if (slot < 0 || ActionParticles.emitters[slot] < 0 || !ParticleSystem(ActionParticles.system)) {
    GameError("The particle emitter must first be created.");
    return;
  }
  if (type < 0) return;
  // Argument 2 is the number of particles, sent per step for a stream or once for a burst.
  Forward(Stream ? "part_emitter_stream" : "part_emitter_burst", self, other,
          {double(ActionParticles.system), double(ActionParticles.emitters[slot]), double(TypeOfSlot(type)), args[2]});
}

// ---- the window and resources -------------------------------------------------------------

BUILTIN(SetCursorFn) {
  Game.cursorSprite = ArgInt(args, 0);
  Forward("window_set_cursor", self, other, {double(ArgBool(args, 1) ? 0 : -1)});
}
// Argument 0 equal to 2 forces full screen, 1 forces windowed, and any other value toggles the
// current state.
BUILTIN(FullscreenFn) {
  const int how = ArgInt(args, 0);
  const bool full = how == 2 || (how != 1 && !IsTrue(Forward("window_get_fullscreen", self, other, {})));
  Forward("window_set_fullscreen", self, other, {double(full)});
}
// The checks the three replace actions share.
bool CanReplace(bool exists, CInstance* self, CInstance* other, const RValue& file) {
  // The resource is checked before the file, so a missing resource reports only its own error.
  if (!exists) {
    GameError("Trying to replace non-existing resource.");
    return false;
  }
  if (!IsTrue(Forward("file_exists", self, other, {file}))) {
    GameError("File does not exist.");
    return false;
  }
  return true;
}
// Lower-cases a copy of the name, so "A.LDSPR" matches ".ldspr"; names shorter than the extension
// never match.
bool HasExtension(const RValue& file, const char* extension) {
  std::string name = file.str.str();
  for (char& c : name) c = char(std::tolower(uint8_t(c)));
  const std::string ext(extension);
  return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}
// The sprite's current origin is reused when a plain image file replaces it.
BUILTIN(ReplaceSpriteFn) {
  const CSprite* s = Sprites.Get(ArgInt(args, 0));
  if (!CanReplace(s != nullptr, self, other, args[1])) return;
  // A file with the .ldspr extension replaces the sprite whole rather than being loaded as an
  // image.
  if (HasExtension(args[1], ".ldspr"))
    Forward("sprite_replace_sprite", self, other, {args[0], args[1]});
  else
    Forward("sprite_replace", self, other,
            {args[0], args[1], args[2], 0.0, 0.0, double(s->xOrigin), double(s->yOrigin)});
}
// The sound keeps its existing kind when its file is replaced.
BUILTIN(ReplaceSoundFn) {
  const CSound* s = Sounds.Get(ArgInt(args, 0));
  if (CanReplace(s != nullptr, self, other, args[1]))
    Forward("sound_replace", self, other, {args[0], args[1], double(s->kind), 1.0});
}
// A file with the .ldbck extension is loaded whole; any other file is loaded as an image.
BUILTIN(ReplaceBackgroundFn) {
  if (!CanReplace(Backgrounds.Exists(ArgInt(args, 0)), self, other, args[1])) return;
  if (HasExtension(args[1], ".ldbck"))
    Forward("background_replace_background", self, other, {args[0], args[1]});
  else
    Forward("background_replace", self, other, {args[0], args[1], 0.0, 0.0});
}

// ---- splash screens and the game information ----------------------------------------------

BUILTIN(ShowInfoFn) { Forward("show_info", self, other, {}); }
// (file, windowed, loop): full screen unless windowed.
BUILTIN(ShowVideoFn) {
  // Argument 1 true (windowed) sends 0 for full screen; argument 2 is passed as the loop flag.
  Forward("show_video", self, other, {args[0], RValue(double(!ArgBool(args, 1))), RValue(double(ArgBool(args, 2)))});
}
BUILTIN(SplashVideoFn) { Forward("splash_show_video", self, other, {args[0], args[1]}); }
BUILTIN(SplashTextFn) { Forward("splash_show_text", self, other, {args[0], 0.0}); }
BUILTIN(SplashImageFn) { Forward("splash_show_image", self, other, {args[0], 0.0}); }
// (caption, where: 0 in the game window, 1 a window of its own, 2 full
// screen; close button; Esc ends it; a click ends it).
BUILTIN(SplashSettingsFn) {
  // Where 0 shows the splash in the game window and 2 in full screen; any other value sets both of
  // those flags off.
  const int where = ArgInt(args, 1);
  Forward("splash_set_caption", self, other, {args[0]});
  Forward("splash_set_main", self, other, {double(where == 0)});
  Forward("splash_set_fullscreen", self, other, {double(where == 2)});
  Forward("splash_set_close_button", self, other, {double(ArgBool(args, 2))});
  Forward("splash_set_stop_key", self, other, {double(ArgBool(args, 3))});
  Forward("splash_set_stop_mouse", self, other, {double(ArgBool(args, 4))});
}

// ---- CD audio -----------------------------------------------------------------------------

BUILTIN(HighscoreClearFn) { Forward("highscore_clear", self, other, {}); }

// The font text "name,size,colour,bold,italic,underline,strike-out": the
// window takes name, size and style (a flag is on when its item is "1").
BUILTIN(HighscoreShowFn) {
  // The font text is split on every comma, so "Serif,12,0,1,1,0,0" gives seven items with size 12
  // and style 3 (bold and italic).
  std::vector<std::string> items;
  const std::string font = ArgText(args, 4).str();
  for (size_t start = 0;;) {
    const size_t comma = font.find(',', start);
    items.push_back(font.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Missing items read as empty text, so a short font text gives size 0 and no style.
  auto item = [&](size_t i) { return i < items.size() ? items[i] : std::string(); };
  const double size = std::atof(item(1).c_str());
  const int style = (item(3) == "1" ? 1 : 0) | (item(4) == "1" ? 2 : 0);
  Forward("highscore_set_font", self, other, {RValue(item(0)), size, double(style)});
  // Argument 1 equal to 1 is sent as 1.0 and anything else as 0.0; the font name and size go along
  // a second time.
  Forward("highscore_show_ext", self, other,
          {double(Game.score), double(ArgInt(args, 0)), ArgInt(args, 1) == 1 ? 1.0 : 0.0, double(ArgInt(args, 2)),
           double(ArgInt(args, 3)), RValue(item(0)), size});
}

BUILTIN(MessageFn) { Forward("show_message", self, other, {args[0]}); }
// The answer is converted to a plain real number for the test.
BUILTIN(IfQuestionFn) { result.SetReal(Forward("show_question", self, other, {args[0]}).real); }

// The two arguments are passed straight through; the CD actions use no relative flag.
BUILTIN(CdPlayFn) { Forward("cd_play", self, other, {args[0], args[1]}); }
BUILTIN(CdStopFn) { Forward("cd_stop", self, other, {}); }
BUILTIN(CdPauseFn) { Forward("cd_pause", self, other, {}); }
BUILTIN(CdResumeFn) { Forward("cd_resume", self, other, {}); }
BUILTIN(CdPresentFn) { result = Forward("cd_present", self, other, {}); }
BUILTIN(CdPlayingFn) { result = Forward("cd_playing", self, other, {}); }

// Each action name maps to its handler; several old action names share ObsoleteFn and do nothing,
// and the two particle type create names share one handler.
const BuiltinEntry kEntries[] = {
    {"action_path_old", ObsoleteFn},
    {"action_draw_font", ObsoleteFn},
    {"action_draw_font_old", ObsoleteFn},
    {"action_fill_color", ObsoleteFn},
    {"action_line_color", ObsoleteFn},
    {"action_highscore", ObsoleteFn},
    {"action_set_sprite", SetSpriteFn},
    {"action_move", MoveFn},
    {"action_set_motion", SetMotionFn},
    {"action_set_hspeed", SetHspeedFn},
    {"action_set_vspeed", SetVspeedFn},
    {"action_set_gravity", SetGravityFn},
    {"action_set_friction", SetFrictionFn},
    {"action_move_point", MovePointFn},
    {"action_move_to", MoveToFn},
    {"action_move_start", MoveStartFn},
    {"action_move_random", MoveRandomFn},
    {"action_snap", SnapFn},
    {"action_wrap", WrapFn},
    {"action_reverse_xdir", ReverseXFn},
    {"action_reverse_ydir", ReverseYFn},
    {"action_move_contact", MoveContactFn},
    {"action_bounce", BounceFn},
    {"action_path", PathFn},
    {"action_path_end", PathEndFn},
    {"action_path_position", PathPositionFn},
    {"action_path_speed", PathSpeedFn},
    {"action_linear_step", LinearStepFn},
    {"action_potential_step", PotentialStepFn},
    {"action_kill_object", KillObjectFn},
    {"action_create_object", CreateObjectFn},
    {"action_create_object_motion", CreateObjectMotionFn},
    {"action_create_object_random", CreateObjectRandomFn},
    {"action_change_object", ChangeObjectFn},
    {"action_kill_position", KillPositionFn},
    {"action_sprite_set", SpriteSetFn},
    {"action_sprite_transform", SpriteTransformFn},
    {"action_sprite_color", SpriteColorFn},
    {"action_inherited", InheritedFn},
    {"action_execute_script", ExecuteScriptFn},
    {"action_sound", SoundFn},
    {"action_end_sound", EndSoundFn},
    {"action_if_sound", IfSoundFn},
    {"action_another_room", AnotherRoomFn},
    {"action_current_room", CurrentRoomFn},
    {"action_previous_room", PreviousRoomFn},
    {"action_next_room", NextRoomFn},
    {"action_if_previous_room", IfPreviousRoomFn},
    {"action_if_next_room", IfNextRoomFn},
    {"action_set_alarm", SetAlarmFn},
    {"action_sleep", SleepFn},
    {"action_set_timeline", SetTimelineFn},
    {"action_timeline_set", TimelineSetFn},
    {"action_timeline_start", TimelineStartFn},
    {"action_timeline_pause", TimelinePauseFn},
    {"action_timeline_stop", TimelineStopFn},
    {"action_set_timeline_position", SetTimelinePositionFn},
    {"action_set_timeline_speed", SetTimelineSpeedFn},
    {"action_end_game", EndGameFn},
    {"action_restart_game", RestartGameFn},
    {"action_save_game", SaveGameFn},
    {"action_load_game", LoadGameFn},
    {"action_snapshot", SnapshotFn},
    {"action_if_empty", IfEmptyFn},
    {"action_if_collision", IfCollisionFn},
    {"action_if", IfFn},
    {"action_if_number", IfNumberFn},
    {"action_if_object", IfObjectFn},
    {"action_if_dice", IfDiceFn},
    {"action_if_mouse", IfMouseFn},
    {"action_if_aligned", IfAlignedFn},
    {"action_if_variable", IfVariableFn},
    {"action_if_score", IfScoreFn},
    {"action_if_life", IfLifeFn},
    {"action_if_health", IfHealthFn},
    {"action_set_score", SetScoreFn},
    {"action_set_life", SetLifeFn},
    {"action_set_health", SetHealthFn},
    {"action_set_caption", SetCaptionFn},
    {"action_draw_sprite", DrawSpriteFn},
    {"action_draw_background", DrawBackgroundFn},
    {"action_draw_text", DrawTextFn},
    {"action_draw_text_transformed", DrawTextTransformedFn},
    {"action_draw_rectangle", DrawRectangleFn},
    {"action_draw_ellipse", DrawEllipseFn},
    {"action_draw_gradient_hor", DrawGradientHorFn},
    {"action_draw_gradient_vert", DrawGradientVertFn},
    {"action_draw_ellipse_gradient", DrawEllipseGradientFn},
    {"action_draw_line", DrawLineFn},
    {"action_draw_arrow", DrawArrowFn},
    {"action_color", ColorFn},
    {"action_font", FontFn},
    {"action_effect", EffectFn},
    {"action_draw_score", DrawScoreFn},
    {"action_draw_life", DrawLifeFn},
    {"action_draw_life_images", DrawLifeImagesFn},
    {"action_draw_health", DrawHealthFn},
    {"action_draw_variable", DrawVariableFn},
    {"action_partsyst_create", PartSystCreateFn},
    {"action_partsyst_destroy", PartSystDestroyFn},
    {"action_partsyst_clear", PartSystClearFn},
    {"action_parttype_create", PartTypeCreateFn},
    {"action_parttype_create_old", PartTypeCreateFn},
    {"action_parttype_color", PartTypeColorFn},
    {"action_parttype_life", PartTypeLifeFn},
    {"action_parttype_speed", PartTypeSpeedFn},
    {"action_parttype_gravity", PartTypeGravityFn},
    {"action_parttype_secondary", PartTypeSecondaryFn},
    {"action_partemit_create", PartEmitCreateFn},
    {"action_partemit_destroy", PartEmitDestroyFn},
    {"action_partemit_burst", PartEmitFn<false>},
    {"action_partemit_stream", PartEmitFn<true>},
    {"action_set_cursor", SetCursorFn},
    {"action_fullscreen", FullscreenFn},
    {"action_replace_sprite", ReplaceSpriteFn},
    {"action_replace_sound", ReplaceSoundFn},
    {"action_replace_background", ReplaceBackgroundFn},
    {"action_highscore_clear", HighscoreClearFn},
    {"action_highscore_show", HighscoreShowFn},
    {"action_message", MessageFn},
    {"action_if_question", IfQuestionFn},
    {"action_show_info", ShowInfoFn},
    {"action_show_video", ShowVideoFn},
    {"action_splash_video", SplashVideoFn},
    {"action_splash_text", SplashTextFn},
    {"action_splash_image", SplashImageFn},
    {"action_splash_settings", SplashSettingsFn},
    {"action_cd_play", CdPlayFn},
    {"action_cd_stop", CdStopFn},
    {"action_cd_pause", CdPauseFn},
    {"action_cd_resume", CdResumeFn},
    {"action_cd_present", CdPresentFn},
    {"action_cd_playing", CdPlayingFn},
};

}  // namespace

// The table's length is worked out at compile time, so adding an entry needs no further change
// here.
void RegisterActionFunctions() { RegisterFunctions(kEntries, int(std::size(kEntries))); }

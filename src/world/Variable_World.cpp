// The world's built-in variables: the globals (room, views, backgrounds,
// score, input, clock, event context) and the instance fields. They are
// registered right after the code language's argument variables, in this
// fixed order, which gives each its id.
#include "world/Variable_World.h"
#include "world/Instance_Setters.h"
#include "system/System_Secure.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "code/Code_Error.h"
#include "code/Variable_BuiltIn.h"
#include "system/System_TempDir.h"
#include "gamefile/Game_Data.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/window/Graphics_Window.h"
#include "graphics/sprite/Sprite_Class.h"
#include "world/Runner_Control.h"
#include "world/Action_Run.h"
#include "code/Event_Context.h"
#include "code/Instance_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"


namespace {

using Getter = BuiltinGetter;
using Setter = BuiltinSetter;

// Rounds the real part through RoundToInt32; any string in the value is ignored, so setters of
// integer fields read only v.real.
int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
// Arrays of layers and views: an index outside 0..7 uses element 0.
size_t Slot(int flat) { return flat >= 0 && flat < 8 ? size_t(flat) : 0; }

// Both lookups give null when there is no current room, so the LAYER and VIEW accessors then read
// 0 and drop writes. Through Slot, background_x[9] reaches layer 0 just like background_x[0].
CBack* Layer(int flat) {
  CLiveRoom* room = CurrentRoom();
  return room ? &room->backgrounds[Slot(flat)] : nullptr;
}
CView* View(int flat) {
  CLiveRoom* room = CurrentRoom();
  return room ? &room->views[Slot(flat)] : nullptr;
}

// One table row per built-in variable. A null setter makes the variable read-only. real stays null
// except for instance fields whose getter returns a double member unchanged;
// RegisterBuiltinVariable receives that pointer along with the accessors.
struct REntry {
  const char* name;
  Getter get;
  Setter set;
  double CInstance::*real = nullptr;  // the field the getter gives as it is
};

// ---- global variables ----

#define GET(body) [](CInstance*, int flat, RValue& out) { (void)flat; body; }
// Setters made with SET always report success; in the global table only the room_speed setter,
// written out by hand, can return false. The (void)flat lets bodies that ignore the array index
// compile without unused-parameter warnings.
#define SET(body) [](CInstance*, int flat, const RValue& v) -> bool { (void)flat; body; return true; }

// Room fields, read 0 and not stored without a room.
#define ROOM_GET(expr) GET(CLiveRoom* room = CurrentRoom(); out.SetReal(room ? double(expr) : 0.0))
#define ROOM_SET(stmt) SET(if (CLiveRoom* room = CurrentRoom()) { stmt; })
// LAYER and VIEW each expand to two table cells, the getter and the setter, with flat choosing the
// element. For example, background_x[3] reads and writes room->backgrounds[3].x. conv turns the
// incoming value into the field's form, such as ToBoolField for flags or Int for indices.
#define LAYER(field, conv)                                           \
  GET(const CBack* b = Layer(flat); out.SetReal(b ? double(b->field) : 0.0)), \
      SET(if (CBack* b = Layer(flat)) b->field = conv)
#define VIEW(field, conv)                                            \
  GET(const CView* w = View(flat); out.SetReal(w ? double(w->field) : 0.0)), \
      SET(if (CView* w = View(flat)) w->field = conv)

// Reads local time through localtime_r, which fills the caller's tm rather than a shared one.
// Fields are shifted to count from one where tm counts from zero: tm_mon 0 gives month 1 and
// tm_wday 0 gives weekday 1. Any selector other than 0 to 5 gives the seconds.
double LocalTimeField(int which) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  switch (which) {
    case 0: return t.tm_year + 1900;
    case 1: return t.tm_mon + 1;
    case 2: return t.tm_mday;
    case 3: return t.tm_wday + 1;
    case 4: return t.tm_hour;
    case 5: return t.tm_min;
    default: return t.tm_sec;
  }
}

// Resolves the /proc/self/exe link to the running executable and returns its folder, or "." when
// the link cannot be read. Trailing slashes are removed, but a lone "/" stays, so an executable at
// /game gives "/".
std::string ProgramDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  std::string dir = exe.parent_path().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Room changes go through RequestRoom instead of writing Game.room, and transition_steps never
// goes below 1 (0 becomes 1). show_score also records that it was written, and string setters read
// v.str. instance_id gives the id of the flat-th instance of the room, or -4 when the index is out
// of range or there is no room. current_time is the monotonic clock in milliseconds cut to 32
// bits, so it wraps after 2^32 ms, about 49.7 days.
const REntry kGlobals[] = {
    {"room", GET(out.SetReal(Game.room)), SET(RequestRoom(Int(v)))},
    {"transition_kind", GET(out.SetReal(Game.transitionKind)), SET(Game.transitionKind = Int(v))},
    {"transition_steps", GET(out.SetReal(Game.transitionSteps)), SET(Game.transitionSteps = std::max(Int(v), 1))},
    {"score", GET(out.SetReal(Game.score)), SET(Game.score = Int(v))},
    {"lives", GET(out.SetReal(Game.lives)), SET(SetLives(Int(v)))},
    {"health", GET(out.SetReal(Game.health)), SET(SetHealth(v.real))},
    {"room_caption", GET(CLiveRoom* room = CurrentRoom(); out.SetString(room ? room->caption : "")),
     ROOM_SET(room->caption = v.str.str())},
    {"room_speed", ROOM_GET(room->speed),
     [](CInstance*, int, const RValue& v) -> bool {
       // Any speed that rounds to 0 or below is reported and rejected with false, and the room
       // speed stays as it was. A valid speed with no current room is accepted but stored nowhere.
       const int32_t speed = Int(v);
       if (speed <= 0) {
         ReportError("Trying to set the room speed to a value <= 0.", false);
         return false;
       }
       if (CLiveRoom* room = CurrentRoom()) room->speed = speed;
       return true;
     }},
    {"room_persistent", ROOM_GET(room->persistent), ROOM_SET(room->persistent = ToBoolField(v.real))},
    {"background_color", ROOM_GET(room->colour), ROOM_SET(room->colour = Int(v))},
    {"background_showcolor", ROOM_GET(room->showColour), ROOM_SET(room->showColour = ToBoolField(v.real))},
    {"background_visible", LAYER(visible, ToBoolField(v.real))},
    {"background_foreground", LAYER(foreground, ToBoolField(v.real))},
    {"background_index", LAYER(background, Int(v))},
    {"background_x", LAYER(x, v.real)},
    {"background_y", LAYER(y, v.real)},
    {"background_htiled", LAYER(htiled, ToBoolField(v.real))},
    {"background_vtiled", LAYER(vtiled, ToBoolField(v.real))},
    {"background_xscale", LAYER(xscale, v.real)},
    {"background_yscale", LAYER(yscale, v.real)},
    {"background_hspeed", LAYER(hspeed, v.real)},
    {"background_vspeed", LAYER(vspeed, v.real)},
    {"background_blend", LAYER(blend, Int(v))},
    {"background_alpha", LAYER(alpha, v.real)},
    {"view_enabled", ROOM_GET(room->viewsEnabled), ROOM_SET(room->viewsEnabled = ToBoolField(v.real))},
    {"view_visible", VIEW(visible, ToBoolField(v.real))},
    {"view_xview", VIEW(xview, Int(v))},
    {"view_yview", VIEW(yview, Int(v))},
    {"view_wview", VIEW(wview, Int(v))},
    {"view_hview", VIEW(hview, Int(v))},
    {"view_xport", VIEW(xport, Int(v))},
    {"view_yport", VIEW(yport, Int(v))},
    {"view_wport", VIEW(wport, Int(v))},
    {"view_hport", VIEW(hport, Int(v))},
    {"view_angle", VIEW(angle, v.real)},
    {"view_hborder", VIEW(hborder, Int(v))},
    {"view_vborder", VIEW(vborder, Int(v))},
    {"view_hspeed", VIEW(hspeed, Int(v))},
    {"view_vspeed", VIEW(vspeed, Int(v))},
    {"view_object", VIEW(follow, Int(v))},
    {"mouse_button", GET(out.SetReal(MouseButton())), SET(SetMouseButton(v.real))},
    {"mouse_lastbutton", GET(out.SetReal(MouseLastButton())), SET(SetMouseLastButton(v.real))},
    {"keyboard_key", GET(out.SetReal(KeyboardKey())), SET(SetKeyboardKey(v.real))},
    {"keyboard_lastkey", GET(out.SetReal(KeyboardLastKey())), SET(SetKeyboardLastKey(v.real))},
    {"keyboard_lastchar", GET(out.SetString(KeyboardLastChar())), SET(SetKeyboardLastChar(v.str.str()))},
    {"keyboard_string", GET(out.SetString(KeyboardString())), SET(SetKeyboardString(v.str.str()))},
    {"cursor_sprite", GET(out.SetReal(Game.cursorSprite)), SET(Game.cursorSprite = Int(v))},
    {"show_score", GET(out.SetReal(Game.showScore)), SET(Game.showScore = ToBoolField(v.real); Game.showScoreWritten = true)},
    {"show_lives", GET(out.SetReal(Game.showLives)), SET(Game.showLives = ToBoolField(v.real))},
    {"show_health", GET(out.SetReal(Game.showHealth)), SET(Game.showHealth = ToBoolField(v.real))},
    {"caption_score", GET(out.SetString(Game.captionScore)), SET(Game.captionScore = v.str.str())},
    {"caption_lives", GET(out.SetString(Game.captionLives)), SET(Game.captionLives = v.str.str())},
    {"caption_health", GET(out.SetString(Game.captionHealth)), SET(Game.captionHealth = v.str.str())},
    {"error_occurred", GET(out.SetReal(Errors.occurred)), SET(Errors.occurred = IsTrue(v.real))},
    {"error_last", GET(out.SetString(Errors.lastText)), SET(Errors.lastText = v.str.str())},
    // Read-only globals.
    {"argument_relative", GET(out.SetReal(ArgumentRelative)), nullptr},
    {"room_first", GET(out.SetReal(RoomFirst())), nullptr},
    {"room_last", GET(out.SetReal(RoomLast())), nullptr},
    {"game_id", GET(out.SetReal(GameId)), nullptr},
    {"working_directory",
     GET(std::error_code ec; out.SetString(std::filesystem::current_path(ec).string())), nullptr},
    {"temp_directory", GET(out.SetString(TempDirectory())), nullptr},
    {"program_directory", GET(out.SetString(ProgramDirectory())), nullptr},
    {"instance_count", ROOM_GET(room->instances.size()), nullptr},
    {"instance_id",
     GET(CLiveRoom* room = CurrentRoom();
         out.SetReal(room && flat >= 0 && size_t(flat) < room->instances.size()
                         ? room->instances[size_t(flat)]->id
                         : -4)),
     nullptr},
    {"room_width", ROOM_GET(room->width), nullptr},
    {"room_height", ROOM_GET(room->height), nullptr},
    {"background_width",
     GET(const CBack* b = Layer(flat); const CBackground* bg = b ? Backgrounds.Get(b->background) : nullptr;
         out.SetReal(bg ? bg->image.width : 0)),
     nullptr},
    {"background_height",
     GET(const CBack* b = Layer(flat); const CBackground* bg = b ? Backgrounds.Get(b->background) : nullptr;
         out.SetReal(bg ? bg->image.height : 0)),
     nullptr},
    {"view_current", GET(out.SetReal(ViewCurrent)), nullptr},
    {"mouse_x", GET(out.SetReal(MouseRoomX())), nullptr},
    {"mouse_y", GET(out.SetReal(MouseRoomY())), nullptr},
    {"fps", GET(out.SetReal(Game.fps)), nullptr},
    {"current_time",
     GET(timespec ts{}; clock_gettime(CLOCK_MONOTONIC, &ts);
         out.SetReal(double(uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u)))),
     nullptr},
    {"current_year", GET(out.SetReal(LocalTimeField(0))), nullptr},
    {"current_month", GET(out.SetReal(LocalTimeField(1))), nullptr},
    {"current_day", GET(out.SetReal(LocalTimeField(2))), nullptr},
    {"current_weekday", GET(out.SetReal(LocalTimeField(3))), nullptr},
    {"current_hour", GET(out.SetReal(LocalTimeField(4))), nullptr},
    {"current_minute", GET(out.SetReal(LocalTimeField(5))), nullptr},
    {"current_second", GET(out.SetReal(LocalTimeField(6))), nullptr},
    {"event_type", GET(out.SetReal(CurrentEvent.type)), nullptr},
    {"event_number", GET(out.SetReal(CurrentEvent.number)), nullptr},
    {"event_object", GET(out.SetReal(CurrentEvent.object)), nullptr},
    {"event_action", GET(out.SetReal(CurrentEvent.actionIndex)), nullptr},
    {"secure_mode", GET(out.SetReal(SecureMode)), nullptr},
    {"debug_mode", GET(out.SetReal(DebugMode)), nullptr},
    {"ludora_version", GET(out.SetReal(800)), nullptr},
};

#undef GET
#undef SET

// ---- instance variables ----

#define IGET(expr) [](CInstance* i, int flat, RValue& out) { (void)flat; out.SetReal(i ? double(expr) : 0.0); }
// As with the global macros, a null instance makes getters give 0 and setters store nothing while
// still returning true.
#define ISET(stmt) \
  [](CInstance* i, int flat, const RValue& v) -> bool { (void)flat; if (i) { stmt; } return true; }
// IREAL fills three cells: a getter, a setter that stores the raw real with no checks, and the
// member pointer for the registry.
#define IREAL(field) IGET(i->field), ISET(i->field = v.real), &CInstance::field
// IBOOL leaves the member pointer null because the field is not a double and cannot be a double
// CInstance::*, so only its getter and setter are registered.
#define IBOOL(field) IGET(i->field), ISET(i->field = ToBoolField(v.real))

const CSprite* SpriteOf(const CInstance* i) { return Sprites.Get(i->spriteIndex); }
// The width of the first frame times image_xscale, with the sign kept: a 32-pixel frame at scale
// -2 gives -64. Without a sprite or frames it is 0.
double SpriteWidth(const CInstance* i) {
  const CSprite* s = SpriteOf(i);
  return s && !s->frames.empty() ? s->frames.front().width * i->imageXScale : 0.0;
}
double SpriteHeight(const CInstance* i) {
  const CSprite* s = SpriteOf(i);
  return s && !s->frames.empty() ? s->frames.front().height * i->imageYScale : 0.0;
}
// Like Slot, but for alarms: an index outside 0..kAlarmCount-1 uses alarm 0.
size_t AlarmSlot(int flat) { return flat >= 0 && flat < kAlarmCount ? size_t(flat) : 0; }
// Keeps path positions within 0..1: 1.5 becomes 1 and -0.2 becomes 0.
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// x and y go through SetInstancePosition with the other coordinate unchanged. Sprite, mask, scale
// and angle writes go through their own setter functions rather than storing the field directly.
// Entries still pass the member pointer wherever the getter returns the field as it is.
// sprite_xoffset and sprite_yoffset scale the sprite origin by the image scale, as sprite_width
// does.
const REntry kInstance[] = {
    {"x", IGET(i->x), ISET(SetInstancePosition(*i, v.real, i->y)), &CInstance::x},
    {"y", IGET(i->y), ISET(SetInstancePosition(*i, i->x, v.real)), &CInstance::y},
    {"xprevious", IREAL(xPrevious)},
    {"yprevious", IREAL(yPrevious)},
    {"xstart", IREAL(xStart)},
    {"ystart", IREAL(yStart)},
    {"hspeed", IGET(i->hspeed), ISET(i->SetHspeed(v.real)), &CInstance::hspeed},
    {"vspeed", IGET(i->vspeed), ISET(i->SetVspeed(v.real)), &CInstance::vspeed},
    {"direction", IGET(i->direction), ISET(i->SetDirection(v.real)), &CInstance::direction},
    {"speed", IGET(i->speed), ISET(i->SetSpeed(v.real)), &CInstance::speed},
    {"friction", IREAL(friction)},
    {"gravity", IREAL(gravity)},
    {"gravity_direction", IREAL(gravityDirection)},
    {"alarm", IGET(i->alarms[AlarmSlot(flat)]), ISET(i->alarms[AlarmSlot(flat)] = Int(v))},
    {"solid", IBOOL(solid)},
    {"visible", IBOOL(visible)},
    {"persistent", IBOOL(persistent)},
    {"depth", IREAL(depth)},
    {"sprite_index", IGET(i->spriteIndex), ISET(SetInstanceSprite(*i, Int(v)))},
    {"image_index", IREAL(imageIndex)},
    {"image_single", IGET(i->ImageSingle()), ISET(i->SetImageSingle(v.real))},
    {"image_xscale", IGET(i->imageXScale), ISET(SetInstanceXScale(*i, v.real)), &CInstance::imageXScale},
    {"image_yscale", IGET(i->imageYScale), ISET(SetInstanceYScale(*i, v.real)), &CInstance::imageYScale},
    {"image_angle", IGET(i->imageAngle), ISET(SetInstanceAngle(*i, v.real)), &CInstance::imageAngle},
    {"image_alpha", IREAL(imageAlpha)},
    {"image_blend", IGET(i->imageBlend), ISET(i->imageBlend = Int(v))},
    {"image_speed", IREAL(imageSpeed)},
    {"mask_index", IGET(i->maskIndex), ISET(SetInstanceMask(*i, Int(v)))},
    {"path_position", IGET(i->pathPosition), ISET(i->pathPosition = Clamp01(v.real)), &CInstance::pathPosition},
    {"path_positionprevious", IGET(i->pathPositionPrevious), ISET(i->pathPositionPrevious = Clamp01(v.real)), &CInstance::pathPositionPrevious},
    {"path_speed", IREAL(pathSpeed)},
    {"path_scale", IREAL(pathScale)},
    {"path_orientation", IREAL(pathOrientation)},
    {"path_endaction", IGET(i->pathEndAction), ISET(i->pathEndAction = Int(v))},
    {"timeline_index", IGET(i->timelineIndex), ISET(i->timelineIndex = Int(v))},
    {"timeline_position", IREAL(timelinePosition)},
    {"timeline_speed", IREAL(timelineSpeed)},
    {"timeline_running", IBOOL(timelineRunning)},
    {"timeline_loop", IBOOL(timelineLoop)},
    // Read-only instance variables.
    {"object_index", IGET(i->objectIndex), nullptr},
    {"id", IGET(i->id), nullptr},
    {"bbox_left", IGET(i->bboxLeft), nullptr},
    {"bbox_right", IGET(i->bboxRight), nullptr},
    {"bbox_top", IGET(i->bboxTop), nullptr},
    {"bbox_bottom", IGET(i->bboxBottom), nullptr},
    {"image_number", IGET(InstanceImageNumber(*i)), nullptr},
    {"sprite_width", IGET(SpriteWidth(i)), nullptr},
    {"sprite_height", IGET(SpriteHeight(i)), nullptr},
    {"sprite_xoffset", IGET(SpriteOf(i) ? SpriteOf(i)->xOrigin * i->imageXScale : 0.0), nullptr},
    {"sprite_yoffset", IGET(SpriteOf(i) ? SpriteOf(i)->yOrigin * i->imageYScale : 0.0), nullptr},
    {"path_index", IGET(i->pathIndex), nullptr},
};

}  // namespace

// Both counts come from the table sizes, so adding a row changes them and shifts the ids of every
// variable registered after it.
int WorldGlobalVariableCount() { return int(std::size(kGlobals)); }
int WorldInstanceVariableCount() { return int(std::size(kInstance)); }

// RegisterCodeVariables runs first so the argument variables take the lower ids. If "room" is
// already known, an earlier call added the world tables and they are not added twice, so each name
// keeps its first id.
void RegisterWorldVariables() {
  RegisterCodeVariables();
  if (FindBuiltinVariable("room") >= 0) return;
  for (const REntry& e : kGlobals) RegisterBuiltinVariable(e.name, e.get, e.set);
  // Instance variables come after all globals, so they take the ids that follow the last global.
  for (const REntry& e : kInstance) RegisterBuiltinVariable(e.name, e.get, e.set, e.real);
}

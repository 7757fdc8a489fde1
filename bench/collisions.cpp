// Steps a room of N moving instances that collide with each other and with
// solid walls, without drawing, and prints steps per second.
// Usage: bench_collisions [N] [steps] [queries]: with queries = 1 every
// instance also asks place_free ahead of itself in its step event.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "code/Code_Exec.h"
#include "world/Instance_Setters.h"
#include "code/Code_Main.h"
#include "loader/Game_Load.h"
#include "graphics/sprite/Sprite_Class.h"
#include "gamefile/Option_Main.h"
#include "world/Runner_Control.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "world/Action_Class.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "graphics/sprite/Sprite_Mask.h"

namespace {

// Makes a sprite of one w by h frame whose bytes are all 255, builds its masks from that frame and
// registers it under a name that carries the width, returning the index Sprites.Add gives.
int BlockSprite(int w, int h) {
  auto s = std::make_unique<CSprite>();
  RBitmapRecord b;
  b.width = w;
  b.height = h;
  b.pixels.assign(size_t(w) * size_t(h) * 4, 255);
  s->frames.push_back(b);
  s->masks = MakeSpriteMasks(s->frames, false, RMaskSettings{});
  return Sprites.Add(std::move(s), "block" + std::to_string(w));
}

// Appends one action that runs the given code to the object's event of this type and number; the
// kind, execution type and argument fields are the fixed values each code action here uses.
void On(int object, int type, int number, const std::string& code) {
  CAction a;
  a.kind = 7;
  a.executionType = 2;
  a.argCount = 1;
  a.argKinds = {1};
  a.args = {code};
  CObject* o = Objects.Get(object);
  // The events are indexed by type, so the list grows to hold the type before it is indexed.
  if (o->events.size() <= size_t(type)) o->events.resize(size_t(type) + 1);
  o->events[size_t(type)][number].actions.push_back(a);
}

int AddObject(const std::string& name, int sprite, bool solid) {
  auto o = std::make_unique<CObject>();
  o->sprite = sprite;
  o->solid = solid;
  return Objects.Add(std::move(o), name);
}

}  // namespace

// Builds two objects and one room of walls and balls, compiles their actions, runs the steps
// without drawing and times them, then prints the three counters the events kept.
int main(int argc, char** argv) {
  // A missing or unparsable argument gives 0 from atoi, which the max turns into 1.
  const int count = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 2000;
  const int steps = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 300;
  const bool queries = argc > 3 && std::atoi(argv[3]) != 0;
  RegisterAllFunctions();
  ConnectSubsystems();
  ClearGameData();
  Settings.DisplayErrors = false;
  const int small = BlockSprite(8, 8), wallSprite = BlockSprite(32, 32);
  const int ball = AddObject("ball", small, false);
  const int wall = AddObject("wall", wallSprite, true);
  On(ball, kEventCollision, ball, "global.meetings += 1;");
  // Hitting a wall reverses both speed components and counts a bounce.
  On(ball, kEventCollision, wall, "global.bounces += 1; hspeed = -hspeed; vspeed = -vspeed;");
  if (queries) On(ball, kEventStep, 0, "if (!place_free(x + hspeed, y + vspeed)) global.blocked += 1;");
  // Leaving the room wraps the ball around on both axes.
  On(ball, kEventOther, kOtherOutside, "move_wrap(true, true, 0);");

  auto room = std::make_unique<CRoom>();
  room->width = 1600;
  room->height = 1200;
  int32_t id = 100000;
  uint32_t seed = 7;
  // A linear congruential generator seeded with 7 that drops the low 8 bits before the modulo. Its
  // first call gives seed 3429651764, shifted 13397077, and with m = 1600 gives 277, the first
  // ball's x, because the walls never draw from it.
  auto next = [&](uint32_t m) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % m);
  };
  for (int k = 0; k < 40; ++k) {
    RRoomInstance w;
    w.object = wall;
    // Forty walls in 8 columns and 5 rows: x runs from 64 to 1408 in steps of 192, and y from 96
    // to 992 in steps of 224.
    w.x = 64 + (k % 8) * 192;
    w.y = 96 + (k / 8) * 224;
    w.id = ++id;
    room->instances.push_back(w);
  }
  for (int k = 0; k < count; ++k) {
    RRoomInstance b;
    b.object = ball;
    b.x = next(1600);
    b.y = next(1200);
    b.id = ++id;
    // Drawn in this order, speed first, so the Lua peer (which draws in the
    // same order) builds the same room; one expression would leave the
    // order to the compiler.
    int speed = 1 + next(3);
    int direction = next(360);
    b.creationCode = "motion_set(" + std::to_string(direction) + ", " + std::to_string(speed) + ");";
    room->instances.push_back(b);
  }
  // Records the highest id handed to the room's instances.
  RoomLastInstanceId = id;
  Rooms.Add(std::move(room), "arena");
  RoomOrder = {0};
  // The counters start at zero, so each += in the events adds to a number.
  LibraryInitCode = {"global.meetings = 0; global.bounces = 0; global.blocked = 0;", ""};
  if (!CompileObjectActions()) {
    std::fprintf(stderr, "compilation failed\n");
    return 1;
  }
  StartGame();
  Game.running = true;
  AutomaticDraw = false;

  const auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < steps; ++s) {
    DoStep();
    // A false result ends the run before all steps are done.
    if (!HonourRequest()) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%d instances, %d steps in %.3f s: %.1f steps per second\n", count, steps, seconds,
              steps / seconds);
  // Shows that the room really collided.
  for (const char* name : {"global.meetings", "global.bounces", "global.blocked"}) {
    // Each name is compiled as an expression and run on a temporary instance; its value is printed
    // only when both the compile and the run succeed.
    CCode code(name, true);
    CInstance temp = MakeInstance(0, 0, 0, 0);
    RValue value;
    if (code.Compile() && ExecuteCode(&temp, &temp, code, value))
      std::printf("%s: %.0f\n", name, value.real);
  }
  EndGame();
  return 0;
}

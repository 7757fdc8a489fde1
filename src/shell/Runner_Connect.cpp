/*
 * Fills the hook tables that lower modules expose with functions from higher modules.
 * ConnectSubsystems wires the code language, world, graphics and multiplayer pump to one another.
 * ConnectRunnerWindows installs the runner's interactive error window, message boxes, loading
 * window and debug hooks. RunnerMain calls ConnectRunnerWindows, then registers the built-in
 * functions, then calls ConnectSubsystems, all before Platform::Init.
 */
#include "shell/Runner_Connect.h"
#include "world/World_Hooks.h"
#include "loader/Loader_Hooks.h"
#include "graphics/Graphics_Hooks.h"
#include "gamefile/Gamefile_Hooks.h"
#include "code/Code_Hooks.h"

#include <algorithm>

#include "code/Code_Error.h"
#include "shell/Error_Window.h"
#include "code/Code_Binder.h"
#include "code/Event_Context.h"
#include "code/Instance_Class.h"
#include "code/Variable_Main.h"
#include "gamefile/Game_Data.h"
#include "graphics/text/Font_Main.h"
#include "graphics/sprite/Function_Sprite.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/transition/Graphics_Transition.h"
#include "graphics/window/Graphics_Window.h"
#include "graphics/particles/Particle_Effect.h"
#include "graphics/particles/Particle_Main.h"
#include "graphics/sprite/Sprite_Main.h"
#include "loader/Runner_Load.h"
#include "shell/Debug_Main.h"
#include "shell/Help_Form.h"
#include "shell/Runner_Form.h"
#include "shell/Runner_LoadWindow.h"
#include "world/Collision_Main.h"
#include "world/Event_Main.h"
#include "world/Game_Save.h"
#include "world/Game_State.h"
#include "world/Input_Events.h"
#include "world/Instance_Main.h"
#include "world/Object_Class.h"
#include "world/Path_Main.h"
#include "world/Room_Draw.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/TimeLine_Class.h"
#include "system/Extension_Main.h"
#include "world/TimeLine_Main.h"
#include "world/Trigger_Main.h"
#include "world/World_Input.h"
#include "world/World_Names.h"
#include "multiplayer/Mplay_Session.h"
#include "platform/Platform.h"

void ConnectSubsystems() {
  // The multiplayer session answers its peers while the game runs.
  Platform::SetPumpService([] { Mplay.Service(); });
  // The code language sees the world: resource names, trigger constants,
  // the names in error texts, the room's instances.
  CodeHooks.names.resourceIndex = WorldResourceIndex;
  CodeHooks.names.triggerConstant = TriggerConstantIndex;
  CodeHooks.eventNames.eventDisplayName = EventDisplayName;
  // These lambdas read the object and time line tables when called, so names added after the
  // wiring are still found.
  CodeHooks.eventNames.objectName = [](int o) { return Objects.Name(o); };
  CodeHooks.eventNames.timeLineName = [](int t) { return TimeLines.Name(t); };
  // Both instance hooks replace the whole contents of the out vector rather than appending to it.
  CodeHooks.instances.roomInstances = [](std::vector<CInstance*>& out) { out = RoomAllInstances(); };
  CodeHooks.instances.objectInstances = [](int object, std::vector<CInstance*>& out) {
    out = RoomAncestryInstances(object);
  };
  // FindInstance's result is passed straight back to the code language.
  CodeHooks.instances.findById = [](int id) { return FindInstance(id); };
  CodeHooks.errors.clearInput = IoClear;

  // The game information on F1, and the function keys' window work.
  WorldHooks.stages.showGameInfo = ShowGameInformation;

  // The room's size for tiling.
  GraphicsHooks.roomSize = [](double& width, double& height) {
    // With no current room the hook returns false and leaves width and height untouched.
    const CLiveRoom* room = CurrentRoom();
    if (!room) return false;
    width = room->width;
    height = room->height;
    return true;
  };
  GraphicsHooks.screenRedraw = DrawRoom;
  InstallExtensionHooks();
  // With no current room, width, height and speed keep REffectRoom's defaults; the game's fps is
  // filled in either way.
  GraphicsHooks.effectRoom = [] {
    REffectRoom r;
    if (const CLiveRoom* room = CurrentRoom()) {
      r.width = room->width;
      r.height = room->height;
      r.speed = room->speed;
    }
    r.fps = Game.fps;
    return r;
  };
}

void ConnectRunnerWindows() {
  // The error window can end the game through RequestAbortGame, which sets the exit status to 1
  // and asks the platform to quit.
  CodeHooks.errors.showWindow = ShowErrorWindow;
  CodeHooks.errors.requestAbort = RequestAbortGame;
  GamefileHooks.loadMessage = ShowRunnerMessage;
  // LoadWindowDrawing returns the loading window's hook table by value, built from
  // Runner_LoadWindow's plain functions.
  LoaderHooks.loadWindow = LoadWindowDrawing();
  WorldHooks.stages.debugRefresh = DebugRefreshAfterStep;
  // Debug messages from the code language go to the runner's debug window.
  CodeHooks.debugMessage = AddDebugMessage;
}

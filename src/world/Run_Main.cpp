#include "world/Run_Main.h"
#include "world/Instance_Setters.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "world/World_Hooks.h"

#include "code/Code_Error.h"
#include "code/Code_Hooks.h"
#include "gamefile/Game_Data.h"
#include "code/Function_Math.h"
#include "code/Variable_Main.h"
#include "graphics/sprite/Sprite_Class.h"
#include "sound/Sound_Main.h"
#include "platform/Platform.h"
#include "gamefile/Option_Main.h"
#include "world/Runner_Control.h"
#include "graphics/window/Graphics_Window.h"
#include "world/Action_Run.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "world/Room_Main.h"
#include "world/World_Input.h"
#include "graphics/particles/Particle_Main.h"
#include "system/Extension_Main.h"
#include "world/Collision_Main.h"
#include "world/Game_Save.h"
#include "world/Input_Events.h"
#include "world/Path_Main.h"
#include "world/Room_Draw.h"
#include "world/TimeLine_Main.h"
#include "world/Trigger_Main.h"


namespace {
bool g_inProgress = false;  // between StartGame and EndGame

void EndByKey() { Game.pendingRoom = kRequestEnd; }

void ShowInfoByKey() {
  WorldHooks.stages.showGameInfo();
  IoClear();
}

void SaveByKey() { SaveGame(FunctionKeySaveName()); }
void LoadByKey() { LoadGame(FunctionKeySaveName()); }  // at once, in the middle of the step
void ScreenshotByKey() { KeySaveScreenshot(); }

// What a function key does; null for F1 while no window shows the game
// information.
void (*FunctionKeyAction(int key))() {
  switch (key) {
    case kKeyF1: return WorldHooks.stages.showGameInfo ? ShowInfoByKey : nullptr;
    case kKeyEscape: return EndByKey;
    case kKeyF4: return KeyToggleFullScreen;
    case kKeyF5: return SaveByKey;
    case kKeyF6: return LoadByKey;
    case kKeyF9: return ScreenshotByKey;
    default: return nullptr;
  }
}

// At most one fires per step; the input module tests the keys in their order
// against their settings.
void FunctionKeys() {
  const int key = TakeFunctionKey([](int k) { return FunctionKeyAction(k) != nullptr; });
  if (void (*action)() = FunctionKeyAction(key)) action();
}

// Alarms of the objects that have an alarm i event (with inheritance).
void Alarms() {
  for (int i = 0; i < kAlarmCount; ++i) {
    const std::vector<int> objects = DispatchList(kEventAlarm, i);
    for (int o : objects) {
      for (CInstance* inst : WalkObjectInstances(o)) {
        if (RequestPending()) return;
        if (inst->destroyed || inst->deactivated) continue;
        int32_t& alarm = inst->alarms[size_t(i)];
        if (alarm >= 0) --alarm;
        if (alarm == 0) PerformEvent(inst, inst, kEventAlarm, i);
      }
    }
  }
}

void Motion() {
  for (CInstance* inst : WalkRoomInstances()) {
    if (inst->deactivated) continue;
    if (inst->friction != 0 || inst->gravity != 0) inst->ApplyFrictionAndGravity();
    // Only an instance on a path moves along one.
    if (inst->pathIndex >= 0 && AdvancePath(*inst))
      PerformEvent(inst, inst, kEventOther, kOtherEndOfPath);
    SetInstancePosition(*inst, inst->x + inst->hspeed, inst->y + inst->vspeed);
  }
}

bool HasShape(const CInstance& inst) {
  return Sprites.Exists(inst.spriteIndex) || Sprites.Exists(inst.maskIndex);
}

// Outside and boundary events against a rectangle (edges inside).
void EdgeEvents(int outsideNumber, int boundaryNumber, double left, double top, double right,
                double bottom) {
  for (int number : {outsideNumber, boundaryNumber}) {
    const std::vector<int> objects = DispatchList(kEventOther, number);
    for (int o : objects) {
      for (CInstance* inst : WalkObjectInstances(o)) {
        if (RequestPending()) return;
        if (inst->destroyed || inst->deactivated) continue;
        bool fires;
        if (!HasShape(*inst)) {
          fires = inst->x < left || inst->x > right || inst->y < top || inst->y > bottom;
        } else if (number == outsideNumber) {
          fires = inst->bboxRight < left || inst->bboxLeft > right || inst->bboxBottom < top ||
                  inst->bboxTop > bottom;
        } else {
          fires = inst->bboxLeft < left || inst->bboxRight > right || inst->bboxTop < top ||
                  inst->bboxBottom > bottom;
        }
        if (fires) PerformEvent(inst, inst, kEventOther, number);
      }
    }
  }
}

void OutsideAndBoundary() {
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  EdgeEvents(kOtherOutside, kOtherBoundary, 0, 0, room->width, room->height);
  room = CurrentRoom();
  if (!room || !room->viewsEnabled) return;
  for (int v = 0; v < kRoomViews; ++v) {
    room = CurrentRoom();
    if (!room || RequestPending()) return;
    const CView view = room->views[size_t(v)];
    if (!view.visible) continue;
    EdgeEvents(kOtherOutsideView0 + v, kOtherBoundaryView0 + v, view.xview, view.yview,
               double(view.xview) + view.wview, double(view.yview) + view.hview);
  }
}

void Animation() {
  for (CInstance* inst : WalkRoomInstances()) {
    if (inst->destroyed || inst->deactivated) continue;
    // Looked up only when some object has the event (the dispatch list
    // follows every change of events).
    if (AnimateInstance(*inst) && !DispatchList(kEventOther, kOtherAnimationEnd).empty())
      PerformEvent(inst, inst, kEventOther, kOtherAnimationEnd);
  }
}

// Views follow and instances are sorted by depth whether or not anything
// is drawn yet, so event order does not depend on the display.
void DrawStage() {
  if (CLiveRoom* room = CurrentRoom()) {
    room->FollowViews();
    room->SortByDepth();
  }
  DrawRoom();
}

}  // namespace

bool GameInProgress() { return g_inProgress; }

void SetLives(int32_t value) {
  const int32_t old = Game.lives;
  Game.lives = value;
  if (old > 0 && value < 1) PerformEventAll(kEventOther, kOtherNoMoreLives);
}

void SetHealth(double value) {
  const double old = Game.health;
  Game.health = value;
  if (old > 0 && value <= 0) PerformEventAll(kEventOther, kOtherNoMoreHealth);
}

void StartGame() {
  // Resource names, instances and error texts reach the code through its
  // hooks: a program that never connected them would play a blind game.
  if (!CodeHooks.names.resourceIndex)
    throw std::logic_error("StartGame: the subsystems are not connected (call ConnectSubsystems first)");
  Game.pendingRoom = kRequestNone;
  Game.stepCount = 0;
  g_inProgress = true;
  BuildDispatchLists();
  ResetGlobals();
  Game.score = 0;
  Game.lives = -1;
  Game.cursorSprite = -1;
  Game.transitionKind = 0;
  Randomize();
  RunLibraryInitCode();
  if (!InitExtensionPackages()) return;
  if (RequestPending()) return;  // a fatal error in the initialisation code
  // The window's cursor (ShowCursor) comes with the display system.
  ResetLiveRooms();
  const int first = RoomFirst();
  if (Rooms.Exists(first)) EnterRoom(first, true);
}

void EndGame() {
  if (!g_inProgress) return;
  const int saved = Game.pendingRoom;
  Game.pendingRoom = kRequestNone;
  LeaveRoom(true);
  Game.pendingRoom = saved;
  FreeLiveRooms();
  FreeRemovedInstances();
  FinalExtensionPackages();
  g_inProgress = false;
  Game.running = false;
  Game.paused = false;
}

void DoStep() {
  FreeRemovedInstances();
  if (CurrentRoom()) {
    // 2-3: function keys; input of an inactive window is dropped.
    FunctionKeys();
    if (!InputWindowActive()) IoClear();
    // 4: previous positions.
    for (CInstance* inst : WalkRoomInstances()) {
      inst->xPrevious = inst->x;
      inst->yPrevious = inst->y;
      inst->pathPositionPrevious = std::clamp(inst->pathPosition, 0.0, 1.0);
    }
    // 5-15, each ending the step when a request is pending.
    const auto stages = {
        +[] {
          CheckTriggers(0);
          if (!RequestPending()) PerformEventForList(kEventStep, kStepBegin);
        },
        +[] { AdvanceTimeLines(); },
        +[] { Alarms(); },
        +[] { KeyboardStage(); },
        +[] { JoystickStage(); },
        +[] { MouseStage(); },
        +[] {
          CheckTriggers(1);
          if (!RequestPending()) PerformEventForList(kEventStep, kStepNormal);
        },
        +[] {
          Motion();  // not a stopping stage: the check after it belongs to the next
          if (!RequestPending()) OutsideAndBoundary();
        },
        +[] { HandleCollisions(); },
        +[] {
          CheckTriggers(2);
          if (!RequestPending()) PerformEventForList(kEventStep, kStepEnd);
        },
    };
    bool stopped = false;
    for (auto stage : stages) {
      if (!CurrentRoom()) break;
      stage();
      if (RequestPending()) {
        stopped = true;
        break;
      }
    }
    if (!stopped && CurrentRoom()) {
      UpdateAllParticleSystems();                                       // 16
      if (CLiveRoom* room = CurrentRoom()) room->RemoveDestroyed();  // 17
      if (AutomaticDraw) DrawStage();                                   // 18
      if (CLiveRoom* room = CurrentRoom()) room->ScrollBackgrounds();   // 19
      Animation();                                                     // 20
      // 22-23; a stopped step keeps its pressed keys for the next one.
      if (DebugMode && WorldHooks.stages.debugRefresh) WorldHooks.stages.debugRefresh();
      InputEndStep();
    }
  }
  // 21, counting every pass (the automation's step limit reads it).
  ++Game.stepCount;
  const auto& automation = Platform::GetAutomation();
  if (automation.maxSteps > 0 && Game.stepCount >= automation.maxSteps && !RequestPending())
    Game.pendingRoom = kRequestEnd;
  if (automation.memoryEvery > 0 && Game.stepCount % automation.memoryEvery == 0)
    std::fprintf(stderr, "step %lld: resident %lld kB\n", (long long)Game.stepCount,
                 (long long)Platform::ResidentKilobytes());
}

bool HonourRequest() {
  // One request per pass: a request made while honouring this one (a room
  // change from Room Start) is honoured at the end of the next pass, whose
  // step stops at once because of it. A step without a room does nothing,
  // so a restart that could not enter a room ends at the next check.
  const int request = Game.pendingRoom;
  switch (request) {
    case kRequestNone:
      return true;
    case kRequestEnd:
    case kRequestAbort:
      Game.pendingRoom = kRequestNone;
      if (request == kRequestAbort) Game.abortedByError = true;
      Game.running = false;
      return false;
    case kRequestRestart:
      Game.pendingRoom = kRequestNone;
      EndGame();
      StartGame();
      Game.running = true;
      break;
    case kRequestLoad:
      Game.pendingRoom = kRequestNone;
      IoClear();
      LoadGame(Game.loadFileName);
      break;
    default:
      if (Rooms.Exists(request))
        GotoRoom(request);
      else
        Game.pendingRoom = kRequestNone;
      break;
  }
  FreeRemovedInstances();
  return true;
}

void PresentFrame() { ScreenPresent(); }

void MainLoop() {
  if (!HonourRequest()) return;
  int64_t tLast = Platform::ClockMicros();
  int64_t tSecond = tLast;
  int frames = 0;
  Game.fps = 0;
  Platform::PumpEvents();
  const bool fast = Platform::GetAutomation().fast;
  while (Game.running && !Game.paused) {
    try {
      DoStep();
      // The step's share of audio, in step with game time when mixed offline.
      SoundStepEnded(CurrentRoomSpeed());
      ++frames;
      if (!RequestPending() && AutomaticDraw) PresentFrame();
      int64_t tNow = Platform::ClockMicros();
      if (tNow < tLast) tLast = tNow;
      int64_t delay = 1000000 / CurrentRoomSpeed() - (tNow - tLast);
      if (delay < 0) delay = 0;
      if (delay > 1000000) delay = 1000000;
      if (fast) delay = 0;
      if (delay > 0) Platform::WaitUntilMicros(tNow + delay);
      tLast = tNow + delay;
      if (tLast < tSecond) tSecond = tLast;
      if (tLast / 1000000 > tSecond / 1000000) {
        Game.fps = frames;
        frames = 0;
        tSecond = tLast;
      }
      if (!HonourRequest()) break;
      Platform::PumpEvents();
    } catch (const std::exception& e) {
      // A failing step does not end the game; the next pass goes on.
      ReportException("a step of the game failed", e);
    }
  }
}

void RunGame() {
  if (!g_inProgress) StartGame();
  Game.running = true;
  Game.paused = false;
  SetRunnerState(RunnerState::Running);
  MainLoop();
  if (!Game.running) EndGame();
  SetRunnerState(g_inProgress ? RunnerState::Paused : RunnerState::Ended);
}

#include "shell/Runner_Connect.h"
#include "world/World_Hooks.h"
#include "loader/Loader_Hooks.h"
#include "graphics/Graphics_Hooks.h"
#include "gamefile/Gamefile_Hooks.h"
#include "code/Code_Hooks.h"

#include <algorithm>

#include "code/Code_Error.h"
#include "code/Code_ErrorForm.h"
#include "code/Code_Phase2.h"
#include "code/Event_Context.h"
#include "code/Instance_Class.h"
#include "code/Variable_Main.h"
#include "gamefile/Game_Data.h"
#include "graphics/Font_Main.h"
#include "graphics/Function_Sprite.h"
#include "graphics/Graphics_Renderer.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Particle_Effect.h"
#include "graphics/Particle_Main.h"
#include "graphics/Sprite_Main.h"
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

namespace {

bool SpriteFrameOfText(int sprite, int frame, RSpriteFrame& out) {
  const CSprite* s = Sprites.Get(sprite);
  if (!s) return false;
  const int f = SpriteWrapFrame(*s, frame);
  if (f < 0 || f >= int(s->frames.size())) return false;
  out.texture = SpriteFrameTexture(*s, f);
  out.width = s->frames[size_t(f)].width;
  out.height = s->frames[size_t(f)].height;
  out.xOrigin = s->xOrigin;
  out.yOrigin = s->yOrigin;
  return true;
}

// The old room's last picture for a transition. Drawing takes place with the
// request cleared, so its Draw events run; a room request a Draw event makes
// meanwhile is dropped when the saved one comes back.
void DrawOutgoingRoom() {
  const int saved = Game.pendingRoom;
  Game.pendingRoom = kRequestNone;
  DrawRoom();
  Game.pendingRoom = saved;
}

}  // namespace

void ConnectSubsystems() {
  // The multiplayer session answers its peers while the game runs.
  Platform::SetPumpService([] { Mplay.Service(); });
  // The code language sees the world: resource names, trigger constants,
  // the names in error texts, the room's instances.
  CodeHooks.names.resourceIndex = WorldResourceIndex;
  CodeHooks.names.triggerConstant = TriggerConstantIndex;
  CodeHooks.eventNames.eventDisplayName = EventDisplayName;
  CodeHooks.eventNames.objectName = [](int o) { return Objects.Name(o); };
  CodeHooks.eventNames.timeLineName = [](int t) { return TimeLines.Name(t); };
  CodeHooks.instances.roomInstances = [](std::vector<CInstance*>& out) { out = RoomAllInstances(); };
  CodeHooks.instances.objectInstances = [](int object, std::vector<CInstance*>& out) {
    out = RoomAncestryInstances(object);
  };
  CodeHooks.instances.findById = [](int id) { return FindInstance(id); };
  CodeHooks.errors.clearInput = IoClear;

  // The stages of a step.
  WorldHooks.stages.keyboard = KeyboardStage;
  WorldHooks.stages.joystick = JoystickStage;
  WorldHooks.stages.mouse = MouseStage;
  WorldHooks.stages.windowActive = InputWindowActive;
  WorldHooks.stages.clearInput = IoClear;
  WorldHooks.stages.clearPressed = InputEndStep;
  WorldHooks.stages.collisions = HandleCollisions;
  WorldHooks.stages.path = AdvancePath;
  WorldHooks.stages.drawRoom = DrawRoom;
  WorldHooks.stages.loadGame = LoadGame;
  WorldHooks.stages.saveGameKey = [] { SaveGame(FunctionKeySaveName()); };
  WorldHooks.stages.loadGameKey = [] { LoadGame(FunctionKeySaveName()); };
  WorldHooks.boundingBox = TrackedBoundingBox;
  WorldHooks.closeButton = [] { PerformEventAll(kEventOther, kOtherCloseButton); };

  // Sprites and fonts.
  GraphicsHooks.spriteFrameForText = SpriteFrameOfText;
  GraphicsHooks.createFontTextures = PrepareFontTextures;
  GraphicsHooks.selfImageIndex = [](CInstance* self) { return self ? self->imageIndex : 0.0; };
  GraphicsHooks.roomSize = [](double& width, double& height) {
    const CLiveRoom* room = CurrentRoom();
    if (!room) return false;
    width = room->width;
    height = room->height;
    return true;
  };
  // The window: the mouse through the views, function keys, drawing.
  WorldHooks.mouseToRoom = [](int wx, int wy, double& rx, double& ry) {
    int x = 0, y = 0;
    WindowToRoom(wx, wy, x, y);
    rx = x;
    ry = y;
  };
  WorldHooks.stages.toggleFullScreen = KeyToggleFullScreen;
  WorldHooks.stages.screenshot = [] { KeySaveScreenshot(); };
  WorldHooks.stages.showGameInfo = ShowGameInformation;
  WorldHooks.room.fitRegion = [](int width, int height) {
    const bool changed = WindowState.regionWidth != width || WindowState.regionHeight != height;
    WindowSetRegionSize(width, height, true);
    // A window that changes size for a room is centred again on the screen.
    if (changed && !WindowState.fullScreen) WindowCenter();
    Graphics::SetUsedSize(std::min(width, Graphics::BackBufferWidth()),
                          std::min(height, Graphics::BackBufferHeight()));
  };
  // Room changes: the outgoing picture, then the new room drawn into the
  // second picture and the transition shown (or dropped when not drawn).
  WorldHooks.room.captureOutgoing = [] { TransitionCapture(Game.transitionKind, DrawOutgoingRoom); };
  WorldHooks.room.drawAndTransition = [] {
    DrawRoom();
    TransitionPlay(Game.transitionSteps);
  };
  WorldHooks.room.skipTransition = TransitionCancel;
  GraphicsHooks.screenRedraw = DrawRoom;

  // Particles: updated in their place of the step, drawn among the depths,
  // the ready-made effects cleared with the room and sized by it.
  WorldHooks.stages.particles = UpdateAllParticleSystems;
  WorldHooks.stages.timeLines = AdvanceTimeLines;
  WorldHooks.stages.triggers = CheckTriggers;
  WorldHooks.stages.initExtensions = InitExtensionPackages;
  WorldHooks.stages.finalExtensions = FinalExtensionPackages;
  InstallExtensionHooks();
  WorldHooks.particles.nextDepth = ParticleDepthBelow;
  WorldHooks.particles.drawAt = DrawParticlesAtDepth;
  WorldHooks.room.clearEffects = EffectClear;
  EffectRoomNow = [] {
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
  CodeHooks.errors.showWindow = ShowErrorWindow;
  CodeHooks.errors.requestAbort = RequestAbortGame;
  GamefileHooks.loadMessage = ShowRunnerMessage;
  LoaderHooks.loadWindow = LoadWindowDrawing();
  WorldHooks.stages.debugRefresh = DebugRefreshAfterStep;
  CodeHooks.debugMessage = AddDebugMessage;
}

#include "shell/Runner_Connect.h"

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
#include "graphics/Graphics_Window.h"
#include "graphics/Sprite_Main.h"
#include "loader/Runner_Load.h"
#include "shell/Runner_Form.h"
#include "shell/Runner_LoadWindow.h"
#include "world/Collision_Main.h"
#include "world/Event_Main.h"
#include "world/Game_Save.h"
#include "world/Input_Events.h"
#include "world/Instance_Main.h"
#include "world/Object_Class.h"
#include "world/Path_Main.h"
#include "world/Room_Draw.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/TimeLine_Class.h"
#include "world/World_Input.h"
#include "world/World_Names.h"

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

}  // namespace

void ConnectSubsystems() {
  // The code language sees the world: resource names, trigger constants,
  // the names in error texts, the room's instances.
  CompileNames.resourceIndex = WorldResourceIndex;
  CompileNames.triggerConstant = TriggerConstantIndex;
  EventNames.eventDisplayName = EventDisplayName;
  EventNames.objectName = [](int o) { return Objects.Name(o); };
  EventNames.timeLineName = [](int t) { return TimeLines.Name(t); };
  WorldInstances.roomInstances = [](std::vector<CInstance*>& out) { out = RoomAllInstances(); };
  WorldInstances.objectInstances = [](int object, std::vector<CInstance*>& out) {
    out = RoomAncestryInstances(object);
  };
  WorldInstances.findById = [](int id) { return FindInstance(id); };
  ErrorReportHooks.clearInput = IoClear;

  // The stages of a step.
  StepStages.keyboard = KeyboardStage;
  StepStages.joystick = JoystickStage;
  StepStages.mouse = MouseStage;
  StepStages.windowActive = InputWindowActive;
  StepStages.clearInput = IoClear;
  StepStages.clearPressed = InputEndStep;
  StepStages.collisions = HandleCollisions;
  StepStages.path = AdvancePath;
  StepStages.drawRoom = DrawRoom;
  StepStages.loadGame = LoadGame;
  StepStages.saveGameKey = [] { SaveGame(FunctionKeySaveName()); };
  StepStages.loadGameKey = [] { LoadGame(FunctionKeySaveName()); };
  BoundingBoxHook = TrackedBoundingBox;
  CloseButtonEventHook = [] { PerformEventAll(kEventOther, kOtherCloseButton); };

  // Sprites and fonts.
  SpriteFrameForText = SpriteFrameOfText;
  CreateFontTexturesHook = PrepareFontTextures;
  SelfImageIndexHook = [](CInstance* self) { return self ? self->imageIndex : 0.0; };
  RoomSizeHook = [](double& width, double& height) {
    const CLiveRoom* room = CurrentRoom();
    if (!room) return false;
    width = room->width;
    height = room->height;
    return true;
  };
  // The window: the mouse through the views, function keys, drawing.
  MouseToRoomHook = [](int wx, int wy, double& rx, double& ry) {
    int x = 0, y = 0;
    WindowToRoom(wx, wy, x, y);
    rx = x;
    ry = y;
  };
  StepStages.toggleFullScreen = KeyToggleFullScreen;
  StepStages.screenshot = [] { KeySaveScreenshot(); };
  RoomEvents.fitRegion = [](int width, int height) {
    const bool changed = WindowState.regionWidth != width || WindowState.regionHeight != height;
    WindowSetRegionSize(width, height, true);
    // A window that changes size for a room is centred again on the screen.
    if (changed && !WindowState.fullScreen) WindowCenter();
    Graphics::SetUsedSize(std::min(width, Graphics::BackBufferWidth()),
                          std::min(height, Graphics::BackBufferHeight()));
  };
  RoomEvents.drawAndTransition = DrawRoom;
  ScreenRedrawHook = DrawRoom;
}

void ConnectRunnerWindows() {
  ErrorReportHooks.showWindow = ShowErrorWindow;
  ErrorReportHooks.requestAbort = RequestAbortGame;
  LoadMessageHook = ShowRunnerMessage;
  LoadWindowCallbacks = LoadWindowDrawing();
}

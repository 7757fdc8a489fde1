#include "shell/Runner_Connect.h"

#include <algorithm>

#include "graphics/Font_Main.h"
#include "graphics/Graphics_Renderer.h"
#include "graphics/Function_Sprite.h"
#include "graphics/Graphics_Window.h"
#include "world/Room_Draw.h"
#include "graphics/Sprite_Main.h"
#include "code/Instance_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "graphics/Sprite_Mask.h"
#include "world/World_Input.h"

namespace {

void BuildMasks(CSprite& s, const RMaskParams& p) {
  RMaskSettings settings;
  settings.tolerance = p.tolerance;
  settings.kind = p.shape;
  settings.boxMode = p.boxKind;
  settings.box = {p.left, p.top, p.right, p.bottom};
  s.separateMasks = p.separate;
  s.masks = MakeSpriteMasks(s.frames, p.separate, settings);
}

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
  // Sprites, masks and fonts.
  BuildSpriteMasks = BuildMasks;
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
  InstallRoomDrawing();
}

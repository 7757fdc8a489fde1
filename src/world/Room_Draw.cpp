#include "world/Room_Draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/Image_Color.h"
#include "graphics/3d/Graphics_3D.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/window/Graphics_Window.h"
#include "graphics/particles/Particle_Main.h"
#include "graphics/sprite/Sprite_Draw.h"
#include "platform/Platform.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/Variable_World.h"
#include "world/World_Input.h"


namespace {

constexpr double kParticlesNone = -1e8;
constexpr double kMaxItemDepth = 11000;

struct RArea {
  double left, top, right, bottom;
};

// The z of what follows: the instance depth in 3D mode, 0 otherwise.
void Depth(double d) { Scene3DSetDepth(d); }

void DrawLayers(const CLiveRoom& room, bool foregrounds, const RArea& r) {
  Depth(foregrounds ? -12000 : 12000);
  for (const CBack& layer : room.backgrounds) {
    if (!layer.visible || layer.foreground != foregrounds) continue;
    const CBackground* b = Backgrounds.Get(layer.background);
    if (!b) continue;
    BackgroundDrawTiled(*b, layer.htiled, layer.vtiled, layer.x, layer.y, layer.xscale, layer.yscale,
                        layer.blend, layer.alpha, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}

void DrawTile(const RTile& t, const RArea& r) {
  Depth(std::min(t.depth, kMaxItemDepth));
  const double x1 = t.x, x2 = t.x + t.width * t.xscale;
  const double y1 = t.y, y2 = t.y + t.height * t.yscale;
  if (r.right < std::min(x1, x2) || r.bottom < std::min(y1, y2) || r.left > std::max(x1, x2) ||
      r.top > std::max(y1, y2))
    return;
  const CBackground* b = Backgrounds.Get(t.background);
  if (!b) return;
  BackgroundDrawPart(*b, t.left, t.top, t.width, t.height, t.x, t.y, t.xscale, t.yscale, t.blend,
                     t.alpha);
}

// Whether an object's instances have a Draw event (their own or
// inherited), looked up once per object while the events stay as they are.
bool DrawsItself(int object) {
  static std::vector<signed char> known;  // -1: not looked up yet
  static int generation = -1;
  if (generation != EventsGeneration()) {
    known.clear();
    generation = EventsGeneration();
  }
  if (object < 0 || object > Objects.Count()) return FindEvent(object, kEventDraw, 0).actions != nullptr;
  if (size_t(object) >= known.size()) known.resize(size_t(object) + 1, -1);
  signed char& k = known[size_t(object)];
  if (k < 0) k = FindEvent(object, kEventDraw, 0).actions != nullptr;
  return k != 0;
}

// An instance with a Draw event draws itself; otherwise its sprite.
void DrawInstance(int id) {
  CInstance* inst = FindInstance(id);
  if (!inst || inst->destroyed || !inst->visible) return;
  Depth(std::min(inst->depth, kMaxItemDepth));
  if (DrawsItself(inst->objectIndex)) {
    PerformEvent(inst, inst, kEventDraw, 0);
    return;
  }
  const CSprite* s = Sprites.Get(inst->spriteIndex);
  if (!s) return;
  const int64_t frame = static_cast<int64_t>(std::floor(inst->imageIndex));
  if (inst->imageXScale == 1 && inst->imageYScale == 1 && inst->imageAngle == 0 &&
      inst->imageBlend == 0xFFFFFF && inst->imageAlpha == 1)
    SpriteDraw(*s, frame, inst->x, inst->y);
  else
    SpriteDrawTransformed(*s, frame, inst->x, inst->y, inst->imageXScale, inst->imageYScale,
                          inst->imageAngle, inst->imageBlend, inst->imageAlpha);
}

double NextParticleDepth(double below) { return ParticleDepthBelow(below); }

// Tiles, instances and particle systems by depth; an instance goes before a
// tile of equal depth, particles before both. Instances are named by id, so
// a Draw event that destroys or creates instances cannot leave a dangling
// entry behind.
void MergeByDepth(const CLiveRoom& room, const RArea& r) {
  std::vector<int> ids;
  std::vector<double> depths;
  for (const auto& inst : room.instances) {
    ids.push_back(inst->id);
    depths.push_back(inst->depth);
  }
  const std::vector<RTile> tiles = room.tiles;
  size_t i = 0, j = 0;
  double pd = NextParticleDepth(1e300);
  auto instanceSkipped = [&](size_t k) {
    const CInstance* inst = FindInstance(ids[k]);
    return !inst || inst->destroyed || !inst->visible;
  };
  while (i < ids.size() || j < tiles.size() || pd > kParticlesNone) {
    // A termination signal ends the game: a room of millions of items need
    // not be drawn to the end first.
    if (Platform::StopSignalled()) return;
    if (i < ids.size() && instanceSkipped(i)) {
      ++i;
      continue;
    }
    if (j < tiles.size() && !tiles[j].visible) {
      ++j;
      continue;
    }
    const bool haveInstance = i < ids.size(), haveTile = j < tiles.size();
    if (pd > kParticlesNone && (!haveInstance || pd >= depths[i]) && (!haveTile || pd >= tiles[j].depth)) {
      Depth(std::min(pd, kMaxItemDepth));
      DrawParticlesAtDepth(pd);
      pd = NextParticleDepth(pd);
    } else if (!haveInstance || (haveTile && tiles[j].depth > depths[i])) {
      DrawTile(tiles[j++], r);
    } else {
      DrawInstance(ids[i++]);
    }
  }
}

void DrawCursor() {
  const CSprite* s = Sprites.Get(Game.cursorSprite);
  if (!s) return;
  Depth(-13000);
  SpriteDrawTransformed(*s, Game.stepCount, MouseRoomX(), MouseRoomY(), 1, 1, 0, 0xFFFFFF, 1);
}

void DrawContents(const CLiveRoom& room, const RArea& r) {
  if (Graphics::HasDepthBuffer()) Graphics::Clear(false, true, 0, 1.0f);
  if (room.showColour) Graphics::Clear(true, false, ColorToARGB(room.colour, 1.0));
  DrawLayers(room, false, r);
  MergeByDepth(room, r);
  DrawLayers(room, true, r);
  DrawCursor();
}

void UpdateViewTable(const CLiveRoom& room) {
  ClearMouseViews();
  if (!room.viewsEnabled) return;
  for (size_t v = 0; v < room.views.size(); ++v) {
    const CView& view = room.views[v];
    if (!view.visible) continue;
    RMouseView m;
    m.active = true;
    m.viewX = view.xview, m.viewY = view.yview, m.viewWidth = view.wview, m.viewHeight = view.hview;
    m.portX = view.xport, m.portY = view.yport, m.portWidth = view.wport, m.portHeight = view.hport;
    m.angle = view.angle;
    SetMouseView(int(v), m);
  }
}

}  // namespace

std::string ComposeCaption() {
  const CLiveRoom* room = CurrentRoom();
  std::string caption = room ? room->caption : std::string();
  if (Game.showScore && (Game.showScoreWritten || Game.score > 0)) caption += " " + Game.captionScore + std::to_string(Game.score);
  if (Game.showLives) caption += " " + Game.captionLives + std::to_string(Game.lives);
  if (Game.showHealth) caption += " " + Game.captionHealth + std::to_string(static_cast<long long>(std::nearbyint(Game.health)));
  return caption;
}

void DrawRoom() {
  const CLiveRoom* room = CurrentRoom();
  if (!room || !Graphics::DeviceReady()) return;
  UpdateViewTable(*room);
  if (room->viewsEnabled) {
    Graphics::Clear(true, false, ColorToARGB(WindowState.color, 1.0));
    for (size_t v = 0; v < room->views.size(); ++v) {
      const CView& view = room->views[v];
      if (!view.visible) continue;
      ViewCurrent = int(v);
      Graphics::SetViewport(view.xport, view.yport, view.wport, view.hport);
      Graphics::SetProjection2D(view.xview, view.yview, view.wview, view.hview, view.angle,
                                Scene3DPerspectiveProjection());
      RArea r{double(view.xview), double(view.yview), double(view.xview + view.wview),
              double(view.yview + view.hview)};
      if (std::fabs(view.angle) >= 0.01) {
        // A turned view sees more: widen by half the height, deepen by half the width.
        r = {double(view.xview - view.hview / 2), double(view.yview - view.wview / 2),
             double(view.xview + view.wview + view.hview / 2),
             double(view.yview + view.hview + view.wview / 2)};
      }
      // Drawing may change the room (a Draw event); re-read it each view.
      if (const CLiveRoom* now = CurrentRoom()) DrawContents(*now, r);
    }
    Graphics::SetViewport(0, 0, Graphics::UsedWidth(), Graphics::UsedHeight());
    Graphics::SetProjection2D(0, 0, Graphics::UsedWidth(), Graphics::UsedHeight(), 0, false);
  } else {
    ViewCurrent = 0;
    // A room larger than the used area shows its top-left part, one room
    // pixel to a screen pixel: the viewport covers that part alone (a
    // room-sized one could pass what the device takes, which would shrink
    // the picture). A perspective looks at the whole room.
    const bool perspective = Scene3DPerspectiveProjection();
    const int w = perspective ? room->width : std::min(room->width, Graphics::UsedWidth());
    const int h = perspective ? room->height : std::min(room->height, Graphics::UsedHeight());
    Graphics::SetViewport(0, 0, w, h);
    Graphics::SetProjection2D(0, 0, w, h, 0, perspective);
    DrawContents(*room, {0, 0, double(w), double(h)});
  }
  ViewCurrent = 0;
  Platform::SetGameWindowTitle(ComposeCaption());
}

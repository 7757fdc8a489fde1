#include "graphics/transition/Graphics_Transition.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Hooks.h"
#include "code/Instance_Class.h"
#include "code/Script_Main.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/window/Graphics_Window.h"
#include "platform/Platform.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kTableGrowth = 1000;
constexpr int64_t kWhite = 0xFFFFFF;

// Game-defined transitions by kind: a function index (script + 100000,
// extension function + 500000, or a built-in's own index) or -1, and the name given.
struct RUserTransition {
  int function = -1;
  std::string name;
};
std::vector<RUserTransition> g_table;

// The capture waiting for play: the kind (-1: none) and the two pictures.
struct RCapture {
  int kind = -1;
  int oldSurface = -1, newSurface = -1;
  int width = 0, height = 0;
  int64_t surfaceGeneration = 0;  // SurfaceFreeAllCount when they were made
};
RCapture g_capture;

const RUserTransition* UserEntry(int kind) {
  if (kind < 1 || size_t(kind) >= g_table.size() || g_table[size_t(kind)].function < 0) return nullptr;
  return &g_table[size_t(kind)];
}

double Round(double v) { return double(RoundToInt64(v)); }

// The texture of a surface that still exists; a device reset may have freed it.
int Texture(int surface) {
  const RSurface* s = SurfaceGet(surface);
  return s ? s->texture : -1;
}

void DrawWhole(int surface, double x, double y, double alpha = 1) {
  const int t = Texture(surface);
  if (t >= 0) TextureDrawTransformed(t, kWhite, 0, 0, x, y, 1, 1, 0, alpha);
}

// The part (left, top, width, height) of the surface at the same place.
void DrawPartInPlace(int surface, double left, double top, double width, double height) {
  const int t = Texture(surface);
  if (t >= 0 && width > 0 && height > 0)
    TextureDrawPart(t, kWhite, left, top, width, height, left, top, 1, 1, 0, 1);
}

struct RFrame {
  int oldSurface, newSurface;
  double w, h, f;
  int steps;
};

// Kinds 1..4: the new picture wiped in from the left, right, top or bottom.
void Wipe(const RFrame& r, int direction) {
  DrawWhole(r.oldSurface, 0, 0);
  const double pw = Round(r.w * r.f), ph = Round(r.h * r.f);
  switch (direction) {
    case 1: DrawPartInPlace(r.newSurface, 0, 0, pw, r.h); break;
    case 2: DrawPartInPlace(r.newSurface, r.w - pw, 0, pw, r.h); break;
    case 3: DrawPartInPlace(r.newSurface, 0, 0, r.w, ph); break;
    default: DrawPartInPlace(r.newSurface, 0, r.h - ph, r.w, ph); break;
  }
}

void FromCentre(const RFrame& r) {
  DrawWhole(r.oldSurface, 0, 0);
  DrawPartInPlace(r.newSurface, Round((r.w - r.w * r.f) / 2), Round((r.h - r.h * r.f) / 2),
                  Round(r.w * r.f), Round(r.h * r.f));
}

// Kinds 6..9: the new picture slides in over the old one.
void Slide(const RFrame& r, int direction) {
  DrawWhole(r.oldSurface, 0, 0);
  const double dx = Round(r.w * r.f), dy = Round(r.h * r.f);
  switch (direction) {
    case 1: DrawWhole(r.newSurface, dx - r.w, 0); break;
    case 2: DrawWhole(r.newSurface, r.w - dx, 0); break;
    case 3: DrawWhole(r.newSurface, 0, dy - r.h); break;
    default: DrawWhole(r.newSurface, 0, r.h - dy); break;
  }
}

// Kinds 14..17: the new picture pushes the old one out.
void Push(const RFrame& r, int direction) {
  const double dx = Round(r.w * r.f), dy = Round(r.h * r.f);
  switch (direction) {
    case 1:
      DrawWhole(r.oldSurface, dx, 0);
      DrawWhole(r.newSurface, dx - r.w, 0);
      break;
    case 2:
      DrawWhole(r.oldSurface, -dx, 0);
      DrawWhole(r.newSurface, r.w - dx, 0);
      break;
    case 3:
      DrawWhole(r.oldSurface, 0, dy);
      DrawWhole(r.newSurface, 0, dy - r.h);
      break;
    default:
      DrawWhole(r.oldSurface, 0, -dy);
      DrawWhole(r.newSurface, 0, r.h - dy);
      break;
  }
}

// Kinds 10..13 count in steps: the first half shows every other stripe of
// the new picture, the second half wipes the rest in under them.
void Interlace(const RFrame& r, int direction) {
  const int n = r.steps;
  const int64_t c = RoundToInt64(r.f * n);
  const int g = n / 2;
  if (c == n) {
    DrawWhole(r.newSurface, 0, 0);
    return;
  }
  if (g < c) {
    RFrame half = r;
    half.f = double(c - g) / g;
    Wipe(half, direction);
  } else {
    DrawWhole(r.oldSurface, 0, 0);
  }
  const bool vertical = direction <= 2;
  const bool forward = direction == 1 || direction == 3;
  for (int i = 0; i <= g; ++i) {
    if (forward ? i > c : i < g - c) continue;
    if (vertical)
      DrawPartInPlace(r.newSurface, Round(i * 2 * r.w / n), 0, Round(r.w / n), r.h);
    else
      DrawPartInPlace(r.newSurface, 0, Round(i * 2 * r.h / n), r.w, Round(r.h / n));
  }
}

// Kinds 18 and 19: the new picture grows and turns about the centre.
void Turn(const RFrame& r, double sense) {
  DrawWhole(r.oldSurface, 0, 0);
  const int t = Texture(r.newSurface);
  if (t < 0) return;
  const double a = sense * std::sqrt(r.f) * 2 * kPi;
  const double x = r.w / 2 - (r.w * r.f * std::cos(a) + r.h * r.f * std::sin(a)) / 2;
  const double y = r.h / 2 - (r.h * r.f * std::cos(a) - r.w * r.f * std::sin(a)) / 2;
  TextureDrawTransformed(t, kWhite, 0, 0, x, y, r.f, r.f, a, 1);
}

void CrossFade(const RFrame& r) {
  DrawWhole(r.oldSurface, 0, 0);
  DrawWhole(r.newSurface, 0, 0, r.f);
}

void ThroughBlack(const RFrame& r) {
  Graphics::Clear(true, false, 0xFF000000);
  if (r.f > 0.5)
    DrawWhole(r.newSurface, 0, 0, 2 * r.f - 1);
  else
    DrawWhole(r.oldSurface, 0, 0, 1 - 2 * r.f);
}

using DrawFn = void (*)(const RFrame&);
const DrawFn kBuiltins[kTransitionBuiltinLast] = {
    [](const RFrame& r) { Wipe(r, 1); },      [](const RFrame& r) { Wipe(r, 2); },
    [](const RFrame& r) { Wipe(r, 3); },      [](const RFrame& r) { Wipe(r, 4); },
    FromCentre,
    [](const RFrame& r) { Slide(r, 1); },     [](const RFrame& r) { Slide(r, 2); },
    [](const RFrame& r) { Slide(r, 3); },     [](const RFrame& r) { Slide(r, 4); },
    [](const RFrame& r) { Interlace(r, 1); }, [](const RFrame& r) { Interlace(r, 2); },
    [](const RFrame& r) { Interlace(r, 3); }, [](const RFrame& r) { Interlace(r, 4); },
    [](const RFrame& r) { Push(r, 1); },      [](const RFrame& r) { Push(r, 2); },
    [](const RFrame& r) { Push(r, 3); },      [](const RFrame& r) { Push(r, 4); },
    [](const RFrame& r) { Turn(r, 1); },      [](const RFrame& r) { Turn(r, -1); },
    CrossFade,                                ThroughBlack,
};

// A script or extension function that still exists (either may have gone
// since transition_define); built-in functions never run as transitions.
bool Runnable(int function) {
  if (function >= kExtensionIndexBase)
    return CodeHooks.extensions.argCount &&
           CodeHooks.extensions.argCount(function - kExtensionIndexBase) != kInvalidArgCount;
  if (function >= kScriptIndexBase) return ScriptExists(function - kScriptIndexBase);
  return false;
}

void RunUserTransition(const RUserTransition& entry, const RFrame& r) {
  if (!Runnable(entry.function)) {
    ReportError("Transition Function does not exist.", false);
    return;
  }
  CInstance temp;  // id 0 at (0, 0), self and other of the call
  RValue args[kMaxFunctionArgs];
  args[0] = RValue(double(r.oldSurface));
  args[1] = RValue(double(r.newSurface));
  args[2] = RValue(r.w);
  args[3] = RValue(r.h);
  args[4] = RValue(r.f);
  RValue result;
  if (CallFunction(entry.function, &temp, &temp, 5, args, result)) return;
  const std::string message = Errors.codeText;
  ClearCodeError();
  ReportError("ERROR in transition function " + entry.name + "\r\n" + message, false);
}

// Each frame waits for the display's refresh, whatever the synchronisation
// setting; automated and headless runs never wait. With synchronisation on
// the swap itself waits, so the clock stops a little short of the refresh.
void WaitForRefresh(int64_t lastShown) {
  const Platform::Automation& a = Platform::GetAutomation();
  if (a.fast || a.headless || Platform::IsHeadless()) return;
  const int64_t period = 1000000 / std::max(Platform::DisplayRefreshRate(), 1);
  const int64_t slack = Synchronization ? std::min<int64_t>(2000, period / 2) : 0;
  Graphics::Flush();
  Platform::WaitUntilMicros(lastShown + period - slack);
}

void BackBufferTarget() {
  SurfaceResetTarget();
  Graphics::SetViewport(0, 0, Graphics::UsedWidth(), Graphics::UsedHeight());
  Graphics::SetProjection2D(0, 0, Graphics::UsedWidth(), Graphics::UsedHeight(), 0, false);
}

// A device reset since the capture freed both pictures, and their ids may
// name the game's own surfaces by now: they are forgotten, never freed.
void ForgetLostPictures() {
  if (g_capture.surfaceGeneration == SurfaceFreeAllCount()) return;
  g_capture.oldSurface = g_capture.newSurface = -1;
  g_capture.surfaceGeneration = SurfaceFreeAllCount();
}

void FreeCapture() {
  ForgetLostPictures();
  SurfaceFree(g_capture.oldSurface);
  SurfaceFree(g_capture.newSurface);
  g_capture = RCapture();
}

}  // namespace

bool TransitionDefine(int kind, std::string_view name) {
  if (kind < 1 || kind >= kTransitionKindLimit) return false;
  const int function = FindFunction(name);
  if (function < 0) return false;
  if (size_t(kind) >= g_table.size())
    g_table.resize((size_t(kind) / kTableGrowth + 1) * kTableGrowth);
  g_table[size_t(kind)] = RUserTransition{function, std::string(name)};
  return true;
}

bool TransitionExists(int kind) {
  return (kind >= 1 && kind <= kTransitionBuiltinLast) || UserEntry(kind) != nullptr;
}

void TransitionReset() {
  TransitionCancel();
  g_table.clear();
}

void TransitionDrawFrame(int kind, int oldSurface, int newSurface, int w, int h, double f, int steps) {
  const RFrame r{oldSurface, newSurface, double(w), double(h), f, std::max(steps, 1)};
  if (const RUserTransition* entry = UserEntry(kind))
    RunUserTransition(*entry, r);
  else if (kind >= 1 && kind <= kTransitionBuiltinLast)
    kBuiltins[kind - 1](r);
}

void TransitionCapture(int kind, void (*drawOld)()) {
  TransitionCancel();  // a capture never played must not linger
  if (!TransitionExists(kind) || !Graphics::DeviceReady()) return;
  const int w = Graphics::UsedWidth(), h = Graphics::UsedHeight();
  g_capture.surfaceGeneration = SurfaceFreeAllCount();
  g_capture.oldSurface = SurfaceCreate(w, h);
  if (g_capture.oldSurface < 0 || !SurfaceSetTarget(g_capture.oldSurface)) {
    FreeCapture();
    return;
  }
  if (drawOld) drawOld();
  ForgetLostPictures();  // a Draw event may have reset the device
  g_capture.newSurface = SurfaceCreate(w, h);
  if (g_capture.newSurface < 0 || !SurfaceSetTarget(g_capture.newSurface)) {
    BackBufferTarget();
    FreeCapture();
    return;
  }
  g_capture.kind = kind;
  g_capture.width = w;
  g_capture.height = h;
}

void TransitionPlay(int steps) {
  if (g_capture.kind < 0 || !TransitionExists(g_capture.kind)) {
    TransitionCancel();
    if (GraphicsHooks.transitionFrame) GraphicsHooks.transitionFrame();
    ScreenPresent();
    return;
  }
  steps = std::max(steps, 1);
  int64_t lastShown = Platform::ClockMicros();
  for (int count = 0; count <= steps; ++count) {
    // Every frame starts on the back buffer: a game transition may have left
    // another target or viewport behind.
    BackBufferTarget();
    ForgetLostPictures();  // after a device reset the frames draw nothing of them
    TransitionDrawFrame(g_capture.kind, g_capture.oldSurface, g_capture.newSurface, g_capture.width,
                        g_capture.height, double(count) / steps, steps);
    WaitForRefresh(lastShown);
    if (GraphicsHooks.transitionFrame) GraphicsHooks.transitionFrame();
    ScreenPresent();
    lastShown = Platform::ClockMicros();
  }
  FreeCapture();
}

void TransitionCancel() {
  ForgetLostPictures();
  if (g_capture.oldSurface < 0 && g_capture.newSurface < 0) {
    g_capture.kind = -1;
    return;
  }
  if (SurfaceTarget() == g_capture.oldSurface || SurfaceTarget() == g_capture.newSurface)
    BackBufferTarget();
  FreeCapture();
}

bool TransitionPending() { return g_capture.kind >= 0; }

// ---- transition_define, transition_exists ------------------------------------------------

namespace {

BUILTIN(TransitionDefineFn) {
  result.SetReal(BoolReal(TransitionDefine(ArgInt(args, 0), ArgText(args, 1))));
}
BUILTIN(TransitionExistsFn) { result.SetReal(BoolReal(TransitionExists(ArgInt(args, 0)))); }

const BuiltinEntry kTransitionFunctions[] = {
    {"transition_define", TransitionDefineFn},
    {"transition_exists", TransitionExistsFn},
};

}  // namespace

void RegisterTransitionFunctions() {
  RegisterFunctions(kTransitionFunctions, int(sizeof kTransitionFunctions / sizeof kTransitionFunctions[0]));
}

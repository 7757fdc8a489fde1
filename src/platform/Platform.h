// The platform contract: window and GL context, the event pump, main-thread
// timers, the clock, message boxes, clipboard and the host of the runner's
// own modal windows. The only code that includes SDL or GL headers lives
// behind this header. In headless mode there is no visible window: the GL
// context is offscreen, audio is mixed offline by the sound floor, and
// message boxes print to stderr.
#pragma once

#include <csignal>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// ---- start-up and shutdown -------------------------------------------------

// Reads the automation environment and starts the event and video systems.
// Without a display the runner falls back to headless and says so on stderr.
bool Init();
// Idempotent; safe from any exit path.
void Shutdown();
bool IsInitialised();
bool IsHeadless();

// The automation environment: LUDORA_HEADLESS, LUDORA_FAST, LUDORA_MAX_STEPS,
// LUDORA_MEMORY_EVERY, LUDORA_MEMORY_LIMIT_MB, LUDORA_AUDIO_CAPTURE.
struct Automation {
  bool headless = false;
  bool fast = false;
  int64_t maxSteps = 0;     // 0: no limit
  int64_t memoryEvery = 0;  // print resident memory every N steps; 0: never
  int64_t memoryLimitMB = 0;  // the game's memory limit; 0: the default
  std::string audioCapture;   // headless: a WAV file receiving all audio played
};
// Parsed once from the environment (re-read by ReloadAutomation for tests).
const Automation& GetAutomation();
void ReloadAutomation();

// ---- clock -------------------------------------------------------------------

// Monotonic microseconds since an arbitrary start.
int64_t ClockMicros();
// The process's resident memory in kilobytes (0 when unknown).
int64_t ResidentKilobytes();
// The machine's physical memory in kilobytes (0 when unknown).
int64_t PhysicalKilobytes();
// Waits until the clock reaches the deadline, handling events meanwhile.
void WaitUntilMicros(int64_t deadline);

// ---- game window ---------------------------------------------------------------

// Creates the game window (hidden) with an OpenGL 3.3 core context.
bool CreateGameWindow(const std::string& title, int width, int height);
void DestroyGameWindow();
bool HasGameWindow();
void ShowGameWindow(bool visible);
// An empty title shows the default title instead (the game's name).
void SetGameWindowTitle(std::string_view title8bit);
void SetDefaultWindowTitle(std::string_view title8bit);
void SetGameWindowSize(int width, int height);
void GetGameWindowSize(int& width, int& height);
void SwapGameWindow();
// Size of the desktop the game window is on; false when unknown.
bool GetDisplaySize(int& width, int& height);
// Makes the game window's GL context current (after a modal used its own).
void MakeGameContextCurrent();
// The system's screen saver and monitor power-off are refused while false.
void SetScreenSaverAllowed(bool allowed);
// The native window id (X11), or 0.
int64_t NativeWindowHandle();

// ---- game window style and geometry (client-area coordinates) -------------------------

// Client origin on the desktop.
void SetGameWindowPosition(int x, int y);
void GetGameWindowPosition(int& x, int& y);
bool GameWindowVisible();
void SetGameWindowBordered(bool bordered);
void SetGameWindowResizable(bool resizable);
void SetGameWindowOnTop(bool onTop);
// Desktop full screen (the display mode never changes).
void SetGameWindowFullscreen(bool fullscreen);
// The smallest client size the user can drag the frame to.
void SetGameWindowMinimumSize(int width, int height);
// Outer size minus client size (the frame), 0 where unknown.
void GetGameWindowFrameExtra(int& width, int& height);
// The cursor shape by the game's cursor constants (0 default, -1 none,
// -2 arrow ...); shapes the system lacks show the arrow.
void SetGameCursor(int shape);
// Mouse in client pixels and on the desktop; setting moves the cursor.
void GetWindowMouse(int& x, int& y);
void SetWindowMouse(int x, int y);
void GetDesktopMouse(int& x, int& y);
void SetDesktopMouse(int x, int y);
// Waits for the vertical blank at each swap (1) or not (0); false when the
// driver refuses.
bool SetSwapInterval(int interval);
// Refresh rate of the desktop in Hz (60 when unknown).
int DisplayRefreshRate();

// ---- events ----------------------------------------------------------------------

enum class EventType {
  Quit,         // the session asks the program to end (signal, logout)
  CloseWindow,  // the game window's close button
  KeyDown,
  KeyUp,
  TextInput,
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  FocusGained,
  FocusLost,
  Resized,
};

struct Event {
  EventType type;
  int key = 0;       // platform key code
  int virtualKey = 0;  // the key as the game sees it (0..255; 0 when it has none)
  int scancode = 0;
  int modifiers = 0;
  bool control = false;  // a Ctrl key was held (key events)
  bool repeat = false;
  int button = 0;    // 1 left, 2 middle, 3 right
  int x = 0, y = 0;  // mouse position in window pixels, or new size
  int wheel = 0;
  std::string text;  // UTF-8 text of TextInput
};

using EventListener = void (*)(const Event& e);
// The listener receives every event of the game window (one listener; the
// input module installs it).
void SetEventListener(EventListener listener);

// Handles every pending event and runs the timers that are due.
void PumpEvents();

// Network service run on every PumpEvents (keeps the multiplayer session's
// connections alive between the game's calls); null for none.
void SetPumpService(void (*service)());
namespace Internal {
void RunPumpService();
}

// The program's message loop: pumps events and runs timers, sleeping until
// the next deadline, until RequestQuit.
void RunMessageLoop();
void RequestQuit();
bool QuitRequested();

// Termination signals (SIGINT, SIGTERM) received so far. The first ends the
// game through its normal end and clean-up: the event pump turns it into a
// quit, game code stops at its next loop turn or script call, and the long
// loops outside it (tiled drawing, a room's items, text layout, loading)
// stop at their next turn. The second ends the process at once, whatever
// runs: a thread of its own does the emergency clean-up and ends it.
extern volatile std::sig_atomic_t StopSignals;
inline bool StopSignalled() { return StopSignals != 0; }
// What a second signal runs before the process ends (removing files).
void SetEmergencyCleanup(void (*cleanup)());

// ---- timers (run on the main thread by the pump) -----------------------------------

using TimerCallback = void (*)();
// Returns the timer's id. A periodic timer fires every interval while
// enabled; enabling it (again) restarts its interval.
int AddTimer(int intervalMs, bool enabled, TimerCallback callback);
void EnableTimer(int id, bool enabled);
bool TimerEnabled(int id);

// ---- dialogs ------------------------------------------------------------------------

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };
// A modal message box with 8-bit text. Headless: the text goes to stderr and
// the default answer is returned at once.
MessageAnswer ShowMessageBox(std::string_view text8bit, std::string_view caption8bit,
                             MessageButtons buttons, MessageAnswer defaultAnswer);

// Clipboard with 8-bit text (converted to and from UTF-8 at this boundary).
void SetClipboardText(std::string_view text8bit);
std::string GetClipboardText();
bool ClipboardHasText();

// The application's title (the task bar text): the game window's caption
// until the game sets its own caption.
void SetApplicationTitle(std::string_view title8bit);
const std::string& ApplicationTitle();

// 8-bit (Windows-1252) text to UTF-8 and back; characters outside the 8-bit
// set become '?'.
std::string Text8ToUtf8(std::string_view text8bit);
std::string Utf8ToText8(std::string_view utf8);

// ---- the runner's own modal windows (Dear ImGui) ----------------------------------------

// Whether modal windows can be shown (false when headless).
bool ModalAvailable();
// Runs a modal window of the given client size: `frame` is called once per
// frame between ImGui's NewFrame and Render and returns false to close.
// Returns false when the window was closed from its title bar.
bool RunModal(std::string_view title8bit, int width, int height, bool (*frame)(void* context),
              void* context);
// Where a modal goes, its size and how its panel looks. The frame may change
// the size (a window that fits its text once the fonts are loaded); the
// window follows from the next frame.
struct ModalPlacement {
  int width = 0, height = 0;
  int left = -1, top = -1;  // desktop coordinates; centred on each axis that is negative
  bool panelBackground = true;  // false: the frame draws everything itself
  bool padding = true;          // false: the frame's coordinates start at the panel's corner
};
bool RunModalAt(std::string_view title8bit, ModalPlacement& place, bool (*frame)(void* context),
                void* context);
// Within a modal frame: the letter key ('A'..'Z') pressed this frame or 0,
// and whether Alt is held.
char GuiLetterPressed();
bool GuiAltHeld();

// Runs `frame` over the game's last frame in the game window without a
// panel: the frame places its own ImGui windows at client positions (a
// pop-up menu). Returns false at once, without running, when there is no
// shown game window (RunModal's own window serves then).
bool RunOverlay(bool (*frame)(void* context), void* context);

// The renderer's texture `handle` as an ImGui texture id; the runner's
// windows share textures with the game. Null for an unknown handle.
void* GuiTexture(uint32_t rendererHandle);
// Registers a TrueType/OpenType font file at a pixel height for the
// runner's windows and returns its number (the same number for the same
// file and height); -1 when the file cannot be read. Every window loads the
// registered fonts before its next frame.
int GuiFont(const std::string& file, float pixels);
// Within a frame: draws with font `number` until PopGuiFont; an unknown
// number uses the default font.
void PushGuiFont(int number);
void PopGuiFont();

// ---- the debug window: a top-level window of its own beside the game ---------------------

// A key pressed in the debug window (virtual key code as the game's keys).
struct DebugWindowKey {
  int virtualKey = 0;
  bool control = false, alt = false, shift = false;
};
// Opens it hidden, with its own ImGui context and swap interval 0 (it never
// slows the game); its events no longer reach the game. False when headless
// or the window system refuses.
bool OpenDebugWindow(std::string_view title8bit, int left, int top, int width, int height);
void CloseDebugWindow();
bool DebugWindowOpen();
void ShowDebugWindow(bool visible);
bool DebugWindowShown();
// One frame while shown: `frame` runs between ImGui's NewFrame and Render.
// The game's GL context is current again afterwards.
void DrawDebugWindow(void (*frame)(void* context), void* context);
// The keys pressed in it since the last call.
std::vector<DebugWindowKey> TakeDebugWindowKeys();
// True once after its close button (or the system's close command) was used.
bool TakeDebugWindowCloseRequest();
// ---- screens: splash screens and the game information ------------------------------------

// What the player did on a screen since its last frame.
struct ScreenInput {
  bool escape = false;  // Esc pressed and released on the screen
  bool click = false;   // a mouse button pressed and released on it
};
// A screen in a window of its own (client size; centred on an axis whose
// position is negative). Full screen: the whole desktop without a border.
struct ScreenWindow {
  std::string title;  // 8-bit
  int left = -1, top = -1, width = 640, height = 480;
  bool border = true, onTop = true, fullScreen = false;
};
struct ScreenCallbacks {
  // Before each frame, with the game's GL context current (texture uploads).
  void (*update)(void* context) = nullptr;
  // Draws one frame in a panel covering the screen without padding; false
  // ends the screen.
  bool (*frame)(const ScreenInput& input, void* context) = nullptr;
  void* context = nullptr;
};
// Shows a screen, filled with the colour (0xRRGGBB) under what `frame`
// draws, until the frame ends it or its window's close button is used: in
// the game window when `window` is null (or the game window is hidden), else
// in a window of its own; the game waits meanwhile. `frameMs` is the longest
// wait between frames; the mouse cursor shows over it only with `cursor`.
// False when nothing can be shown (headless).
bool RunScreen(const ScreenWindow* window, uint32_t rgb, int frameMs, bool cursor,
               const ScreenCallbacks& callbacks);

// ---- the loading window ------------------------------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> bgra;  // rows top to bottom
  bool Empty() const { return width <= 0 || height <= 0; }
};

// What the loading window shows: its picture, the progress bar's two
// pictures (a plain bar when they are absent) and the label.
struct LoadingView {
  int width = 332, height = 92, left = -1, top = -1;  // centred when negative
  int alpha = 255;  // below 255: translucent, where the window system can
  // Transparent where the picture has the colour of its bottom-left pixel,
  // where the window system can shape windows.
  bool colorKey = false;
  const Picture* image = nullptr;
  const Picture* back = nullptr;
  const Picture* front = nullptr;
  bool barsVisible = true;
  bool stretchFront = true;
  int barLeft = 24, barTop = 60, barHeight = 16, emptyWidth = 284, fullWidth = 0;
  bool labelVisible = false;
  std::string label;  // 8-bit text
};

// Headless: nothing is shown and these do nothing.
bool OpenLoadingWindow(const LoadingView& view);
// Repaints and handles pending events.
void DrawLoadingWindow(const LoadingView& view);
void CloseLoadingWindow();

}  // namespace Platform

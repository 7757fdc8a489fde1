/*
 * Holds the event listener, the quit flag and a table of repeating timers, and drives them from
 * PumpEvents. Each pump checks signals, then offers every SDL event to the debug window and
 * otherwise translates it into an Event for the listener, then runs due timers and the pump
 * service. Timer ids are indexes into the table, which only grows, so an id stays valid.
 * RunMessageLoop repeats the pump until RequestQuit, sleeping until the next timer is due but at
 * most 100 ms, or until SDL delivers an event.
 */
#include <vector>

#include "platform/Platform.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

// One repeating timer; it fires again one interval after each run until it is disabled.
struct Timer {
  int intervalUs;
  bool enabled;
  bool running;  // a handler may pump events; never re-enter it
  // Absolute ClockMicros time of the next run.
  int64_t due;
  TimerCallback callback;
};

std::vector<Timer> g_timers;
EventListener g_listener = nullptr;
bool g_quit = false;

// Events arriving while no listener is set are dropped.
void Emit(const Event& e) {
  if (g_listener) g_listener(e);
}

}  // namespace

void SetEventListener(EventListener listener) { g_listener = listener; }

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }

// Milliseconds become microseconds and non-positive intervals become 1 ms; for example, 16 gives
// 16000 µs, first due one interval after the timer is added.
int AddTimer(int intervalMs, bool enabled, TimerCallback callback) {
  int interval = (intervalMs > 0 ? intervalMs : 1) * 1000;
  g_timers.push_back({interval, enabled, false, ClockMicros() + interval, callback});
  return static_cast<int>(g_timers.size()) - 1;
}

// Enabling restarts the countdown, even for a timer that is already enabled.
void EnableTimer(int id, bool enabled) {
  if (id < 0 || id >= static_cast<int>(g_timers.size())) return;
  Timer& t = g_timers[id];
  t.enabled = enabled;
  if (enabled) t.due = ClockMicros() + t.intervalUs;
}

bool TimerEnabled(int id) {
  return id >= 0 && id < static_cast<int>(g_timers.size()) && g_timers[id].enabled;
}

namespace Internal {

// Each timer runs at most once per pass, and the next due time counts from now, so a late timer
// does not fire a burst to catch up.
void RunDueTimers() {
  for (size_t i = 0; i < g_timers.size(); ++i) {
    if (!g_timers[i].enabled || g_timers[i].running) continue;
    int64_t now = ClockMicros();
    if (now < g_timers[i].due) continue;
    g_timers[i].due = now + g_timers[i].intervalUs;
    g_timers[i].running = true;
    // The callback is copied first because a timer it adds may reallocate the vector, so
    // g_timers[i] is looked up again after the call.
    TimerCallback cb = g_timers[i].callback;
    cb();  // may add timers: index again afterwards
    g_timers[i].running = false;
  }
}

// Returns the smaller of cap and the time to the earliest runnable timer, with 0 for an overdue
// one; for example, cap 100000 and a timer due in 3500 µs give 3500.
int64_t MicrosToNextTimer(int64_t cap) {
  int64_t now = ClockMicros();
  int64_t best = cap;
  for (const Timer& t : g_timers)
    if (t.enabled && !t.running && t.due - now < best) best = t.due - now;
  return best < 0 ? 0 : best;
}

void DispatchEvent(const SDL_Event& s) {
  if (RouteDebugWindowEvent(s)) return;
  Event e{EventType::Quit};
  switch (s.type) {
    case SDL_QUIT:
      e.type = EventType::Quit;
      break;
    case SDL_WINDOWEVENT:
      switch (s.window.event) {
        case SDL_WINDOWEVENT_CLOSE: e.type = EventType::CloseWindow; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = EventType::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: e.type = EventType::FocusLost; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          e.type = EventType::Resized;
          e.x = s.window.data1;
          e.y = s.window.data2;
          break;
        // Other window events reach no listener.
        default: return;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      e.type = s.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      e.key = s.key.keysym.sym;
      e.scancode = s.key.keysym.scancode;
      e.modifiers = s.key.keysym.mod;
      e.control = (s.key.keysym.mod & KMOD_CTRL) != 0;
      e.repeat = s.key.repeat != 0;
      e.virtualKey = VirtualKeyOf(e.key, e.scancode, e.modifiers);
      break;
    case SDL_TEXTINPUT:
      e.type = EventType::TextInput;
      e.text = s.text.text;
      break;
    case SDL_MOUSEMOTION:
      e.type = EventType::MouseMove;
      e.x = s.motion.x;
      e.y = s.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      e.type = s.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
      e.button = s.button.button;
      e.x = s.button.x;
      e.y = s.button.y;
      break;
    case SDL_MOUSEWHEEL:
      e.type = EventType::MouseWheel;
      // Positive is always away from the user, whatever the system's scroll direction.
      e.wheel = s.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -s.wheel.y : s.wheel.y;
      break;
    default:
      // Types not listed above are emitted only when InjectedKeyEvent fills in the event.
      if (!InjectedKeyEvent(s, e)) return;
      break;
  }
  Emit(e);
}

}  // namespace Internal

void PumpEvents() {
  Internal::CheckSignals();
  if (IsInitialised()) {
    SDL_Event s;
    while (SDL_PollEvent(&s)) Internal::DispatchEvent(s);
  }
  Internal::RunDueTimers();
  Internal::RunPumpService();
}

void RunMessageLoop() {
  while (!g_quit) {
    PumpEvents();
    // A quit requested by a handler during the pump ends the loop without another sleep.
    if (g_quit) break;
    int64_t wait = Internal::MicrosToNextTimer(100000);
    // Longer waits block in SDL so an event wakes the loop early. Without SDL, the loop sleeps 10
    // ms when more than 10 ms remain, else 1 ms; for example, a 50000 µs wait gives SDL_Delay(10).
    if (wait > 1000 && IsInitialised())
      SDL_WaitEventTimeout(nullptr, static_cast<int>(wait / 1000));
    else if (wait > 0)
      SDL_Delay(static_cast<Uint32>(wait > 10000 ? 10 : 1));
  }
}

}  // namespace Platform

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

bool g_initialised = false;
bool g_headless = false;
Automation g_automation;
bool g_automationRead = false;
bool g_quitPosted = false;
void (*g_emergencyCleanup)() = nullptr;

// The handler hands the second signal to this pipe's reader.
int g_secondSignal[2] = {-1, -1};

void CleanUpAndExit(int sig) {
  if (g_emergencyCleanup) g_emergencyCleanup();
  std::_Exit(128 + sig);
}

void OnSignal(int sig) {
  StopSignals = StopSignals + 1;
  if (StopSignals < 2) return;
  // The clean-up removes files, which allocates: run here, inside whatever
  // the signal interrupted (an allocation holding its lock, say), it could
  // wait for ever. Its own thread does it.
  const unsigned char s = static_cast<unsigned char>(sig);
  if (g_secondSignal[1] < 0 || write(g_secondSignal[1], &s, 1) != 1) CleanUpAndExit(sig);
}

// Waits for the second signal, then cleans up and ends the process whatever
// the other threads are doing.
void WatchForSecondSignal() {
  unsigned char sig = 0;
  for (;;) {
    const ssize_t n = read(g_secondSignal[0], &sig, 1);
    if (n == 1) CleanUpAndExit(sig);
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

void InstallSignalHandlers() {
  if (g_secondSignal[0] < 0 && pipe2(g_secondSignal, O_CLOEXEC) == 0) {
    // The watcher never takes the signals itself: they go to the threads
    // that run the handler.
    sigset_t signals, before;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    std::thread(WatchForSecondSignal).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

bool EnvFlag(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}

// A positive whole number from the environment; 0 when unset or not one.
int64_t EnvCount(const char* name) {
  const char* s = std::getenv(name);
  if (!s) return 0;
  char* end = nullptr;
  long long n = std::strtoll(s, &end, 10);
  return end != s && n > 0 ? n : 0;
}

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

volatile std::sig_atomic_t StopSignals = 0;

void SetEmergencyCleanup(void (*cleanup)()) { g_emergencyCleanup = cleanup; }

const Automation& GetAutomation() {
  if (!g_automationRead) ReloadAutomation();
  return g_automation;
}

void ReloadAutomation() {
  g_automationRead = true;
  g_automation.headless = EnvFlag("LUDORA_HEADLESS");
  g_automation.fast = EnvFlag("LUDORA_FAST");
  g_automation.maxSteps = EnvCount("LUDORA_MAX_STEPS");
  g_automation.memoryEvery = EnvCount("LUDORA_MEMORY_EVERY");
  g_automation.memoryLimitMB = EnvCount("LUDORA_MEMORY_LIMIT_MB");
  const char* capture = std::getenv("LUDORA_AUDIO_CAPTURE");
  g_automation.audioCapture = capture ? capture : "";
}

bool Init() {
  if (g_initialised) return true;
  g_headless = GetAutomation().headless;
  if (!g_headless && !HaveDisplay()) {
    std::fprintf(stderr, "No display found: running headless.\n");
    g_headless = true;
  }
  if (g_headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Termination signals end the game through the normal clean-up path.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallSignalHandlers();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    if (g_headless) {
      std::fprintf(stderr, "Cannot start the video system: %s\n", SDL_GetError());
      return false;
    }
    std::fprintf(stderr, "Cannot open the display (%s): running headless.\n", SDL_GetError());
    g_headless = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      std::fprintf(stderr, "Cannot start the video system: %s\n", SDL_GetError());
      return false;
    }
  }
  g_initialised = true;
  Internal::InitJoysticks();
  return true;
}

void Shutdown() {
  if (!g_initialised) return;
  DestroyGameWindow();
  Internal::ShutdownJoysticks();
  SDL_Quit();
  g_initialised = false;
}

bool IsInitialised() { return g_initialised; }
bool IsHeadless() { return g_headless || GetAutomation().headless; }

void SetScreenSaverAllowed(bool allowed) {
  if (!g_initialised) return;
  if (allowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

namespace Internal {

void CheckSignals() {
  if (!StopSignals || g_quitPosted) return;
  g_quitPosted = true;
  SDL_Event e{};
  e.type = SDL_QUIT;
  if (g_initialised) SDL_PushEvent(&e);
}

}  // namespace Internal

}  // namespace Platform

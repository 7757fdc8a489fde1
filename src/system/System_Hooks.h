// What the system floor asks of the floors above it; filled in
// shell/Runner_Connect.cpp.
#pragma once

struct RSystemHooks {
  // Called while waiting for a child program; empty: the window system's pump.
  void (*programWaitPump)() = nullptr;

  void Reset() { *this = RSystemHooks(); }
};
extern RSystemHooks SystemHooks;

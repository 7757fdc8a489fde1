/*
 * Supplies time and memory figures for the platform layer: a monotonic microsecond clock, a wait
 * that keeps pumping events and timers until a deadline, and resident and physical memory sizes in
 * kilobytes, read from procfs and sysconf.
 */
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform {

int64_t ClockMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void WaitUntilMicros(int64_t deadline) {
  for (;;) {
    PumpEvents();
    if (QuitRequested() || StopSignalled()) return;
    int64_t remaining = deadline - ClockMicros();
    if (remaining <= 0) return;
    // The wait is shortened so that a timer falling due before the deadline still runs on time.
    remaining = Internal::MicrosToNextTimer(remaining);
    if (remaining > 2000 && IsInitialised()) {
      // Sleep until an event arrives or shortly before the deadline.
      SDL_WaitEventTimeout(nullptr, static_cast<int>((remaining - 1000) / 1000));
    } else if (remaining > 0) {
      // With little time left it sleeps in 0.5 ms steps or for the exact rest; for example, 1500
      // µs left sleeps 500 µs, and then the loop pumps events again.
      timespec ts{0, static_cast<long>(remaining > 1000 ? 500000 : remaining * 1000)};
      nanosleep(&ts, nullptr);
    }
  }
}

int64_t ResidentKilobytes() {
  // The second field of statm is resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "re");
  if (!f) return 0;
  long long size = 0, resident = 0;
  const bool read = std::fscanf(f, "%lld %lld", &size, &resident) == 2;
  std::fclose(f);
  return read ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

int64_t PhysicalKilobytes() {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  return pages > 0 ? int64_t(pages) * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace Platform

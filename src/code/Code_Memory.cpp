#include "code/Code_Memory.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/Code_Error.h"
#include "platform/Platform.h"

namespace memory_detail {
int64_t sinceCheck = 0;
}

namespace {

int64_t g_limit = 0;

// Past the limit nothing may allocate much: report, then end at once rather
// than let a loop in the game's code go on allocating. The runner's exit
// handlers still close the game's files and remove its temporary folder.
[[noreturn]] void ReportAndEnd(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  GameError(message, true);
  std::exit(1);
}

int64_t DefaultLimit() {
  const int64_t fourGB = int64_t(4) << 30;
  const int64_t physical = Platform::PhysicalKilobytes() * 1024;
  return physical > 0 ? std::min(fourGB, physical / 4 * 3) : fourGB;
}

}  // namespace

int64_t MemoryLimitBytes() {
  if (g_limit == 0) {
    const int64_t mb = Platform::GetAutomation().memoryLimitMB;
    g_limit = mb > 0 ? mb << 20 : DefaultLimit();
  }
  return g_limit;
}

void ResetMemoryLimit() { g_limit = 0; }

void memory_detail::Check(int64_t bytes, const char* what) {
  sinceCheck = 0;
  const int64_t resident = Platform::ResidentKilobytes() * 1024;
  const int64_t limit = MemoryLimitBytes();
  if (resident + bytes <= limit) return;
  const std::string message = std::string("Out of memory: ") + what + " would take the game past its memory limit of " +
                              std::to_string(limit >> 20) + " MB.";
  ReportAndEnd(message.c_str());
}

namespace {

uintptr_t StackBottom() {
  uintptr_t bottom = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) bottom = reinterpret_cast<uintptr_t>(addr);
    pthread_attr_destroy(&attr);
  }
  return bottom ? bottom : 1;  // 1: unknown, never near
}

}  // namespace

__thread uintptr_t memory_detail::stackLimit = 0;

uintptr_t memory_detail::FindStackLimit() {
  const uintptr_t bottom = StackBottom();
  stackLimit = bottom == 1 ? 1 : bottom + kStackReserve;
  return stackLimit;
}

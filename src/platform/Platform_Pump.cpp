/*
 * Holds one optional callback that the game sets and that the platform code runs when asked.
 */
#include "platform/Platform.h"

namespace Platform {

namespace {
void (*g_pumpService)() = nullptr;
}

void SetPumpService(void (*service)()) { g_pumpService = service; }

namespace Internal {
void RunPumpService() {
  if (g_pumpService) g_pumpService();
}
}  // namespace Internal

}  // namespace Platform

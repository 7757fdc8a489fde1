// Connects the subsystems through the hooks each leaves for the others, so
// no subsystem needs to know who comes later.
#pragma once

void ConnectSubsystems();

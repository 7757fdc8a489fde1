// Shows the loading window's state through the platform's window.
#pragma once

#include "loader/Runner_Load.h"

// The loading window's drawing (nothing appears when headless).
LoadWindowHooks LoadWindowDrawing();

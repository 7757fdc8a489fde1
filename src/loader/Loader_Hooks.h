// What the loader asks of the shell; filled in shell/Runner_Connect.cpp.
#pragma once

#include "loader/Runner_Load.h"

struct RLoaderHooks {
  LoadWindowHooks loadWindow;  // the loading window (nothing when headless)

  void Reset() { *this = RLoaderHooks(); }
};
extern RLoaderHooks LoaderHooks;

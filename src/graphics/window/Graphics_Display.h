// Display modes. The desktop mode is never changed: requested sizes,
// depths and frequencies are remembered and reported back (full screen
// shows the picture scaled to the desktop), and colour depth reads 32.
#pragma once

struct RDisplayMode {
  int width = 0, height = 0, frequency = 0, depth = 0;  // 0: not set
};

int DisplayWidth();
int DisplayHeight();
int DisplayColorDepth();
int DisplayFrequency();
// Each value applies only when > 0. Resets the device (surfaces are lost).
bool DisplaySetMode(int width, int height, int frequency, int depth);
bool DisplayTestMode(int width, int height, int frequency, int depth);
void DisplayReset();
// The mode requested so far (0 fields: the desktop's own).
const RDisplayMode& DisplayRequested();

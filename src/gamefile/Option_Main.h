// The 34 game settings, read once from the game data and held for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// An optional picture carried by the settings: the raw BMP file bytes as
// stored (decoded by whoever shows it).
using SettingImage = std::optional<std::vector<uint8_t>>;

struct GameSettings {
  bool FullScreen = false;
  bool Interpolate = false;
  bool NoBorder = false;
  bool ShowCursor = true;
  int32_t Scaling = 100;
  bool AllowResize = false;
  bool StayOnTop = false;
  int32_t OutsideColor = 0xFFFFFF;
  bool SetResolution = false;
  int32_t ColorDepth = 0;
  int32_t Resolution = 0;
  int32_t Frequency = 0;
  bool NoButtons = false;
  bool VSync = false;
  bool NoScreenSaver = true;
  bool KeyF4FullScreen = true;
  bool KeyF1Info = true;
  bool KeyEscEnds = true;
  bool KeyF5SaveF6Load = true;
  bool KeyF9Screenshot = true;
  bool CloseAsEsc = true;
  int32_t Priority = 0;
  bool FreezeOnLoseFocus = false;
  bool ShowProgressBar = true;
  SettingImage ProgressBackImage;
  SettingImage ProgressFrontImage;
  SettingImage LoadingImage;
  bool LoadingTransparent = false;
  int32_t LoadingAlpha = 255;
  bool ScaleProgressBar = true;
  bool DisplayErrors = true;
  bool WriteErrors = false;
  bool AbortOnError = false;
  bool UninitializedZero = false;
};

// The settings of the running game (defaults until the game data is read).
extern GameSettings Settings;

// Resets every setting to its default.
void ResetSettings();

class CStream;

// Resets the settings, checks the version 800, inflates the block and reads
// the 34 fields in order. False on a wrong version; a damaged block raises
// a StreamError.
bool LoadSettings(CStream& stream);
// Writes the settings in the same form (version, compressed block).
void SaveSettings(CStream& stream);

// The 34 game settings, read once from the game data and held for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gamefile/Record_Fields.h"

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

  // The fields in stored order; the two bar pictures are stored only when
  // the progress bar is shown.
  template <class V>
  void Fields(V& v) {
    static const GameSettings d{};
    v.Bool("FullScreen", FullScreen, d.FullScreen);
    v.Bool("Interpolate", Interpolate, d.Interpolate);
    v.Bool("NoBorder", NoBorder, d.NoBorder);
    v.Bool("ShowCursor", ShowCursor, d.ShowCursor);
    v.Int("Scaling", Scaling, d.Scaling);
    v.Bool("AllowResize", AllowResize, d.AllowResize);
    v.Bool("StayOnTop", StayOnTop, d.StayOnTop);
    v.Colour("OutsideColor", OutsideColor, d.OutsideColor);
    v.Bool("SetResolution", SetResolution, d.SetResolution);
    v.Int("ColorDepth", ColorDepth, d.ColorDepth);
    v.Int("Resolution", Resolution, d.Resolution);
    v.Int("Frequency", Frequency, d.Frequency);
    v.Bool("NoButtons", NoButtons, d.NoButtons);
    v.Bool("VSync", VSync, d.VSync);
    v.Bool("NoScreenSaver", NoScreenSaver, d.NoScreenSaver);
    v.Bool("KeyF4FullScreen", KeyF4FullScreen, d.KeyF4FullScreen);
    v.Bool("KeyF1Info", KeyF1Info, d.KeyF1Info);
    v.Bool("KeyEscEnds", KeyEscEnds, d.KeyEscEnds);
    v.Bool("KeyF5SaveF6Load", KeyF5SaveF6Load, d.KeyF5SaveF6Load);
    v.Bool("KeyF9Screenshot", KeyF9Screenshot, d.KeyF9Screenshot);
    v.Bool("CloseAsEsc", CloseAsEsc, d.CloseAsEsc);
    v.Int("Priority", Priority, d.Priority);
    v.Bool("FreezeOnLoseFocus", FreezeOnLoseFocus, d.FreezeOnLoseFocus);
    v.Bool("ShowProgressBar", ShowProgressBar, d.ShowProgressBar);
    v.When(ShowProgressBar, [&](auto& v) {
      v.Image("ProgressBackImage", ProgressBackImage, FileName{"settings", "", ".bmp", "progress_back"});
      v.Image("ProgressFrontImage", ProgressFrontImage, FileName{"settings", "", ".bmp", "progress_front"});
    });
    v.Image("LoadingImage", LoadingImage, FileName{"settings", "", ".bmp", "loading"});
    v.Bool("LoadingTransparent", LoadingTransparent, d.LoadingTransparent);
    v.Int("LoadingAlpha", LoadingAlpha, d.LoadingAlpha);
    v.Bool("ScaleProgressBar", ScaleProgressBar, d.ScaleProgressBar);
    v.Bool("DisplayErrors", DisplayErrors, d.DisplayErrors);
    v.Bool("WriteErrors", WriteErrors, d.WriteErrors);
    v.Bool("AbortOnError", AbortOnError, d.AbortOnError);
    v.Bool("UninitializedZero", UninitializedZero, d.UninitializedZero);
  }
};

// The settings of the running game (defaults until the game data is read).
extern GameSettings Settings;

// Resets every setting to its default.
void ResetSettings();

// Resets the settings, checks the version 800, inflates the block and reads
// the 34 fields in order. False on a wrong version; a damaged block raises
// a StreamError.
bool LoadSettings(CStream& stream);
// Writes the settings in the same form (version, compressed block).
void SaveSettings(CStream& stream);

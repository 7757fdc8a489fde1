#include "gamefile/Option_Main.h"

#include "gamefile/Support_Stream.h"

GameSettings Settings;

void ResetSettings() { Settings = GameSettings{}; }

// The fields in stored order; the two bar pictures are present only when
// the progress bar is shown.
bool LoadSettings(CStream& stream) {
  ResetSettings();
  if (stream.ReadInteger() != 800) return false;
  auto block = stream.ReadCompressedBlock();
  CStream& s = *block;
  GameSettings& g = Settings;
  g.FullScreen = s.ReadBoolean();
  g.Interpolate = s.ReadBoolean();
  g.NoBorder = s.ReadBoolean();
  g.ShowCursor = s.ReadBoolean();
  g.Scaling = s.ReadInteger();
  g.AllowResize = s.ReadBoolean();
  g.StayOnTop = s.ReadBoolean();
  g.OutsideColor = s.ReadInteger();
  g.SetResolution = s.ReadBoolean();
  g.ColorDepth = s.ReadInteger();
  g.Resolution = s.ReadInteger();
  g.Frequency = s.ReadInteger();
  g.NoButtons = s.ReadBoolean();
  g.VSync = s.ReadBoolean();
  g.NoScreenSaver = s.ReadBoolean();
  g.KeyF4FullScreen = s.ReadBoolean();
  g.KeyF1Info = s.ReadBoolean();
  g.KeyEscEnds = s.ReadBoolean();
  g.KeyF5SaveF6Load = s.ReadBoolean();
  g.KeyF9Screenshot = s.ReadBoolean();
  g.CloseAsEsc = s.ReadBoolean();
  g.Priority = s.ReadInteger();
  g.FreezeOnLoseFocus = s.ReadBoolean();
  g.ShowProgressBar = s.ReadBoolean();
  if (g.ShowProgressBar) {
    g.ProgressBackImage = s.ReadImage();
    g.ProgressFrontImage = s.ReadImage();
  }
  g.LoadingImage = s.ReadImage();
  g.LoadingTransparent = s.ReadBoolean();
  g.LoadingAlpha = s.ReadInteger();
  g.ScaleProgressBar = s.ReadBoolean();
  g.DisplayErrors = s.ReadBoolean();
  g.WriteErrors = s.ReadBoolean();
  g.AbortOnError = s.ReadBoolean();
  g.UninitializedZero = s.ReadBoolean();
  return true;
}

void SaveSettings(CStream& stream) {
  const GameSettings& g = Settings;
  CStream s;
  for (bool b : {g.FullScreen, g.Interpolate, g.NoBorder, g.ShowCursor}) s.WriteBoolean(b);
  s.WriteInteger(g.Scaling);
  s.WriteBoolean(g.AllowResize);
  s.WriteBoolean(g.StayOnTop);
  s.WriteInteger(g.OutsideColor);
  s.WriteBoolean(g.SetResolution);
  s.WriteInteger(g.ColorDepth);
  s.WriteInteger(g.Resolution);
  s.WriteInteger(g.Frequency);
  for (bool b : {g.NoButtons, g.VSync, g.NoScreenSaver, g.KeyF4FullScreen, g.KeyF1Info,
                 g.KeyEscEnds, g.KeyF5SaveF6Load, g.KeyF9Screenshot, g.CloseAsEsc})
    s.WriteBoolean(b);
  s.WriteInteger(g.Priority);
  s.WriteBoolean(g.FreezeOnLoseFocus);
  s.WriteBoolean(g.ShowProgressBar);
  if (g.ShowProgressBar) {
    s.WriteImage(g.ProgressBackImage);
    s.WriteImage(g.ProgressFrontImage);
  }
  s.WriteImage(g.LoadingImage);
  s.WriteBoolean(g.LoadingTransparent);
  s.WriteInteger(g.LoadingAlpha);
  for (bool b : {g.ScaleProgressBar, g.DisplayErrors, g.WriteErrors, g.AbortOnError,
                 g.UninitializedZero})
    s.WriteBoolean(b);
  stream.WriteInteger(800);
  stream.WriteCompressedBlock(s.Bytes());
}

/*
 * Holds the running game's settings and streams them as version 800 followed by one compressed
 * block.
 */
#include "gamefile/Option_Main.h"

#include "gamefile/Data_Stream.h"

GameSettings Settings;

void ResetSettings() { Settings = GameSettings{}; }

bool LoadSettings(CStream& stream) {
  // Fields that a failed read never reaches keep their defaults.
  ResetSettings();
  if (stream.ReadInteger() != 800) return false;
  auto block = stream.ReadCompressedBlock();
  return ReadRecord(*block, Settings);
}

void SaveSettings(CStream& stream) {
  CStream s;
  WriteRecord(s, Settings);
  stream.WriteInteger(800);
  stream.WriteCompressedBlock(s.Bytes());
}

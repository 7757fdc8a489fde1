// Building game files for the loader and tool tests: a sample game with
// every resource kind, written after a runner-sized prefix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Record_Bitmap.h"

// Fills the loaded tables with a small game holding every resource kind.
void FillSampleGame();
// The game data of the current tables (magic onwards).
std::vector<uint8_t> GameDataBytes(uint32_t seed = 7);
// prefix zero bytes, then data; returns the path.
std::string WriteGameFile(const std::string& path, const std::vector<uint8_t>& data,
                          int64_t prefix = 2000000);
// A fresh scratch directory for one test.
std::string ScratchDir(const std::string& name);
// A tiny BMP file (2x1, 24 bits) for the setting pictures.
std::vector<uint8_t> TinyBmp();
// A picture of hard-to-compress noise; seed moves on.
RBitmapRecord NoisePicture(int width, int height, uint32_t& seed);

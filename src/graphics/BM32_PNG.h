// The picture writers of the save functions: PNG (RGBA, 8 bits, one IDAT
// chunk, zlib default level) and the 32-bit Windows bitmap file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBitmap32;

std::vector<uint8_t> EncodePNG(const TBitmap32& bitmap);
std::vector<uint8_t> EncodeBMP(const TBitmap32& bitmap);
// Write through a temporary file that replaces `path` only when complete;
// false on any write error.
bool WritePNG(const TBitmap32& bitmap, const std::string& path);
bool WriteBMP(const TBitmap32& bitmap, const std::string& path);
// PNG when the name ends in ".png" (any case), a bitmap file otherwise.
bool WritePictureFile(const TBitmap32& bitmap, const std::string& path);
// The standard CRC-32 (PNG and zlib polynomial).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

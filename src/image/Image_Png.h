// The picture writers of the save functions: PNG (RGBA, 8 bits, one IDAT
// chunk, zlib default level) and the 32-bit Windows bitmap file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CImage;

std::vector<uint8_t> EncodePNG(const CImage& bitmap);
std::vector<uint8_t> EncodeBMP(const CImage& bitmap);
// Write through a temporary file that replaces `path` only when complete;
// false on any write error.
bool WritePNG(const CImage& bitmap, const std::string& path);
bool WriteBMP(const CImage& bitmap, const std::string& path);
// PNG when the name ends in ".png" (any case), a bitmap file otherwise.
bool WritePictureFile(const CImage& bitmap, const std::string& path);
// The standard CRC-32 (PNG and zlib polynomial).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

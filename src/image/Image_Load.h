// Picture loading: PNG (libpng), JPEG (libjpeg), BMP (our own reader) and
// GIF (giflib). Every decoder checks sizes before it allocates and returns
// false for damaged or truncated data; nothing here crashes on bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CImage;

// Loads a picture file, the decoder chosen by the extension (png; jpg, jpe,
// jpeg, jfif; bmp, dib; gif: its first picture). Pictures without alpha
// come out opaque. False (and an empty bitmap) on any failure.
bool LoadBitmapFile(const std::string& path, CImage& out);

bool DecodePNG(const uint8_t* data, size_t size, CImage& out);
bool DecodeJPEG(const uint8_t* data, size_t size, CImage& out);
bool DecodeBMP(const uint8_t* data, size_t size, CImage& out);

// The pictures of a (possibly animated) GIF composed on a canvas of the
// logical screen size (at least 1 × 1), opaque, first filled with `fill`
// (0xAARRGGBB) and refilled after each picture unless its disposal method
// leaves it in place.
bool DecodeGIF(const uint8_t* data, size_t size, uint32_t fill, std::vector<CImage>& frames);
bool LoadGifFrames(const std::string& path, uint32_t fill, std::vector<CImage>& frames);

// Reads a whole file of at most `limit` bytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                   size_t limit = size_t{1} << 28);

// PNG pictures, whole files and 8-bit text for the project form.
#include <png.h>

#include <cstdio>
#include <fstream>

#include "Tool_Project.h"

// Each byte is taken as the code point of the same value: below 0x80 it is copied, above it
// becomes two bytes. For example, 0xE9 becomes C3 A9.
std::string TextToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToText(const std::string& utf8, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = utf8[i];
    if (c < 0x80) {
      out += char(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() && c <= 0xC3) {
      out += char(((c & 0x1F) << 6) | (utf8[++i] & 0x3F));
    } else {
      throw ProjectError(where + ": character outside the 8-bit range (U+0000..U+00FF)");
    }
  }
  return out;
}

void WritePng(const std::string& path, const RImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  // One channel is written as gray and anything else as RGBA. A row stride of 0 tells libpng the
  // rows are packed with no padding.
  png.format = image.channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr))
    throw ProjectError(path + ": cannot write the picture (" + png.message + ")");
}

RImage ReadPngFile(const std::string& path, int channels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    throw ProjectError(path + ": not a readable PNG picture (" + png.message + ")");
  // The format is set after begin_read, so libpng converts whatever the file holds into the
  // requested gray or RGBA layout.
  png.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
  RImage image;
  image.width = int(png.width);
  image.height = int(png.height);
  image.channels = channels;
  // PNG_IMAGE_SIZE gives the buffer size for the format just chosen, so the buffer matches what
  // finish_read fills.
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
    throw ProjectError(path + ": damaged PNG picture (" + png.message + ")");
  return image;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ProjectError(path + ": cannot read the file");
  // The whole file is read to its end through a stream buffer iterator, as raw bytes.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The stream state is checked after the write, so it covers both a failed open and a failed
  // write.
  if (!out) throw ProjectError(path + ": cannot write the file");
}

// Fuzzes the Rich Text reader of the game information and text splashes:
// the input is the file. Whatever it holds, the reader must finish with
// runs of valid UTF-8 text in sizes it allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/RichText_Reader.h"

namespace {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RRichText read = ReadRichText(text);
  size_t total = 0;
  for (const RRichParagraph& p : read.paragraphs)
    for (const RRichRun& r : p.runs) {
      if (r.text.empty() || !ValidUtf8(r.text) || !ValidUtf8(r.font)) std::abort();
      if (r.halfPoints < kRichMinHalfPoints || r.halfPoints > kRichMaxHalfPoints) std::abort();
      total += r.text.size();
    }
  // No byte of the input becomes more than four bytes of text.
  if (total > size * 4) std::abort();
  if (!ValidUtf8(read.PlainText())) std::abort();
  return 0;
}

#include "shell/RichText_Lines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/Platform.h"

namespace {

float TextWidth(ImFont* font, const char* begin, const char* end) {
  return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, begin, end).x;
}

size_t Utf8Length(const char* p, const char* end) {
  const auto c = static_cast<unsigned char>(*p);
  const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min<size_t>(n, size_t(end - p));
}

}  // namespace

CRichLineBreaker::CRichLineBreaker(float width, std::vector<RRichLine>& lines)
    : width_(std::max(width, 8.0f)), lines_(lines) {
  lines_.emplace_back();
}

void CRichLineBreaker::Add(const RRichRun& run, ImFont* font, uint32_t automaticRgb) {
  const uint32_t rgb = run.automatic ? automaticRgb : run.colour;
  const RLook look{font, IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255), run.underline};
  const char* p = run.text.data();
  const char* end = p + run.text.size();
  // A termination signal leaves the rest unlaid: the window is closing.
  while (p < end && !Platform::StopSignalled()) {
    if (*p == '\n') {
      Touch(font);
      lines_.emplace_back();
      ++p;
      continue;
    }
    if (*p == '\t') {
      RRichLine& line = lines_.back();
      Touch(font);
      line.width = (std::floor(line.width / kRichTabWidth) + 1) * kRichTabWidth;
      ++p;
      continue;
    }
    // A word and the blanks after it.
    const char* w = p;
    while (w < end && *w != ' ' && *w != '\n' && *w != '\t') ++w;
    const char* blanks = w;
    while (blanks < end && *blanks == ' ') ++blanks;
    Word(p, w, blanks, look);
    p = blanks;
  }
}

void CRichLineBreaker::Touch(ImFont* font) {
  RRichLine& line = lines_.back();
  line.ascent = std::max(line.ascent, font->Ascent);
  line.descent = std::max(line.descent, -font->Descent);
}

void CRichLineBreaker::Word(const char* begin, const char* wordEnd, const char* end, const RLook& look) {
  const float w = TextWidth(look.font, begin, wordEnd);
  if (lines_.back().width + w > width_ && !lines_.back().pieces.empty()) lines_.emplace_back();
  if (w > width_) begin = BreakWord(begin, wordEnd, look);
  Place(begin, end, TextWidth(look.font, begin, end), look);
}

// A word wider than a whole line: as many characters as fit on each line
// until what is left fits on one, which is returned. Each character is
// measured once and the widths are summed as they go, in the order a
// measurement from the line's start adds them, so every break falls where
// such a measurement puts it.
const char* CRichLineBreaker::BreakWord(const char* begin, const char* wordEnd, const RLook& look) {
  RFit fit = Fit(begin, wordEnd, lines_.back().width, look.font);
  for (;;) {
    Place(begin, fit.end, fit.width, look);
    lines_.emplace_back();
    begin = fit.end;
    if (Platform::StopSignalled()) return wordEnd;
    // On the new line the same measurement tells whether the rest fits.
    fit = Fit(begin, wordEnd, 0, look.font);
    if (fit.end == wordEnd && fit.width <= width_) return begin;
  }
}

CRichLineBreaker::RFit CRichLineBreaker::Fit(const char* begin, const char* wordEnd, float lineWidth,
                                             ImFont* font) const {
  if (begin == wordEnd) return {begin, 0};
  const char* cut = begin + Utf8Length(begin, wordEnd);
  float fitted = TextWidth(font, begin, cut);
  while (cut < wordEnd) {
    const char* next = cut + Utf8Length(cut, wordEnd);
    const float wider = fitted + TextWidth(font, cut, next);
    if (lineWidth + wider > width_) break;
    fitted = wider;
    cut = next;
  }
  return {cut, fitted};
}

void CRichLineBreaker::Place(const char* begin, const char* end, float width, const RLook& look) {
  if (begin == end) return;
  RRichLine& line = lines_.back();
  line.pieces.push_back({begin, end, look.font, look.colour, look.underline, line.width, width});
  line.width += width;
  Touch(look.font);
}

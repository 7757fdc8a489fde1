// Lays out the runs of one paragraph into lines no wider than a width:
// words go whole onto a line while they fit, a word wider than a whole line
// is broken between characters, a tab goes on to the next multiple of
// kRichTabWidth and "\n" starts a line. Pieces point into the runs' text,
// which must outlive the lines.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <vector>

#include "shell/RichText_Reader.h"

constexpr float kRichTabWidth = 48;

// Text of one look on one line, at x from the line's start.
struct RRichPiece {
  const char* begin;
  const char* end;
  ImFont* font;
  ImU32 colour;
  bool underline;
  float x, width;
};

struct RRichLine {
  std::vector<RRichPiece> pieces;
  float width = 0, ascent = 0, descent = 0;
};

class CRichLineBreaker {
 public:
  // Lines go on the end of `lines`, the first of them started here.
  CRichLineBreaker(float width, std::vector<RRichLine>& lines);
  // Runs without a colour of their own take `automaticRgb` (0xRRGGBB).
  void Add(const RRichRun& run, ImFont* font, uint32_t automaticRgb);
  // The current line takes at least the font's height (an empty paragraph).
  void Touch(ImFont* font);

 private:
  struct RLook {
    ImFont* font;
    ImU32 colour;
    bool underline;
  };
  // As many characters as fit on a line already `lineWidth` wide (at least
  // one), and their width.
  struct RFit {
    const char* end;
    float width;
  };

  void Word(const char* begin, const char* wordEnd, const char* end, const RLook& look);
  const char* BreakWord(const char* begin, const char* wordEnd, const RLook& look);
  RFit Fit(const char* begin, const char* wordEnd, float lineWidth, ImFont* font) const;
  void Place(const char* begin, const char* end, float width, const RLook& look);

  float width_;
  std::vector<RRichLine>& lines_;
};

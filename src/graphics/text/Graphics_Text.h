// The text layer: the current font and alignment, splitting strings into
// lines ("#" breaks a line, "\#" is a literal "#"), wrapping them to a
// width, measuring them and drawing them glyph by glyph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFont;

constexpr int kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2;
constexpr int kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2;

// ---- state ---------------------------------------------------------------------------

// A missing font selects the default font (-1).
void TextSetFont(int64_t index);
int TextFont();
// Values other than 0..2 set 0.
void TextSetHAlign(int64_t align);
void TextSetVAlign(int64_t align);
int TextHAlign();
int TextVAlign();
// Default font, left and top.
void TextResetState();
// The current font (the default font when none is set or it was deleted).
CFont& TextCurrentFont();

// ---- layout ----------------------------------------------------------------------------

// How far the pen moves after c: its own advance inside the font's range,
// else the space's when the space is in range, else the first character's.
int64_t TextAdvance(const CFont& font, unsigned char c);
int64_t TextLineWidth(const CFont& font, std::string_view line);
// The height of the font's first character.
int64_t TextLineHeight(const CFont& font);
// The lines of s; a negative width limit means no wrapping. The empty
// string has no lines.
std::vector<std::string> TextLines(const CFont& font, std::string_view s, int64_t widthLimit);
// Largest line width, at least 1.
int64_t TextWidth(const CFont& font, std::string_view s, int64_t widthLimit);
// Line height + separation × (lines − 1), 1 without lines; a negative
// separation is the line height.
int64_t TextHeight(const CFont& font, std::string_view s, int64_t separation, int64_t widthLimit);

// ---- drawing ---------------------------------------------------------------------------

// How a string is drawn: plain (scale 1, angle 0, integer alignment) or
// transformed, in one colour or with a gradient over each line (colours
// top-left, top-right, bottom-right, bottom-left).
struct RTextStyle {
  bool transformed = false;
  double xScale = 1, yScale = 1, angle = 0;  // degrees, counter-clockwise
  bool gradient = false;
  int64_t colors[4] = {0, 0, 0, 0};  // game colours; only [0] without gradient
  double alpha = 1;
};
// The current colour and alpha, plain.
RTextStyle TextCurrentStyle();
void TextDraw(CFont& font, double x, double y, std::string_view s, int64_t separation,
              int64_t widthLimit, const RTextStyle& style);

/*
 * Keeps the current font and alignment, splits and wraps text into lines, measures it and draws it
 * glyph by glyph. Measuring and drawing share TextLines, which splits on line breaks and, when the
 * limit is 0 or more, wraps greedily by the word widths that TextAdvance gives. TextDraw lays the
 * lines out along a rotated frame and applies alignment and per-glyph gradient colours. It hands
 * each glyph to DrawGlyph, which draws from the font's sheet texture or from its sprite's frames.
 */
#include "graphics/text/Graphics_Text.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Value.h"
#include "image/Image_Color.h"
#include "graphics/text/Font_Class.h"
#include "graphics/text/Font_Main.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Main.h"

namespace {

// -1 means no font is chosen; TextCurrentFont then gives the default font.
int g_font = -1;
int g_halign = kAlignLeft;
int g_valign = kAlignTop;

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

bool InRange(const CFont& font, int c) { return c >= font.first && c <= font.last; }

// The first character's slot, guarded for records whose range lies outside 0..255.
const RGlyph& FirstGlyph(const CFont& font) {
  // A zero glyph: width, height and advance are all 0.
  static const RGlyph kNone{};
  return font.first >= 0 && font.first <= 255 ? font.glyphs[size_t(font.first)] : kNone;
}

// "#" breaks a line unless a backslash precedes it (the backslash goes);
// CR LF and LF break lines too.
std::vector<std::string> SplitBreaks(std::string_view s) {
  std::vector<std::string> lines;
  // An empty string gives no lines; TextWidth and TextHeight turn that into 1, and TextDraw draws
  // nothing.
  if (s.empty()) return lines;
  lines.emplace_back();
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Example: "a\#b#c" gives "a#b" and "c"; a trailing "#" adds an empty last line, and a lone CR
    // stays in the text.
    if (c == '\\' && i + 1 < s.size() && s[i + 1] == '#') {
      lines.back() += '#';
      ++i;
    } else if (c == '#' || c == '\n') {
      lines.emplace_back();
    } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      lines.emplace_back();
      ++i;
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Words run up to and include the next space or hyphen.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == ' ' || line[i] == '-') {
      // Example: "well-known fact" gives "well-", "known " and "fact", so trailing spaces and
      // hyphens count toward a word's width.
      words.push_back(line.substr(start, i + 1 - start));
      start = i + 1;
    }
  if (start < line.size()) words.push_back(line.substr(start));
  return words;
}

void Wrap(const CFont& font, std::string_view line, int64_t limit, std::vector<std::string>& out) {
  std::vector<std::string_view> words = Words(line);
  // A line with no words is kept as one empty line, so blank lines still take up height.
  if (words.empty()) {
    out.emplace_back();
    return;
  }
  // Greedy fill: each line always takes its first word, even one wider than limit, then adds words
  // while the total stays within the limit.
  size_t i = 0;
  while (i < words.size()) {
    std::string text(words[i]);
    int64_t width = TextLineWidth(font, words[i]);
    ++i;
    // Example: limit 50 and word widths 20, 25, 10 put 20 + 25 = 45 on the first line; adding 10
    // would make 55, so the last word starts the second line.
    while (width < limit && i < words.size()) {
      int64_t next = TextLineWidth(font, words[i]);
      if (width + next > limit) break;
      text += words[i];
      width += next;
      ++i;
    }
    out.push_back(std::move(text));
  }
}

// One glyph at (x, y) (its top-left before rotation) in the given corner colours.
void DrawGlyph(CFont& font, int c, double x, double y, const RTextStyle& style, double rad,
               const int64_t corners[4]) {
  const RGlyph& g = font.glyphs[size_t(c)];
  // Face fonts cut their glyph's cell out of the shared sheet texture; a font whose texture cannot
  // be made yet draws nothing.
  if (font.sprite < 0) {
    int texture = FontTexture(font);
    if (texture < 0) return;
    TextureDrawGeneral(texture, corners[0], corners[1], g.x, g.y, g.width, g.height, x, y,
                       style.xScale, style.yScale, rad, corners[2], corners[3], style.alpha);
    return;
  }
  // A sprite font draws the sprite as it is now; a glyph whose frame the
  // sprite no longer has is skipped.
  const CSprite* s = Sprites.Get(font.sprite);
  // Frames map to characters counted from font.first, so frame 0 is character first.
  const int f = c - font.first;
  if (!s || f < 0 || size_t(f) >= s->frames.size()) return;
  const int texture = SpriteFrameTexture(*s, f);
  if (texture < 0) return;
  const RBitmapRecord& frame = s->frames[size_t(f)];
  // The gradient path passes all four corner colours and the whole frame, without the sprite's
  // origin; the plain path draws with the sprite's origin and uses only corners[0] as colour.
  if (style.gradient)
    TextureDrawGeneral(texture, corners[0], corners[1], 0, 0, frame.width, frame.height, x, y,
                       style.xScale, style.yScale, rad, corners[2], corners[3], style.alpha);
  else
    TextureDrawTransformed(texture, corners[0], s->xOrigin, s->yOrigin, x, y, style.xScale,
                           style.yScale, rad, style.alpha);
}

}  // namespace

// ---- state ---------------------------------------------------------------------------

void TextSetFont(int64_t index) {
  // Indexes outside the table, or of deleted fonts, select -1, the default font.
  g_font = index >= 0 && index < Fonts.Count() && Fonts.Exists(int(index)) ? int(index) : -1;
}
int TextFont() { return g_font; }
// Only values in 0..2 are taken; anything else resets to left (top for the vertical one).
void TextSetHAlign(int64_t align) { g_halign = align >= 0 && align <= 2 ? int(align) : kAlignLeft; }
void TextSetVAlign(int64_t align) { g_valign = align >= 0 && align <= 2 ? int(align) : kAlignTop; }
int TextHAlign() { return g_halign; }
int TextVAlign() { return g_valign; }
// Back to the default font, left and top.
void TextResetState() {
  g_font = -1;
  g_halign = kAlignLeft;
  g_valign = kAlignTop;
}
CFont& TextCurrentFont() { return FontOrDefault(g_font); }

// ---- layout ----------------------------------------------------------------------------

int64_t TextAdvance(const CFont& font, unsigned char c) {
  // A character outside the font's range advances like a space, or like the first glyph when space
  // is outside the range too.
  if (InRange(font, c)) return font.glyphs[c].advance;
  if (InRange(font, ' ')) return font.glyphs[' '].advance;
  return FirstGlyph(font).advance;
}

int64_t TextLineWidth(const CFont& font, std::string_view line) {
  int64_t width = 0;
  for (char c : line) width += TextAdvance(font, static_cast<unsigned char>(c));
  return width;
}

// The line height is the first glyph's height; in a sprite font every glyph carries the first
// frame's height.
int64_t TextLineHeight(const CFont& font) { return FirstGlyph(font).height; }

std::vector<std::string> TextLines(const CFont& font, std::string_view s, int64_t widthLimit) {
  std::vector<std::string> lines = SplitBreaks(s);
  // A negative limit means no wrapping.
  if (widthLimit < 0) return lines;
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) Wrap(font, line, widthLimit, wrapped);
  return wrapped;
}

int64_t TextWidth(const CFont& font, std::string_view s, int64_t widthLimit) {
  // Starts at 1, so empty text still measures 1 wide.
  int64_t width = 1;
  for (const std::string& line : TextLines(font, s, widthLimit))
    width = std::max(width, TextLineWidth(font, line));
  return width;
}

int64_t TextHeight(const CFont& font, std::string_view s, int64_t separation, int64_t widthLimit) {
  size_t n = TextLines(font, s, widthLimit).size();
  if (n == 0) return 1;
  int64_t height = TextLineHeight(font);
  if (separation < 0) separation = height;
  // Example: height 16, separation -1 and 3 lines give 16 + 16 * 2 = 48.
  return height + separation * int64_t(n - 1);
}

// ---- drawing ---------------------------------------------------------------------------

RTextStyle TextCurrentStyle() {
  RTextStyle style;
  // All four corners take the current draw colour, and the gradient stays off.
  style.colors[0] = style.colors[1] = style.colors[2] = style.colors[3] = DrawGetColor();
  style.alpha = DrawGetAlpha();
  return style;
}

void TextDraw(CFont& font, double x, double y, std::string_view s, int64_t separation,
              int64_t widthLimit, const RTextStyle& style) {
  std::vector<std::string> lines = TextLines(font, s, widthLimit);
  if (lines.empty()) return;
  if (separation < 0) separation = TextLineHeight(font);
  const int64_t n = int64_t(lines.size());
  double rad = style.transformed ? style.angle * kDegToRad : 0;
  // Without the transformed flag the scales are forced to 1 and the angle to 0, whatever the style
  // holds.
  double sx = style.transformed ? style.xScale : 1, sy = style.transformed ? style.yScale : 1;
  RTextStyle used = style;
  used.xScale = sx;
  used.yScale = sy;
  // Unit vectors along a line and down to the next one.
  double rightX = std::cos(rad), rightY = -std::sin(rad);
  double downX = std::sin(rad), downY = std::cos(rad);
  if (!style.transformed) rightX = 1, rightY = 0, downX = 0, downY = 1;
  // One line step is the separation scaled by yScale along the down vector.
  double stepX = downX * sy * double(separation), stepY = downY * sy * double(separation);

  double startX = x, startY = y;
  if (!style.transformed) {
    // Integer division: 3 lines of separation 15 move the text up 45 / 2 = 22 pixels.
    if (g_valign == kAlignMiddle) startY -= double((n * separation) / 2);
    if (g_valign == kAlignBottom) startY -= double(n * separation);
  } else if (g_valign != kAlignTop) {
    // Transformed text moves back along the down vector by half or all of the block's height,
    // rounded to whole pixels on each axis.
    double part = g_valign == kAlignMiddle ? 0.5 : 1.0;
    startX -= double(RoundToInt64(double(n) * stepX * part));
    startY -= double(RoundToInt64(double(n) * stepY * part));
  }

  for (int64_t i = 0; i < n; ++i) {
    const std::string& line = lines[size_t(i)];
    int64_t lineWidth = TextLineWidth(font, line);
    double penX = startX + double(i) * stepX, penY = startY + double(i) * stepY;
    if (g_halign != kAlignLeft) {
      double shift;
      if (!style.transformed)
        shift = double(g_halign == kAlignCenter ? lineWidth / 2 : lineWidth);
      else
        shift = double(RoundToInt64(sx * double(lineWidth) * (g_halign == kAlignCenter ? 0.5 : 1.0)));
      penX -= rightX * shift;
      penY -= rightY * shift;
    }
    int64_t p = 0;
    for (char ch : line) {
      unsigned char c = static_cast<unsigned char>(ch);
      int64_t advance = TextAdvance(font, c);
      // Characters outside the range draw nothing but still move the pen by their fallback
      // advance.
      if (InRange(font, c)) {
        int64_t corners[4];
        if (style.gradient) {
          // A line of width 0 takes the left colours.
          double t0 = lineWidth != 0 ? double(p) / double(lineWidth) : 0;
          double t1 = lineWidth != 0 ? double(p + advance) / double(lineWidth) : 0;
          // p tracks the pen in unscaled pixels, so t0 and t1 are the glyph's edges as fractions
          // of the line: a glyph at 10 with advance 5 on a 40-wide line blends at 0.25 and 0.375.
          corners[0] = MergeColor(style.colors[0], style.colors[1], t0);
          corners[1] = MergeColor(style.colors[0], style.colors[1], t1);
          corners[2] = MergeColor(style.colors[3], style.colors[2], t1);
          corners[3] = MergeColor(style.colors[3], style.colors[2], t0);
        } else {
          std::fill(corners, corners + 4, style.colors[0]);
        }
        // The glyph's offset moves it along the line and is scaled like the advance: the ink's
        // left bearing for face fonts, -left for proportional sprite glyphs.
        double offset = sx * double(font.glyphs[c].offset);
        DrawGlyph(font, c, penX + rightX * offset, penY + rightY * offset, used, rad, corners);
      }
      penX += rightX * sx * double(advance);
      penY += rightY * sx * double(advance);
      p += advance;
    }
  }
}

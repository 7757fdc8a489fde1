// A small Rich Text reader for the game information and text splash
// screens: paragraphs of runs of text with their emphasis, size, colour and
// font family. It reads what word processors of the era wrote (groups,
// control words, the font and colour tables, 8-bit and Unicode escapes) and
// skips what it does not show (pictures, style sheets, document info).
// Input that is not Rich Text reads as plain text. Damaged input gives what
// could be read up to the damage; nothing here fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RRichRun {
  std::string text;  // UTF-8; "\n" breaks the line inside the paragraph, "\t" a tab
  bool bold = false, italic = false, underline = false;
  int halfPoints = 24;  // the size in half-points (24: 12 pt)
  uint32_t colour = 0;  // 0xRRGGBB
  bool automatic = true;  // no colour given: the viewer's text colour
  std::string font;     // family name; "" when the text names none
  bool SameLook(const RRichRun& o) const {
    return bold == o.bold && italic == o.italic && underline == o.underline &&
           halfPoints == o.halfPoints && colour == o.colour && automatic == o.automatic && font == o.font;
  }
};

enum class RichAlign { Left, Centre, Right };

struct RRichParagraph {
  RichAlign align = RichAlign::Left;
  std::vector<RRichRun> runs;
};

struct RRichText {
  std::vector<RRichParagraph> paragraphs;
  // The text alone, paragraphs ended by "\n" (UTF-8).
  std::string PlainText() const;
};

// Reads Rich Text when the data starts with "{\rtf", plain text otherwise
// (bytes as Windows-1252, CR LF, LF or CR ending a paragraph).
RRichText ReadRichText(std::string_view data);
bool LooksLikeRichText(std::string_view data);

// Sizes are kept within these half-points, whatever the text asks.
constexpr int kRichMinHalfPoints = 2;
constexpr int kRichMaxHalfPoints = 400;

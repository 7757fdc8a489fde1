// Where the rich text views break lines, for a font whose advances are
// chosen per character: '1' to '9' as many pixels, the blank 1, 'h' 0.8 and
// 'é' 4. A case's lines are joined by "|", each written as the text of its
// pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/RichText_Lines.h"

namespace {

struct RTestFont {
  ImFont font;
  RTestFont() {
    font.FontSize = 10;
    font.Ascent = 8;
    font.Descent = -2;
    font.FallbackAdvanceX = 5;
    font.IndexAdvanceX.resize(256, 5.0f);
    for (int c = '1'; c <= '9'; ++c) font.IndexAdvanceX[c] = float(c - '0');
    font.IndexAdvanceX[' '] = 1;
    font.IndexAdvanceX['h'] = 0.8f;
    font.IndexAdvanceX[0xE9] = 4;
  }
};

// One run of text laid out; the lines point into the run's text.
struct RLaidOut {
  RRichRun run;
  std::vector<RRichLine> lines;

  RLaidOut(RTestFont& f, const std::string& text, float width) {
    run.text = text;
    CRichLineBreaker breaker(width, lines);
    breaker.Add(run, &f.font, 0);
  }

  std::string Shown() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) out += "|";
      for (const RRichPiece& p : lines[i].pieces) out.append(p.begin, p.end);
    }
    return out;
  }
};

struct RCase {
  const char* what;
  std::string text;
  float width;
  std::string lines;
};

TEST(RichTextLines, WordsAndLongWordsBreakWhereTheyAlwaysHave) {
  const RCase cases[] = {
      {"a word that does not fit after another starts a line, blanks and all", "22 333 1", 10,
       "22 |333 |1"},
      {"a word wider than a line is cut before the character that would pass it", "55555", 10,
       "55|55|5"},
      {"a long word after a short one starts a line of its own; its end takes what follows",
       "22 55555 1", 10, "22 |55|55|5 1"},
      {"a character wider than a line has the line to itself, the blank goes to the next", "9 1", 8,
       "9| 1"},
      {"after a tab the word's first piece fills what the tab left", "\t5555555555555", 60,
       "55|55555555555"},
      {"characters of several bytes are never cut", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 10,
       "\xC3\xA9\xC3\xA9|\xC3\xA9\xC3\xA9"},
      {"widths add up in single precision from the line's start: ten 0.8 come to more than 8",
       std::string(20, 'h'), 8, "hhhhhhhhh|hhhhhhhhh|hh"},
      {"a line is never narrower than 8", "1111111111", 2, "11111111|11"},
  };
  for (const RCase& c : cases) {
    RTestFont f;
    EXPECT_EQ(RLaidOut(f, c.text, c.width).Shown(), c.lines) << c.what;
  }
}

// The pieces of a broken word lie one after another from where the line
// was, each line as wide as what it holds.
TEST(RichTextLines, PiecesOfABrokenWordStartWhereTheLineWas) {
  RTestFont f;
  const RLaidOut laid(f, "\t5555555555555", 60);
  const std::vector<RRichLine>& lines = laid.lines;
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].pieces.size(), 1u);
  EXPECT_EQ(lines[0].pieces[0].x, 48);
  EXPECT_EQ(lines[0].width, 58);
  EXPECT_EQ(lines[1].pieces[0].x, 0);
  EXPECT_EQ(lines[1].width, 55);
  EXPECT_EQ(lines[1].ascent, 8);
  EXPECT_EQ(lines[1].descent, 2);
}

}  // namespace

// The place of an error in a unit's text, as ludora run tells it: lines
// end at CR LF, LF or a lone CR, and columns count from the line's start.
#include <gtest/gtest.h>

#include "code/Code_Trace.h"

namespace {

TEST(ErrorTrace, PlaceOfAPosition) {
  struct Case {
    const char* text;
    int position;
    int line, column;
  } cases[] = {
      {"a = 1 / \"x\";", 7, 1, 7},
      {"a = 1;\nb = c;", 12, 2, 5},
      // CR LF is one line end: the column is the one an editor shows.
      {"a = 1;\r\nb = c;", 13, 2, 5},
      {"a = 1;\rb = c;", 12, 2, 5},
      {"x;\n\n\ny", 6, 4, 1},
      // No position: no place.
      {"a = 1;", 0, 0, 0},
      // Past the end: the end of the last line.
      {"ab\ncd", 40, 2, 3},
  };
  for (const Case& c : cases) {
    int line = -1, column = -1;
    SourcePlace(c.text, c.position, line, column);
    EXPECT_EQ(line, c.line) << c.text << " @" << c.position;
    EXPECT_EQ(column, c.column) << c.text << " @" << c.position;
  }
}

// The trace line names the unit by the hash of its text: one text, one
// name; another text, another.
TEST(ErrorTrace, LinesNameTheUnitByItsText) {
  RTraceLevel at{SourceHash("a = 1 / \"x\";"), 3, 9};
  EXPECT_EQ(TraceLine(2, at).rfind("ludora:trace: 2 ", 0), 0u);
  EXPECT_EQ(TraceLine(0, at).substr(TraceLine(0, at).size() - 4), " 3 9");
  EXPECT_EQ(SourceHash("a = 1;"), SourceHash(std::string("a = 1;")));
  EXPECT_NE(SourceHash("a = 1;"), SourceHash("a = 2;"));
  EXPECT_NE(TraceLine(0, at), TraceLine(0, {SourceHash("b"), 3, 9}));
}

}  // namespace

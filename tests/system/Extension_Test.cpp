// Code files of extension packages split into their functions.
#include <gtest/gtest.h>

#include "system/Extension_Main.h"

namespace {

using Sections = std::vector<std::pair<std::string, std::string>>;

Sections Split(const std::string& text) { return SplitExtensionCode(std::vector<uint8_t>(text.begin(), text.end())); }

TEST(ExtensionCode, SectionsRunFromEachDefineToTheNext) {
  struct Case {
    const char* text;
    Sections want;
  };
  const Case cases[] = {
      // Lines before the first #define belong to nothing; LF bytes are dropped.
      {"// header\r\n#define  one \r\na = 1;\r\n\r\nb = 2;\r\n#define two\r\nreturn 3;\r\n",
       {{"one", "a = 1;\r\n\r\nb = 2;"}, {"two", "return 3;"}}},
      // A last line without a line break is kept.
      {"#define f\rx = 1;\ry = 2;", {{"f", "x = 1;\r\ny = 2;"}}},
      // No #define: no functions; a #define not at the line start is text.
      {"return 1;\r\n  #define g\r\n", {}},
      {"#define empty\r\n#define next\r\n x", {{"empty", ""}, {"next", " x"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.want) << c.text;
}

}  // namespace

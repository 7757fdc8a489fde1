// The Rich Text reader of the game information and text splashes: what the
// player would see of each input, written compactly. A run reads
// "<flags>:<text>" with B, I, U for emphasis, @N for a size other than 24
// half-points, #rrggbb for a colour of its own and {family} for a named
// font; runs are joined by "/", paragraphs by "|", and a paragraph that is
// centred or right-aligned starts with <c> or <r>.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/RichText_Reader.h"

namespace {

// Turns a read document back into the notation of the cases: paragraphs in order, each opened by
// its alignment mark, then its runs with only what differs from a plain run (not bold, italic or
// underlined, 24 half-points, automatic colour, no font name). A bold run of 40 half-points
// holding "x" comes out as "B@40:x", and a plain one as ":x".
std::string Describe(const RRichText& t) {
  std::string out;
  for (size_t p = 0; p < t.paragraphs.size(); ++p) {
    const RRichParagraph& para = t.paragraphs[p];
    // The separator goes before every paragraph but the first, so an empty paragraph between two
    // others shows as "||".
    if (p) out += "|";
    if (para.align == RichAlign::Centre) out += "<c>";
    if (para.align == RichAlign::Right) out += "<r>";
    for (size_t i = 0; i < para.runs.size(); ++i) {
      const RRichRun& r = para.runs[i];
      // Runs within a paragraph are split by "/" the same way; a paragraph with no runs adds
      // nothing after its alignment mark.
      if (i) out += "/";
      if (r.bold) out += "B";
      if (r.italic) out += "I";
      if (r.underline) out += "U";
      if (r.halfPoints != 24) out += "@" + std::to_string(r.halfPoints);
      // A colour is written only for a run that has its own. "%06x" pads it to six digits, so blue
      // reads "#0000ff"; the '#', six digits and the terminating null fill the eight bytes of the
      // buffer.
      if (!r.automatic) {
        char c[8];
        std::snprintf(c, sizeof c, "#%06x", r.colour);
        out += c;
      }
      if (!r.font.empty()) out += "{" + r.font + "}";
      // The colon is written for every run, flags or none, so the text always follows it and an
      // empty run still shows as its flags and ":".
      out += ":" + r.text;
    }
  }
  return out;
}

// One input: the description printed when it fails, the document as the reader gets it, and what
// Describe should make of the result.
struct RCase {
  const char* what;
  std::string input;
  std::string shown;
};

// Raw string literals keep the backslashes of control words as written. The cases that need real
// line-end bytes, a byte-order mark, or very long or deeply nested input are built from ordinary
// literals and std::string instead. Expected text is UTF-8, whatever escape produced it.
TEST(RichText, ReadsWhatThePlayerSees) {
  const RCase cases[] = {
      {"plain words", R"({\rtf1\ansi Hello world})", ":Hello world"},
      {"bold on and off; the blank after a word is its end",
       R"({\rtf1 a \b b\b0  c})", ":a /B:b/: c"},
      {"italic, underline and its end", R"({\rtf1 \i x\i0 \ul y\ulnone z\uldb w\ul0 v})",
       "I:x/U:y/:z/U:w/:v"},
      {"a group keeps its formatting to itself", R"({\rtf1 {\b a}b})", "B:a/:b"},
      {"sizes in half-points; 0 and huge ones are kept sane",
       R"({\rtf1 \fs40 big\fs0 norm\fs99999999999 huge})", "@40:big/:norm/@400:huge"},
      {"colours from the table; entry 0 and unknown entries are automatic",
       R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue255;}\cf1 r\cf2 b\cf9 d\cf0 a})",
       "#ff0000:r/#0080ff:b/:da"},
      {"a table whose first entry is a colour",
       R"({\rtf1{\colortbl\red0\green0\blue255;}\cf0 x})", "#0000ff:x"},
      {"fonts from the table, the default font, and an unknown number",
       R"({\rtf1\deff1{\fonttbl{\f0\fswiss Arial;}{\f1\froman\fcharset0 Times New Roman;}}d\f0 a\f7 z})",
       "{Times New Roman}:d/{Arial}:a/:z"},
      {"a font table without inner groups",
       R"({\rtf1{\fonttbl\f0\fnil Courier New;\f1\fnil Verdana;}\f1 v})", "{Verdana}:v"},
      {"escaped braces and backslash", R"({\rtf1 \{a\}\\b})", ":{a}\\b"},
      {"8-bit escapes read as Windows-1252", R"({\rtf1 caf\'e9 \'80\'93})", ":caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9C"},
      {"Unicode with its fallback skipped", R"({\rtf1 \u8364?x})", ":\xE2\x82\xAC" "x"},
      {"no fallback after \\uc0", R"({\rtf1\uc0 \u233 x})", ":\xC3\xA9x"},
      {"two fallback characters after \\uc2, an escape counting as one",
       R"({\rtf1\uc2 \u233\'e9?c})", ":\xC3\xA9" "c"},
      {"a surrogate pair in negative units",
       R"({\rtf1 \u-10179?\u-8704?!})", ":\xF0\x9F\x98\x80!"},
      {"a lone low surrogate and a number out of range",
       R"({\rtf1 \u-9000?\u99999?})", ":\xEF\xBF\xBD?"},
      {"a fallback never runs past the group's end", R"({\rtf1 {\u233}x})", ":\xC3\xA9x"},
      {"no-break space, optional and non-breaking hyphens", R"({\rtf1 a\~b\-c\_d})", ":a\xC2\xA0" "bc-d"},
      {"paragraphs and line breaks; the empty end is dropped",
       R"({\rtf1 one\par two\line three\par})", ":one|:two\nthree"},
      {"an empty paragraph in the middle stays", R"({\rtf1 a\par\par b})", ":a||:b"},
      {"a backslash before a line end is a paragraph", "{\\rtf1 a\\\r\nb}", ":a|:b"},
      {"line ends in the file are not text", "{\\rtf1 a\r\nb\nc}", ":abc"},
      {"tabs and named characters", R"({\rtf1 a\tab b\emdash\bullet})", ":a\tb\xE2\x80\x94\xE2\x80\xA2"},
      {"destinations not shown",
       R"({\rtf1{\*\generator Riched20;}{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}})"
       R"({\pict\pngblip 89504e47}{\*\unknownthing q}x})",
       ":x"},
      {"binary data is skipped by its length", "{\\rtf1 a{\\pict\\bin3 }}}}b}", ":ab"},
      {"a field shows its result only",
       R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", ":link"},
      {"alignment, \\pard and \\plain", R"({\rtf1\qc\b a\par\pard\plain b\par\qr c})", "<c>B:a|:b|<r>:c"},
      {"unknown control words are dropped with their delimiter", R"({\rtf1 \foo bar\zz12 baz})", ":barbaz"},
      {"not Rich Text: plain lines, any line ends, 8-bit bytes", "line1\r\nline2\nline3\r\xe9",
       ":line1|:line2|:line3|:\xC3\xA9"},
      {"not Rich Text: empty lines kept", "a\n\nb\n", ":a||:b"},
      {"a byte-order mark before the header", "\xEF\xBB\xBF{\\rtf1 x}", ":x"},
      // Damaged input: as much as can be read.
      {"groups never closed", R"({\rtf1 {\b abc)", "B:abc"},
      {"text after the document's end", R"({\rtf1 a}}b)", ":a"},
      {"a truncated 8-bit escape", R"({\rtf1 a\'4)", ":a"},
      {"a backslash at the very end", "{\\rtf1 a\\", ":a"},
      {"huge numbers everywhere",
       R"({\rtf1{\colortbl;\red99999999999\green-5\blue7;}\cf99999999999999999999 x\cf1 y\uc99999 \u65?z})",
       ":x/#ff0007:yA"},
      {"a binary length beyond the end", "{\\rtf1 a\\bin999999 xyz", ":a"},
      {"a control word far too long", "{\\rtf1 \\" + std::string(5000, 'a') + " x}", ":x"},
      {"nesting far too deep", "{\\rtf1 " + std::string(100000, '{') + "\\b x" + std::string(100000, '}') + "y}",
       "B:x/:y"},
  };
  // Each input is read on its own; on a mismatch the case's description is printed with the two
  // strings, which names the failing case.
  for (const RCase& c : cases) EXPECT_EQ(Describe(ReadRichText(c.input)), c.shown) << c.what;
}

// PlainText drops all formatting and ends every paragraph with a newline, the last one included;
// an empty input gives an empty text. LooksLikeRichText allows blanks before the header and
// refuses a header that is cut short.
TEST(RichText, PlainTextEndsEachParagraph) {
  EXPECT_EQ(ReadRichText(R"({\rtf1 {\b Title}\par body \i text\par})").PlainText(), "Title\nbody text\n");
  EXPECT_EQ(ReadRichText("").PlainText(), "");
  EXPECT_TRUE(LooksLikeRichText("  {\\rtf1}"));
  EXPECT_FALSE(LooksLikeRichText("{\\rt"));
}

}  // namespace

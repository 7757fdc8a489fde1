#include "shell/RichText_Reader.h"

#include <algorithm>
#include <map>

#include "platform/Platform.h"

namespace {

// Deeper groups are read as if flat: formatting then leaks upward, but the
// text still shows and the stack stays small.
constexpr size_t kMaxDepth = 200;
// Only the first 32 letters of a control word are looked up, though every letter is still passed
// over.
constexpr size_t kMaxWordLength = 32;
// Numeric parameters saturate here, so a long run of digits cannot overflow and the value still
// fits an int. For example, \fs99999999999 reads as 1000000000 before the size clamp.
constexpr int64_t kNumberLimit = 1000000000;

// Encodes one code point as one to four UTF-8 bytes. For example, 0x2014 becomes E2 80 94.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// One byte of Windows-1252 text as UTF-8.
std::string ByteText(unsigned char b) {
  // ASCII bytes pass through unchanged; only bytes from 0x80 up need the platform's conversion.
  if (b < 0x80) return std::string(1, char(b));
  const char c = char(b);
  return Platform::Text8ToUtf8(std::string_view(&c, 1));
}

// The character formatting a group carries. The default of 24 half-points is 12 points.
struct RFormat {
  bool bold = false, italic = false, underline = false;
  int halfPoints = 24;
  int colour = 0;  // index into the colour table (0: automatic)
  int font = -1;   // font number; -1: the document's default
};

// Where text goes: Text is shown, Skip is dropped, FontTable text builds font names, and
// ColourTable text only counts its ';' separators.
enum class Dest { Text, Skip, FontTable, ColourTable };

// What a group saves and its closing brace restores.
struct RGroup {
  RFormat format;
  RichAlign align = RichAlign::Left;
  Dest dest = Dest::Text;
  int uc = 1;  // characters of fallback after \u
};

// What a control word does, found through WordRules.
enum class Word {
  Par, Line, Tab, Bold, Italic, Underline, UnderlineNone, FontSize, Colour, Font,
  Plain, Pard, AlignLeft, AlignCentre, AlignRight, Unicode, UnicodeSkip, Binary,
  Skip, FontTable, ColourTable, Red, Green, Blue, DefaultFont, Character,
};

struct RWordRule {
  Word kind;
  uint32_t character = 0;  // for Character
};

// Built once on first use. The keys view string literals, so they stay valid for the whole run.
// Lookup is exact and case-sensitive.
const std::map<std::string_view, RWordRule>& WordRules() {
  static const std::map<std::string_view, RWordRule> rules = [] {
    std::map<std::string_view, RWordRule> r = {
        {"par", {Word::Par}}, {"sect", {Word::Par}}, {"page", {Word::Par}}, {"row", {Word::Par}},
        {"line", {Word::Line}}, {"tab", {Word::Tab}}, {"cell", {Word::Tab}},
        {"b", {Word::Bold}}, {"i", {Word::Italic}}, {"ul", {Word::Underline}},
        {"ulnone", {Word::UnderlineNone}}, {"fs", {Word::FontSize}}, {"cf", {Word::Colour}},
        {"f", {Word::Font}}, {"plain", {Word::Plain}}, {"pard", {Word::Pard}},
        {"ql", {Word::AlignLeft}}, {"qj", {Word::AlignLeft}}, {"qc", {Word::AlignCentre}},
        {"qr", {Word::AlignRight}}, {"u", {Word::Unicode}}, {"uc", {Word::UnicodeSkip}},
        {"bin", {Word::Binary}}, {"fonttbl", {Word::FontTable}}, {"colortbl", {Word::ColourTable}},
        {"red", {Word::Red}}, {"green", {Word::Green}}, {"blue", {Word::Blue}},
        {"deff", {Word::DefaultFont}},
        {"emdash", {Word::Character, 0x2014}}, {"endash", {Word::Character, 0x2013}},
        {"bullet", {Word::Character, 0x2022}}, {"lquote", {Word::Character, 0x2018}},
        {"rquote", {Word::Character, 0x2019}}, {"ldblquote", {Word::Character, 0x201C}},
        {"rdblquote", {Word::Character, 0x201D}}, {"emspace", {Word::Character, ' '}},
        {"enspace", {Word::Character, ' '}},
    };
    // Every kind of underline shows as the one line drawn.
    for (std::string_view w : {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                               "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash",
                               "ululdbwave", "ulw", "ulwave"})
      r[w] = {Word::Underline};
    // Destinations whose text is not part of what is shown.
    for (std::string_view w :
         {"stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
          "footerl", "footerr", "footerf", "footnote", "object", "objdata", "objclass", "result",
          "fldinst", "listtable", "listoverridetable", "rsidtbl", "generator",
          "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles", "pgdsctbl",
          "filetbl", "revtbl", "bkmkstart", "bkmkend", "nonshppict", "shppict", "shp", "shpinst",
          "sp", "author", "operator", "title", "subject", "comment", "doccomm", "keywords",
          "company", "annotation", "atnid", "atnauthor", "private", "txe", "xe", "tc",
          "userprops", "blipuid", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc"})
      r[w] = {Word::Skip};
    return r;
  }();
  return rules;
}

// groups_ starts with one state for text outside any brace, and the document's own brace adds the
// second. Close never pops below that, so G() always has a group.
class CRichReader {
 public:
  explicit CRichReader(std::string_view data) : d_(data) { groups_.emplace_back(); }

  // Raw CR and LF bytes in the source are not text and are ignored. Line breaks come only from
  // \par, \line and the backslash-newline symbol.
  RRichText Read() {
    while (pos_ < d_.size() && !done_) {
      const char c = d_[pos_++];
      switch (c) {
        case '{': Open(); break;
        case '}': Close(); break;
        case '\\': Escape(); break;
        case '\r':
        case '\n': break;
        default: TextByte(static_cast<unsigned char>(c)); break;
      }
    }
    // Flushes the paragraph still being built. It is kept only if it has runs, and it takes the
    // alignment of whatever group is current at the end.
    EndParagraph(true);
    return std::move(out_);
  }

 private:
  RGroup& G() { return groups_.back(); }

  void Open() {
    skip_ = 0;
    // Past the depth limit, braces are only counted. Their content then changes the group at the
    // limit directly.
    if (groups_.size() >= kMaxDepth) {
      ++flatDepth_;
      return;
    }
    groups_.push_back(groups_.back());
  }

  void Close() {
    skip_ = 0;
    // A brace that was only counted is only uncounted.
    if (flatDepth_ > 0) {
      --flatDepth_;
      return;
    }
    // A font table closing without a final ';' still stores the name read so far.
    if (G().dest == Dest::FontTable) EndFontName();
    // The first brace opened the document; its closing brace ends it.
    if (groups_.size() <= 2) {
      done_ = true;
      return;
    }
    groups_.pop_back();
  }

  // One fallback character after \u is dropped per character, escape or
  // control word that follows.
  bool Fallback() {
    // Returns true when the current item is a fallback character to be dropped.
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  void Escape() {
    // A backslash as the data's last byte is ignored.
    if (pos_ >= d_.size()) return;  // a lone backslash at the end
    const char c = d_[pos_];
    // A non-letter after the backslash is a control symbol of exactly one character.
    if (!IsLetter(c)) {
      ++pos_;
      Symbol(c);
      return;
    }
    const size_t start = pos_;
    while (pos_ < d_.size() && IsLetter(d_[pos_])) ++pos_;
    const std::string_view word = d_.substr(start, std::min(pos_ - start, kMaxWordLength));
    bool hasNumber = false, negative = false;
    int64_t number = 0;
    // A '-' counts as a sign only when a digit follows it. Otherwise it is left to be read as
    // text.
    if (pos_ + 1 < d_.size() && d_[pos_] == '-' && IsDigit(d_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < d_.size() && IsDigit(d_[pos_])) {
      hasNumber = true;
      number = std::min(number * 10 + (d_[pos_] - '0'), kNumberLimit);
      ++pos_;
    }
    // Exactly one space after a control word is its delimiter and is not text. A second space is
    // text.
    if (pos_ < d_.size() && d_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    ControlWord(word, hasNumber, int(negative ? -number : number));
  }

  void Symbol(char c) {
    // \* is handled before the fallback check. It marks the whole group as skipped, and the whole
    // group is dropped even if the next word is known.
    if (c == '*') {
      G().dest = Dest::Skip;  // an ignorable destination: nothing in it is ours
      return;
    }
    // \'hh reads at most two hex digits as one Windows-1252 byte. With fewer than two digits
    // nothing is shown and no fallback character is used up.
    if (c == '\'') {
      int value = 0, digits = 0;
      while (digits < 2 && pos_ < d_.size() && HexValue(d_[pos_]) >= 0) {
        value = value * 16 + HexValue(d_[pos_++]);
        ++digits;
      }
      if (digits == 2 && !Fallback()) Emit(ByteText(static_cast<unsigned char>(value)));
      return;
    }
    // Every other control symbol uses up one pending fallback character before it has any effect.
    if (Fallback()) return;
    switch (c) {
      case '{':
      case '}':
      case '\\': Emit(std::string(1, c)); break;
      case '~': Emit("\xC2\xA0"); break;  // no-break space
      case '_': Emit("-"); break;          // non-breaking hyphen
      // A backslash followed by a line break in the source ends the paragraph.
      case '\r':
      case '\n': Paragraph(); break;
      default: break;                      // \- optional hyphen, \| \: and the like
    }
  }

  void ControlWord(std::string_view word, bool hasNumber, int n) {
    const auto found = WordRules().find(word);
    // An unknown word is ignored but still counts as one fallback character.
    if (found == WordRules().end()) {
      Fallback();
      return;
    }
    const RWordRule& rule = found->second;
    // \binN passes over N raw bytes, capped at what is left. A negative or missing N passes over
    // none.
    if (rule.kind == Word::Binary) {  // raw bytes, never shown
      pos_ += std::min<size_t>(size_t(std::max(n, 0)), d_.size() - pos_);
      return;
    }
    if (rule.kind == Word::Unicode) {
      if (!Fallback()) Unicode(n);
      skip_ = G().uc;
      return;
    }
    if (Fallback()) return;
    RFormat& f = G().format;
    // \b and \b1 turn bold on; only an explicit 0, as in \b0, turns it off.
    const bool on = !hasNumber || n != 0;
    switch (rule.kind) {
      case Word::Par: Paragraph(); break;
      case Word::Line: Emit("\n"); break;
      case Word::Tab: Emit("\t"); break;
      case Word::Character: {
        std::string s;
        AppendUtf8(s, rule.character);
        Emit(s);
        break;
      }
      case Word::Bold: f.bold = on; break;
      case Word::Italic: f.italic = on; break;
      case Word::Underline: f.underline = on; break;
      case Word::UnderlineNone: f.underline = false; break;
      case Word::FontSize:
        // \fs with no number, or a number of 0 or less, goes back to 12 points.
        f.halfPoints = hasNumber && n > 0 ? std::clamp(n, kRichMinHalfPoints, kRichMaxHalfPoints) : 24;
        break;
      // The index is not checked here; AddText ignores indexes outside the colour table.
      case Word::Colour: f.colour = n; break;
      case Word::Font:
        // Inside the font table, \fN starts a new entry. The name read so far is first stored
        // under the previous number.
        if (G().dest == Dest::FontTable) {
          EndFontName();
          fontNumber_ = n;
        } else {
          f.font = n;
        }
        break;
      case Word::DefaultFont: defaultFont_ = n; break;
      // \plain resets character formatting only. Alignment and destination stay as they are.
      case Word::Plain: f = RFormat(); break;
      case Word::Pard: G().align = RichAlign::Left; break;
      case Word::AlignLeft: G().align = RichAlign::Left; break;
      case Word::AlignCentre: G().align = RichAlign::Centre; break;
      case Word::AlignRight: G().align = RichAlign::Right; break;
      case Word::UnicodeSkip: G().uc = std::clamp(n, 0, 10); break;
      case Word::Skip: G().dest = Dest::Skip; break;
      // Starting the font table forgets any pending name, and entries are numbered from 0 until an
      // \f says otherwise.
      case Word::FontTable:
        G().dest = Dest::FontTable;
        fontNumber_ = 0;
        fontName_.clear();
        break;
      // Components start unset, so an entry whose ';' comes first is the automatic colour.
      case Word::ColourTable:
        G().dest = Dest::ColourTable;
        red_ = green_ = blue_ = -1;
        break;
      case Word::Red: red_ = std::clamp(n, 0, 255); break;
      case Word::Green: green_ = std::clamp(n, 0, 255); break;
      case Word::Blue: blue_ = std::clamp(n, 0, 255); break;
      default: break;
    }
  }

  // \uN: a signed 16-bit unit; surrogate pairs come as two.
  void Unicode(int n) {
    // Values outside both the signed and unsigned 16-bit ranges show as "?".
    if (n < -32768 || n > 65535) {
      Emit("?");
      return;
    }
    // A negative parameter is the unsigned unit written signed. For example, -4064 becomes 61472,
    // which is 0xF020.
    uint32_t unit = uint32_t(n < 0 ? n + 65536 : n);
    // A high surrogate waits for its low half. A second high surrogate turns the first into
    // U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (highSurrogate_) {
        highSurrogate_ = 0;
        EmitCode(0xFFFD);
      }
      highSurrogate_ = unit;
      return;
    }
    // A low surrogate with no high surrogate before it shows as U+FFFD.
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (!highSurrogate_) {
        EmitCode(0xFFFD);
        return;
      }
      // Combines the pair into one code point. For example, D83D then DE00 gives 0x10000 + (0x3D
      // << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
      highSurrogate_ = 0;
    }
    EmitCode(unit);
  }

  void EmitCode(uint32_t cp) {
    std::string s;
    AppendUtf8(s, cp == 0 ? 0xFFFD : cp);
    Emit(s);
  }

  // A fallback character is dropped before anything else, even a ';' in a table.
  void TextByte(unsigned char b) {
    if (Fallback()) return;
    const Dest dest = G().dest;
    if (dest == Dest::ColourTable && b == ';') {
      EndColour();
      return;
    }
    if (dest == Dest::FontTable && b == ';') {
      EndFontName();
      return;
    }
    Emit(ByteText(b));
  }

  // Text of the current destination.
  void Emit(const std::string& utf8) {
    // A high surrogate that is not followed by its low half becomes U+FFFD ahead of the new text.
    // highSurrogate_ is cleared first, so the nested EmitCode does not repeat this.
    if (highSurrogate_) {
      highSurrogate_ = 0;
      EmitCode(0xFFFD);
    }
    // Skipped and colour-table destinations drop their text.
    switch (G().dest) {
      case Dest::Text: AddText(utf8); break;
      case Dest::FontTable: fontName_ += utf8; break;
      default: break;
    }
  }

  void AddText(const std::string& utf8) {
    const RFormat& f = G().format;
    RRichRun look;
    look.bold = f.bold;
    look.italic = f.italic;
    look.underline = f.underline;
    look.halfPoints = f.halfPoints;
    // A colour is used only when its index is in the table and its entry is not automatic.
    // Otherwise the run keeps its default colour.
    if (f.colour >= 0 && size_t(f.colour) < colours_.size() && colours_[size_t(f.colour)] >= 0) {
      look.colour = uint32_t(colours_[size_t(f.colour)]);
      look.automatic = false;
    }
    // A group without its own \f uses the \deff font. A number missing from the font table leaves
    // the run's default font.
    const auto font = fonts_.find(f.font >= 0 ? f.font : defaultFont_);
    if (font != fonts_.end()) look.font = font->second;
    std::vector<RRichRun>& runs = paragraph_.runs;
    // Text joins the last run whenever the look is unchanged, so runs split only where formatting
    // changes.
    if (runs.empty() || !runs.back().SameLook(look)) {
      runs.push_back(std::move(look));
    }
    runs.back().text += utf8;
  }

  void Paragraph() {
    // \par inside a skipped or table group adds no paragraph.
    if (G().dest == Dest::Text) EndParagraph(false);
  }

  // The last paragraph is kept only when it has text.
  void EndParagraph(bool last) {
    // Empty paragraphs before the end are kept as blank lines; only an empty last one is dropped.
    if (last && paragraph_.runs.empty()) return;
    // Alignment is taken when the paragraph ends, from the group current at that moment.
    paragraph_.align = G().align;
    out_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = RRichParagraph();
  }

  void EndFontName() {
    size_t a = fontName_.find_first_not_of(' ');
    size_t b = fontName_.find_last_not_of(' ');
    // Spaces are trimmed from both ends. A name that is empty or all spaces stores nothing, and a
    // repeated number overwrites the earlier name.
    if (a != std::string::npos) fonts_[fontNumber_] = fontName_.substr(a, b - a + 1);
    fontName_.clear();
  }

  void EndColour() {
    // An entry without components is the automatic colour.
    colours_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                           ? -1
                           : int64_t(std::max(red_, 0) << 16 | std::max(green_, 0) << 8 | std::max(blue_, 0)));
    red_ = green_ = blue_ = -1;
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string_view d_;
  size_t pos_ = 0;
  bool done_ = false;
  std::vector<RGroup> groups_;
  size_t flatDepth_ = 0;
  int skip_ = 0;
  // A high surrogate waiting for its low half; 0 means none.
  uint32_t highSurrogate_ = 0;
  std::map<int, std::string> fonts_;
  int fontNumber_ = 0, defaultFont_ = 0;
  std::string fontName_;
  // Held as int64_t so that -1 can stand apart from every 24-bit colour.
  std::vector<int64_t> colours_;  // 0xRRGGBB; -1: automatic
  int red_ = -1, green_ = -1, blue_ = -1;
  RRichParagraph paragraph_;
  RRichText out_;
};

// Each CR, LF or CRLF ends a line, and each line becomes one paragraph. An empty line gives a
// paragraph with no runs. For example, "a\n\rb" gives "a", an empty paragraph and "b". A trailing
// break adds no paragraph, and empty data gives none.
RRichText ReadPlainText(std::string_view data) {
  RRichText out;
  size_t i = 0;
  while (i < data.size()) {
    size_t end = data.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = data.size();
    RRichParagraph p;
    if (end > i) {
      p.runs.emplace_back();
      p.runs.back().text = Platform::Text8ToUtf8(data.substr(i, end - i));
    }
    out.paragraphs.push_back(std::move(p));
    i = end;
    if (i < data.size() && data[i] == '\r') ++i;
    if (i < data.size() && data[i] == '\n') ++i;
  }
  return out;
}

}  // namespace

// Every paragraph, the last one included, is followed by '\n'.
std::string RRichText::PlainText() const {
  std::string out;
  for (const RRichParagraph& p : paragraphs) {
    for (const RRichRun& r : p.runs) out += r.text;
    out += '\n';
  }
  return out;
}

namespace {

// Where the document's first brace is; npos when the data is not Rich Text.
size_t RichTextStart(std::string_view data) {
  size_t i = 0;
  if (data.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // a byte-order mark some editors add
  while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
  // The result is the index of the '{' after any byte-order mark and leading blanks.
  return data.substr(i, 5) == "{\\rtf" ? i : std::string_view::npos;
}

}  // namespace

bool LooksLikeRichText(std::string_view data) { return RichTextStart(data) != std::string_view::npos; }

RRichText ReadRichText(std::string_view data) {
  const size_t start = RichTextStart(data);
  if (start == std::string_view::npos) return ReadPlainText(data);
  // The reader gets the data from the brace onward, so its first '{' opens the document group.
  return CRichReader(data.substr(start)).Read();
}

/*
 * Cuts a unit's text into tokens one at a time. Whitespace and both comment styles are skipped. A
 * letter starts a name, which is then checked against the keywords. A digit, a '$' or a dot before
 * a digit starts a number, and a quote starts a string. Anything else is tried as a two-character
 * symbol, then as a single one. LexCode clears any pending code error, pads the text and calls
 * ReadToken until it returns an end token or an unknown character.
 */
#include "code/Code_Lexer.h"

#include <cstring>

#include "code/Code_Error.h"
#include "code/Code_Main.h"

namespace {

// A spelling and the token kind it yields; the three tables below share it.
struct Word {
  const char* text;
  int kind;
};

constexpr Word kKeywords[] = {
    {"begin", kTokBegin},   {"end", kTokEndBlock},     {"if", kTokIf},
    {"then", kTokThen},     {"else", kTokElse},        {"while", kTokWhile},
    {"do", kTokDo},         {"for", kTokFor},          {"until", kTokUntil},
    {"repeat", kTokRepeat}, {"exit", kTokExit},        {"break", kTokBreak},
    {"continue", kTokContinue}, {"with", kTokWith},    {"return", kTokReturn},
    {"switch", kTokSwitch}, {"case", kTokCase},        {"default", kTokDefault},
    {"var", kTokVar},       {"globalvar", kTokGlobalVar}, {"and", kOpAnd},
    {"or", kOpOr},          {"not", kOpNot},           {"div", kOpDiv},
    {"mod", kOpMod},        {"xor", kOpXor},
};

// Tried before kSingles, so "<=" becomes one token rather than "<" then "=". Only the first two
// characters of each text are compared.
constexpr Word kPairs[] = {
    {":=", kTokAssign},    {"+=", kTokAddAssign}, {"-=", kTokSubAssign}, {"*=", kTokMulAssign},
    {"/=", kTokDivAssign}, {"&&", kOpAnd},        {"||", kOpOr},         {"<=", kOpLessEqual},
    {"==", kOpEqual},      {"!=", kOpNotEqual},   {"<>", kOpNotEqual},   {">=", kOpGreaterEqual},
    {"|=", kTokOrAssign},  {"&=", kTokAndAssign}, {"^=", kTokXorAssign}, {"<<", kOpShiftLeft},
    {">>", kOpShiftRight}, {"^^", kOpXor},
};

// A character absent from this table stays kTokBad, and LexCode then stops with an error.
constexpr Word kSingles[] = {
    {"!", kOpNot},          {"&", kOpBitAnd},        {"(", kTokOpen},   {")", kTokClose},
    {"*", kOpMultiply},     {"+", kOpPlus},          {",", kTokComma},  {"-", kOpMinus},
    {".", kTokDot},         {"/", kOpDivide},        {":", kTokColon},  {";", kTokSemicolon},
    {"<", kOpLess},         {"=", kTokAssign},       {">", kOpGreater}, {"[", kTokOpenBracket},
    {"]", kTokCloseBracket}, {"^", kOpBitXor},       {"{", kTokBegin},  {"|", kOpBitOr},
    {"}", kTokEndBlock},    {"~", kOpBitNot},
};

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Reads one token from s at the 0-based index i.
RToken1 ReadToken(const std::string& s, size_t& i) {
  const size_t n = s.size();
  // Reads past the end return 0, so one-character lookahead such as at(i + 1) stays in range, and
  // 0 matches no table entry.
  auto at = [&](size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
  for (;;) {
    while (i < n && at(i) <= 32) ++i;
    RToken1 t;
    // t is rebuilt on each pass of the loop, so this is the position of the token's own first
    // character, not of a comment skipped before it.
    t.position = static_cast<int>(i) + 1;
    if (i >= n) {
      t.kind = kTokEnd;
      return t;
    }
    unsigned char c = at(i);
    if (c == '/' && at(i + 1) == '/') {
      while (i < n && at(i) != '\r' && at(i) != '\n') ++i;
      if (i < n) ++i;
      continue;
    }
    if (c == '/' && at(i + 1) == '*') {
      // The search for "*/" starts at the comment's own slash.
      size_t k = i;
      while (k + 1 < n && !(at(k) == '*' && at(k + 1) == '/')) ++k;
      // An unclosed comment takes the rest of the text, leaving i at n, so the next pass returns
      // the end token.
      i = k + 1 < n ? k + 2 : n;
      continue;
    }
    size_t start = i;
    if (IsLetter(c)) {
      while (i < n && (IsLetter(at(i)) || IsDigit(at(i)))) ++i;
      t.text = s.substr(start, i - start);
      t.kind = kTokName;
      // Keywords match case-sensitively and as whole words, so "Begin" and "ifx" stay names.
      for (const Word& w : kKeywords)
        if (t.text == w.text) t.kind = w.kind;
      return t;
    }
    if (IsDigit(c) || c == '$' || (c == '.' && IsDigit(at(i + 1)))) {
      // The number's text keeps its '$' prefix and its dots as read: "$1F" and "1.2.3" are each
      // one token.
      ++i;
      if (c == '$') {
        while (i < n && IsHexDigit(at(i))) ++i;
      } else {
        while (i < n && (IsDigit(at(i)) || at(i) == '.')) ++i;
      }
      t.text = s.substr(start, i - start);
      t.kind = kTokNumber;
      return t;
    }
    if (c == '"' || c == '\'') {
      // There are no escapes: the string ends at the next quote of the same kind, so "it's" holds
      // an apostrophe.
      size_t close = s.find(static_cast<char>(c), i + 1);
      if (close == std::string::npos) {
        t.text = s.substr(i + 1);
        i = n;
      } else {
        t.text = s.substr(i + 1, close - i - 1);
        i = close + 1;
      }
      t.kind = kTokString;
      return t;
    }
    if (i + 1 < n) {
      for (const Word& w : kPairs)
        if (at(i) == static_cast<unsigned char>(w.text[0]) && at(i + 1) == static_cast<unsigned char>(w.text[1])) {
          t.kind = w.kind;
          i += 2;
          return t;
        }
    }
    t.kind = kTokBad;
    for (const Word& w : kSingles)
      if (c == static_cast<unsigned char>(w.text[0])) t.kind = w.kind;
    ++i;
    return t;
  }
}

}  // namespace

bool LexCode(const CCode& code, std::vector<RToken1>& tokens) {
  ClearCodeError();
  tokens.clear();
  // The three added spaces are whitespace to ReadToken, so they add no tokens.
  const std::string s = code.Source() + "   ";
  size_t i = 0;
  for (;;) {
    tokens.push_back(ReadToken(s, i));
    const RToken1& t = tokens.back();
    if (t.kind == kTokBad) {
      code.Error(t.position, "Unexpected symbol.");
      return false;
    }
    if (t.kind == kTokEnd) return true;
  }
}

// First lexical pass: cuts a code unit's text into tokens. The token kinds
// double as the operator codes of the parser and the executor.
#pragma once

#include <string>
#include <vector>

class CCode;

enum TokenKind : int {
  kTokEnd = -2,
  kTokBad = -1,
  kTokName = 0,
  kTokNumber = 1,
  kTokString = 2,
  // second-pass kinds
  kTokConstant = 5,
  kTokFunction = 6,
  kTokVariable = 7,
  // keywords
  kTokBegin = 11,
  kTokEndBlock = 12,
  kTokIf = 13,
  kTokThen = 14,
  kTokElse = 15,
  kTokWhile = 16,
  kTokDo = 17,
  kTokFor = 18,
  kTokUntil = 19,
  kTokRepeat = 20,
  kTokExit = 21,
  kTokBreak = 22,
  kTokContinue = 23,
  kTokWith = 24,
  kTokReturn = 25,
  kTokSwitch = 26,
  kTokCase = 27,
  kTokDefault = 28,
  kTokVar = 29,
  kTokGlobalVar = 30,
  // assignment symbols
  kTokAssign = 101,  // "=" and ":="; equality inside expressions
  kTokAddAssign = 102,
  kTokSubAssign = 103,
  kTokMulAssign = 104,
  kTokDivAssign = 105,
  kTokOrAssign = 114,
  kTokAndAssign = 115,
  kTokXorAssign = 116,
  // punctuation
  kTokOpen = 106,
  kTokClose = 107,
  kTokSemicolon = 108,
  kTokComma = 109,
  kTokOpenBracket = 110,
  kTokCloseBracket = 111,
  kTokDot = 112,
  kTokColon = 113,
  // operators
  kOpAnd = 201,
  kOpOr = 202,
  kOpNot = 203,
  kOpLess = 204,
  kOpLessEqual = 205,
  kOpEqual = 206,
  kOpNotEqual = 207,
  kOpGreaterEqual = 208,
  kOpGreater = 209,
  kOpPlus = 210,
  kOpMinus = 211,
  kOpMultiply = 212,
  kOpDivide = 213,
  kOpDiv = 214,
  kOpMod = 215,
  kOpXor = 216,
  kOpBitOr = 217,
  kOpBitAnd = 218,
  kOpBitXor = 219,
  kOpBitNot = 220,
  kOpShiftLeft = 221,
  kOpShiftRight = 222,
};

struct RToken1 {
  int kind = kTokEnd;
  std::string text;
  int position = 0;  // 1-based index of the first character
};

// Reads every token of the unit's source, ending with a kTokEnd token. On an
// unknown character records "Unexpected symbol." and returns false.
bool LexCode(const CCode& code, std::vector<RToken1>& tokens);

// Second lexical pass: binds names to functions, resources, constants and
// variable ids, and turns literals into values.
#pragma once

#include <string_view>
#include <vector>

#include "code/Code_Lexer.h"
#include "code/Code_Value.h"

struct RToken2 {
  int kind = kTokEnd;  // kTokConstant, kTokFunction, kTokVariable or a first-pass kind
  int index = 0;       // function index or variable id
  RValue value;        // kTokConstant
  int position = 0;
};

// Resource kinds in the order names are looked up.
enum ResourceKind : int {
  kResObject,
  kResSprite,
  kResSound,
  kResBackground,
  kResPath,
  kResFont,
  kResTimeLine,
  kResScript,  // answered by the script table itself
  kResRoom,
};

// Lookups the world and the game file install; until then no name is a
// resource or a trigger constant.
struct CompileNameLookup {
  // Index of the first existing resource of that kind and exact name, or -1.
  int (*resourceIndex)(int kind, std::string_view name) = nullptr;
  // Index of the trigger whose constant has this name, or -1.
  int (*triggerConstant)(std::string_view name) = nullptr;
};

// Value of a number literal, built digit by digit as the language does.
double NumberLiteralValue(std::string_view text);

bool BindNames(const CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out);

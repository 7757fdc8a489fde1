/*
 * Turns first-pass tokens into bound tokens, one for one and in order. A name followed by an
 * opening parenthesis becomes a function index; any other name becomes a constant value when it
 * names a resource, script, trigger constant or constant, and a variable id otherwise. Number and
 * string literals become constant values, and every other kind passes through with its position.
 */
#include "code/Code_Binder.h"
#include "code/Code_Hooks.h"

#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Script_Main.h"
#include "code/Variable_Main.h"


// A leading '$' reads the rest as hexadecimal in either case: "$1F" gives 1*16 + 15 = 31.
// Otherwise each digit after the '.' adds a tenth less than the one before: "2.5" gives 2 + 5*0.1.
double NumberLiteralValue(std::string_view text) {
  double v = 0.0;
  if (!text.empty() && text[0] == '$') {
    for (size_t i = 1; i < text.size(); ++i) {
      char c = text[i];
      int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      v = v * 16 + d;
    }
    return v;
  }
  bool fraction = false;
  double scale = 1.0;
  for (char c : text) {
    if (c == '.') {
      fraction = true;
      continue;
    }
    int d = c - '0';
    if (!fraction) {
      v = v * 10 + d;
    } else {
      scale = scale / 10;
      v = v + d * scale;
    }
  }
  return v;
}

namespace {

// The value of a name that is a resource, trigger or constant.
bool NamedValue(std::string_view name, RValue& value) {
  // The first match wins: resource kinds in enum order, then trigger constants, then constants; a
  // found index becomes a real value.
  for (int kind = kResObject; kind <= kResRoom; ++kind) {
    int index = -1;
    if (kind == kResScript)
      index = FindScript(name);
    else if (CodeHooks.names.resourceIndex)
      index = CodeHooks.names.resourceIndex(kind, name);
    if (index >= 0) {
      value = RValue(static_cast<double>(index));
      return true;
    }
  }
  if (CodeHooks.names.triggerConstant) {
    int index = CodeHooks.names.triggerConstant(name);
    if (index >= 0) {
      value = RValue(static_cast<double>(index));
      return true;
    }
  }
  return FindConstant(name, value);
}

}  // namespace

bool BindNames(const CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out) {
  ClearCodeError();
  out.clear();
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const RToken1& t = in[i];
    RToken2& o = out[i];
    o.kind = t.kind;
    o.position = t.position;
    switch (t.kind) {
      case kTokName:
        if (i + 1 < in.size() && in[i + 1].kind == kTokOpen) {
          int f = FindFunction(t.text);
          // An unknown called name stops binding at once; out keeps only the tokens bound so far.
          if (f < 0) {
            code.Error(t.position, "Unknown function or script: " + t.text);
            return false;
          }
          o.kind = kTokFunction;
          o.index = f;
        } else if (NamedValue(t.text, o.value)) {
          o.kind = kTokConstant;
        } else {
          o.kind = kTokVariable;
          o.index = VariableId(t.text);
        }
        break;
      case kTokNumber:
        o.kind = kTokConstant;
        o.value = RValue(NumberLiteralValue(t.text));
        break;
      case kTokString:
        o.kind = kTokConstant;
        o.value = RValue(t.text);
        break;
      default:
        break;
    }
  }
  return true;
}

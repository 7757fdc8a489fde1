/*
 * Holds a unit's source and its tree: nodes sit in one array, and each names its children by a
 * slice of a shared link array. Compile runs lexing, name binding, parsing and local resolution in
 * that order, stopping at the first phase that fails. It then either stores the folded value of a
 * constant expression or builds closures from the tree.
 */
#include "code/Code_Main.h"

#include "code/Code_Closure.h"
#include "code/Code_Lexer.h"
#include "code/Code_Binder.h"
#include "code/Code_Parser.h"
#include "code/Code_Locals.h"
#include "code/Code_Constant.h"
#include "code/Function_Math.h"
#include "code/Function_Misc.h"
#include "code/Script_Main.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"

CCode::CCode(std::string_view source, bool expression)
    : kind_(expression ? kCodeExpression : kCodeProgram), source_(source) {}

void CCode::Error(int position, std::string_view message) const {
  CodeError(source_, kind_ == kCodeProgram ? CodeKind::Program : CodeKind::Expression, position,
            message);
}

int CCode::AddNode(int kind, int index, int position, const int* children, int count) {
  RNode node;
  node.kind = kind;
  node.index = index;
  node.position = position;
  node.count = count;
  // Children are stored contiguously, so Child(node, k) reads links_[first + k].
  node.first = static_cast<int32_t>(links_.size());
  links_.insert(links_.end(), children, children + count);
  nodes_.push_back(std::move(node));
  return static_cast<int>(nodes_.size()) - 1;
}

bool CCode::Compile() {
  if (compiled_) {
    Error(0, "Internal Error: Recompiling compiled code.");
    return false;
  }
  nodes_.clear();
  links_.clear();
  root_ = -1;
  failure_ = RCompileFailure();
  std::vector<RToken1> tokens1;
  if (!LexCode(*this, tokens1)) return false;
  std::vector<RToken2> tokens2;
  if (!BindNames(*this, tokens1, tokens2)) return false;
  tokens1.clear();
  if (!ParseTokens(*this, tokens2)) return false;
  if (!ResolveLocals(*this)) return false;
  // An expression that folded to a single constant needs no closures; its kind becomes
  // kCodeConstant.
  if (kind_ == kCodeExpression && nodes_[root_].kind == kNodeConstant) {
    constant_ = nodes_[root_].value;
    kind_ = kCodeConstant;
  } else {
    closures_ = BuildClosures(*this);
  }
  compiled_ = true;
  return true;
}

void RegisterCodeFunctions() {
  RegisterMathFunctions();
  RegisterMiscFunctions();
  RegisterVariableFunctions();
  RegisterScriptFunctions();
}

void InitCodeLanguage() {
  RegisterCodeVariables();
  DefineBuiltinConstants();
  RegisterCodeFunctions();
}

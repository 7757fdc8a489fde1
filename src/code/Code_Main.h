// A compiled unit of code: a script, an action's code or argument, a creation
// code, a constant's value, a text given to execute_string. The tree is
// compact: nodes live in one array and refer to their children by index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Value.h"

enum NodeKind : int32_t {
  kNodeEmptyProgram = -2,
  kNodeEmpty = -1,
  kNodeConstant = 5,
  kNodeCall = 6,
  kNodeVariable = 7,
  kNodeFastVariable = 8,  // constant designator in `target`, no index
  kNodeIf = 13,
  kNodeWhile = 16,
  kNodeDo = 17,
  kNodeFor = 18,
  kNodeRepeat = 20,
  kNodeExit = 21,
  kNodeBreak = 22,
  kNodeContinue = 23,
  kNodeWith = 24,
  kNodeReturn = 25,
  kNodeSwitch = 26,
  kNodeCase = 27,
  kNodeDefault = 28,
  kNodeVar = 29,
  kNodeGlobalVar = 30,
  kNodeAssign = 101,
  kNodeBlock = 1000,
  kNodeUnary = 1010,
  kNodeBinary = 1011,
};

// One node of the code tree.
struct RNode {
  int32_t kind = 0;
  int32_t index = 0;     // operator code, function index or variable id
  int32_t target = 0;    // kNodeFastVariable: the designator
  int32_t count = 0;     // number of children
  int32_t first = 0;     // where the children's node numbers start in CCode::links
  int32_t position = 0;  // 1-based source position for error messages
  RValue value;          // kNodeConstant
};

// Unit kinds.
constexpr int kCodeProgram = 1;
constexpr int kCodeExpression = 2;
constexpr int kCodeConstant = 3;  // an expression whose value is known

// Deepest tree a unit may have; deeper text is refused at compile time so
// that neither the compiler nor the executor can run out of stack.
constexpr int kMaxTreeDepth = 1000;

struct XUnit;

// What the parser knew when a unit failed, beyond its fixed message: for a
// tool that explains the failure to the author. Zero and -1 when unknown.
struct RCompileFailure {
  int function = -1;      // a call with the wrong number of arguments: the function,
  int functionAt = 0;     // where its name is,
  int argumentCount = 0;  // and how many it was given
  int blockAt = 0;        // a block the code ends inside: where it opens
};

class CCode {
 public:
  CCode(std::string_view source, bool expression);

  // Runs the four compile phases once, then builds the executable form; on failure the pending code error
  // holds the message and the unit stays uncompiled.
  bool Compile();
  const std::string& Source() const { return source_; }

  int kind() const { return kind_; }
  bool compiled() const { return compiled_; }
  const RValue& constant() const { return constant_; }
  int root() const { return root_; }
  // The executable form (code/Code_Closure.h); null for a constant.
  const XUnit* closures() const { return closures_.get(); }

  const RNode& Node(int n) const { return nodes_[n]; }
  RNode& Node(int n) { return nodes_[n]; }
  int Child(const RNode& node, int k) const { return links_[node.first + k]; }
  int NodeCount() const { return static_cast<int>(nodes_.size()); }

  // Appends a node with the given children; returns its number.
  int AddNode(int kind, int index, int position, const int* children = nullptr, int count = 0);
  void SetRoot(int n) { root_ = n; }

  // Records a code error of this unit at a 1-based source position.
  void Error(int position, std::string_view message) const;
  // The parser's knowledge of the last failure (see RCompileFailure).
  const RCompileFailure& failure() const { return failure_; }
  RCompileFailure& failure() { return failure_; }

 private:
  int kind_;
  bool compiled_ = false;
  std::string source_;
  int root_ = -1;
  RValue constant_;
  std::vector<RNode> nodes_;
  std::vector<int32_t> links_;
  std::shared_ptr<const XUnit> closures_;
  RCompileFailure failure_;
};

// Registers the code language's built-in functions (math and strings,
// variables, scripts, dynamic code, dates and the rest of its families).
void RegisterCodeFunctions();
// Start-up of the code language: its built-in variables, the built-in
// constants and RegisterCodeFunctions. Safe to call more than once.
void InitCodeLanguage();

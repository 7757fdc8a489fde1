// The table of built-in variables: names whose values live in the runner.
// The code language registers the argument variables here; the world adds
// the rest of the table, in its fixed order, right after them.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "code/Code_Value.h"

struct CInstance;

constexpr int kMaxBuiltinVariables = 500;

using BuiltinGetter = void (*)(CInstance* self, int flat, RValue& out);
using BuiltinSetter = bool (*)(CInstance* self, int flat, const RValue& value);

struct RBuiltinVariable {
  std::string name;
  BuiltinGetter get = nullptr;
  BuiltinSetter set = nullptr;  // null for read-only variables
  // An instance's real field that the getter gives as it is: the executor
  // may read it in place.
  double CInstance::*real = nullptr;
};

// The 16 argument values of the running script or dynamic code: the
// innermost ArgumentFrame's, or a base set outside any.
extern RValue* Arguments;
// Set whenever code writes an argument variable: a frame that cleared only
// the arguments it passed must then clear all 16.
extern bool ArgumentsWritten;
// Back to the base set, all real 0 (outside any script call).
void ResetArguments();

// Appends an entry; its id is its position. A 501st entry is refused.
int RegisterBuiltinVariable(std::string_view name, BuiltinGetter get, BuiltinSetter set,
                            double CInstance::*real = nullptr);
// Registers the variables the code language owns (argument, argument0..15)
// once; later calls do nothing.
void RegisterCodeVariables();
int BuiltinVariableCount();
// The id of a built-in name (exact), or -1.
int FindBuiltinVariable(std::string_view name);
// The name of an id, or "<unknown built-in variable>".
std::string BuiltinVariableName(int id);
// Reads a built-in variable for an instance; false when there is no such id.
bool BuiltinVariableGet(int id, CInstance* self, int flat, RValue& out);
// Writes it; false when there is no such id or it cannot be set.
bool BuiltinVariableSet(int id, CInstance* self, int flat, const RValue& value);
// The entry of an id, or null: the executor calls its getter and setter
// directly.
const RBuiltinVariable* BuiltinVariableAt(int id);
// N when id is the variable argumentN (0..15), else -1.
int ArgumentVariableNumber(int id);

// The argument values of script and built-in calls: 16 per frame on one
// stack whose values outside a call's own stay real 0, so a call sets and
// clears only the arguments it passes (all 16 after code wrote an argument
// variable) and makes no allocation once the stack has grown.
class ArgumentStack {
 public:
  static constexpr int kWidth = 16;
  RValue* Push() {
    if (next_ == end_) NextChunk();
    return (next_++)->values;
  }
  // Clears the first used values (all when all) and gives the frame back.
  void Pop(RValue* frame, int used, bool all) {
    const int n = all ? kWidth : used;
    for (int i = 0; i < n; ++i) frame[i].AssignReal(0);
    if (next_ == begin_) PreviousChunk();
    --next_;
  }

 private:
  static constexpr size_t kFramesPerChunk = 256;
  struct Frame {
    RValue values[kWidth];
  };
  void NextChunk();
  void PreviousChunk();
  std::vector<std::unique_ptr<Frame[]>> chunks_;
  size_t chunk_ = 0;  // of begin_, when there is one
  Frame* begin_ = nullptr;
  Frame* next_ = nullptr;
  Frame* end_ = nullptr;
};
extern ArgumentStack ArgumentValues;

// A script call's own 16 argument values from ArgumentValues: the first
// count from args (at most 16), the rest real 0. While it lives `Arguments`
// points at them; the caller's come back when it goes out of scope, also
// when the code in between fails. Whether code wrote an argument variable
// is tracked per frame, the caller's flag coming back afterwards.
class ArgumentFrame {
 public:
  ArgumentFrame(const RValue* args, int count) : ArgumentFrame() {
    used_ = count < 16 ? count : 16;
    for (int i = 0; i < used_; ++i) values_[i] = args[i];
    Install();
  }
  // A frame the caller fills through Values() (the arguments evaluated in
  // place; SetUsed says how many) and then installs; the caller's arguments
  // stay current until then.
  ArgumentFrame() : values_(ArgumentValues.Push()), previous_(Arguments), written_(ArgumentsWritten) {
    ArgumentsWritten = false;
  }
  RValue* Values() { return values_; }
  void SetUsed(int count) { used_ = count; }
  void Install() { Arguments = values_; }
  ~ArgumentFrame() {
    Arguments = previous_;
    ArgumentValues.Pop(values_, used_, ArgumentsWritten);
    ArgumentsWritten = written_ || ArgumentsWritten;
  }
  ArgumentFrame(const ArgumentFrame&) = delete;
  ArgumentFrame& operator=(const ArgumentFrame&) = delete;

 private:
  RValue* values_;
  RValue* previous_;
  int used_ = 16;  // values that may be set
  bool written_;
};

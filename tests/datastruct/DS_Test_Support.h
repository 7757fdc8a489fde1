// Calls ds_ functions through the registry, as game code does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "datastruct/DS_Random.h"
#include "datastruct/Function_Data_Structures.h"
#include "datastruct/DS_Structures.h"
#include "gamefile/Option_Main.h"

// Each test starts with the functions registered, every table emptied and Errors cleared; error
// display and writing are off, so failures show only in Errors.
class DataStructures : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataStructureFunctions();
    StackTable.Reset();
    QueueTable.Reset();
    ListTable.Reset();
    MapTable.Reset();
    PriorityTable.Reset();
    GridTable.Reset();
    DSPrecision = 1e-8;
    Settings.DisplayErrors = false;
    Settings.WriteErrors = false;
    Errors.Reset();
  }

  static RValue Call(const char* name, std::initializer_list<RValue> args = {}) {
    int index = FindBuiltin(name);
    EXPECT_GE(index, 0) << name;
    RValue a[kMaxFunctionArgs];
    int n = 0;
    // Arguments are copied in order into a fixed array of kMaxFunctionArgs values, and the
    // builtin's output comes back through result.
    for (const RValue& v : args) a[n++] = v;
    RValue result;
    CallBuiltin(index, nullptr, nullptr, n, a, result);
    return result;
  }
  static double Real(const char* name, std::initializer_list<RValue> args = {}) {
    RValue r = Call(name, args);
    // A non-real result fails the expectation, and r.real is returned anyway.
    EXPECT_TRUE(r.IsReal()) << name;
    return r.real;
  }
  static std::string Text(const char* name, std::initializer_list<RValue> args = {}) {
    RValue r = Call(name, args);
    EXPECT_TRUE(r.IsString()) << name;
    return r.str.str();
  }
  // True once a missing-id error was reported since the last check.
  static bool TookMissingError() {
    // Errors is reset whether or not the missing-id text was found, so each check covers only the
    // calls since the previous one.
    bool seen = Errors.occurred && Errors.lastText.find(kNoDataStructure) != std::string::npos;
    Errors.Reset();
    return seen;
  }
};

// Renders a value as the tests write them: reals plain, strings quoted.
inline std::string Show(const RValue& v) {
  if (v.IsString()) return "'" + v.str.str() + "'";
  char buf[64];
  // %.15g drops trailing zeros, so 5 shows as "5" and 20.5 as "20.5".
  std::snprintf(buf, sizeof buf, "%.15g", v.real);
  return buf;
}

inline std::string ShowAll(const std::vector<RValue>& vs) {
  std::string out;
  // Values are separated by single spaces, with no leading space.
  for (const RValue& v : vs) out += (out.empty() ? "" : " ") + Show(v);
  return out;
}

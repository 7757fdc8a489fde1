// Shared fixture of the code-language tests: a fresh language state, a
// small room of instances, and captured error reports and debug messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "code/Code_Constant.h"
#include "code/Code_Hooks.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "code/Function_Misc.h"
#include "code/Script_Main.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"
#include "gamefile/Option_Main.h"
#include "code/Instance_Class.h"

class CodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCodeLanguage();
    ResetSettings();
    SetDecimalSeparator('.');
    Settings.DisplayErrors = true;
    Settings.WriteErrors = false;
    Errors.Reset();
    ResetGlobals();
    ResetConstants();
    ScriptsClear();
    ResetArguments();
    reports().clear();
    messages().clear();
    CodeHooks.errors.showWindow = [](const std::string& text, bool) {
      reports().push_back(text);
      return true;  // Ignore: the game goes on
    };
    CodeHooks.debugMessage = [](const std::string& text) { messages().push_back(text); };
    room().clear();
    for (int i = 0; i < 3; ++i) AddInstance(i == 2 ? 1 : 0);
    CodeHooks.instances.roomInstances = [](std::vector<CInstance*>& out) {
      for (auto& p : room()) out.push_back(p.get());
    };
    CodeHooks.instances.objectInstances = [](int object, std::vector<CInstance*>& out) {
      for (auto& p : room())
        if (p->objectIndex == object) out.push_back(p.get());
    };
    CodeHooks.instances.findById = [](int id) -> CInstance* {
      for (auto& p : room())
        if (p->id == id) return p.get();
      return nullptr;
    };
  }

  void TearDown() override {
    CodeHooks.Reset();
  }

  static std::vector<std::string>& reports() {
    static std::vector<std::string> r;
    return r;
  }
  static std::vector<std::string>& messages() {
    static std::vector<std::string> m;
    return m;
  }
  static std::vector<std::unique_ptr<CInstance>>& room() {
    static std::vector<std::unique_ptr<CInstance>> r;
    return r;
  }
  static CInstance* AddInstance(int object) {
    auto inst = std::make_unique<CInstance>();
    inst->id = 100000 + static_cast<int>(room().size());
    inst->objectIndex = object;
    room().push_back(std::move(inst));
    return room().back().get();
  }
  CInstance* First() { return room()[0].get(); }

  // Runs a program for the first instance (other: the second); returns the
  // debug messages joined by "|". Errors land in reports().
  std::string Run(const std::string& source) {
    messages().clear();
    CCode code(source, false);
    if (!code.Compile()) return "COMPILE: " + LastLine(Errors.codeText);
    RValue result;
    RunAndReport(room()[0].get(), room()[1].get(), code, result);
    std::string out;
    for (size_t i = 0; i < messages().size(); ++i) out += (i ? "|" : "") + messages()[i];
    return out;
  }

  // Compiles and evaluates an expression; its display text, or "FAILED: "
  // and the last line of the error.
  std::string Eval(const std::string& expression) {
    CCode code(expression, true);
    if (!code.Compile()) return "FAILED: " + LastLine(Errors.codeText);
    RValue result;
    if (!ExecuteCode(room()[0].get(), room()[1].get(), code, result))
      return "FAILED: " + LastLine(Errors.codeText);
    return ValueToText(result);
  }

  // The message line of a compile error ("" when the text compiles).
  std::string CompileError(const std::string& source, bool expression = false) {
    CCode code(source, expression);
    if (code.Compile()) return "";
    return LastLine(Errors.codeText);
  }

  // The last report's final line (the message itself).
  std::string LastReport() { return reports().empty() ? "" : LastLine(reports().back()); }

  static std::string LastLine(const std::string& text) {
    size_t p = text.find_last_of("\r\n");
    return p == std::string::npos ? text : text.substr(p + 1);
  }
};

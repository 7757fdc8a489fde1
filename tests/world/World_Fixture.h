// Small games built in memory for the world tests: objects with code
// events, rooms with placed instances, then the real preparation and start.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code/Code_Value.h"
#include "world/Action_Class.h"

struct RPlaced {
  int object;
  double x = 0, y = 0;
  std::string creationCode;
};

// A code action (kind 7) holding text; a question when asked.
CAction CodeAction(const std::string& code, bool question = false);
// A control action: begin/end block, else, exit.
CAction ControlAction(int kind);
// A repeat action with its count expression.
CAction RepeatAction(const std::string& count);

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  int AddObject(const std::string& name, int parent = -1, bool persistent = false);
  // Appends a code action to an object's event.
  void On(int object, int type, int number, const std::string& code);
  void OnActions(int object, int type, int number, std::vector<CAction> actions);
  // Placed instances get ids 100001, 100002, ... in order over all rooms.
  int AddRoom(const std::string& name, std::vector<RPlaced> placed, const std::string& code = "",
              bool persistent = false);
  // Compiles everything, starts the game (first room of the order).
  void Start(std::vector<int> order = {});
  void Steps(int n);
  // Evaluates an expression in the running game (self: a temporary instance).
  RValue Eval(const std::string& expression);
  double Real(const std::string& expression) { return Eval(expression).real; }
  std::string Text(const std::string& expression) { return Eval(expression).str.str(); }
  // Runs code; false when it failed.
  bool Run(const std::string& code);

  int nextId_ = 100000;
  std::string dir_;
};

/*
 * Builds small games in memory for the world tests and drives them through the real compile, start
 * and step code. A test's SetUp resets the global registries, settings and error state and moves
 * into its own scratch directory. The test then adds objects, their events and rooms to those
 * shared registries, calls Start, and advances with Steps. Eval and Run compile text and execute
 * it against a temporary instance, whether or not a game has started. TearDown ends any game still
 * running and clears the same global state again.
 */
#include "World_Fixture.h"
#include "world/Instance_Setters.h"
#include "code/Code_Hooks.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "loader/Game_Load.h"
#include "gamefile/Option_Main.h"
#include "world/Runner_Control.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "support/Game_Fixture.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

CAction CodeAction(const std::string& code, bool question) {
  CAction a;
  a.kind = 7;
  a.executionType = 2;
  a.isQuestion = question;
  a.argCount = 1;
  a.argKinds = {1};
  a.args = {code};
  return a;
}

CAction ControlAction(int kind) {
  CAction a;
  a.kind = kind;
  return a;
}

CAction RepeatAction(const std::string& count) {
  CAction a;
  a.kind = 5;
  a.argCount = 1;
  a.argKinds = {0};
  a.args = {count};
  return a;
}

void WorldTest::SetUp() {
  RegisterAllFunctions();
  ConnectSubsystems();
  ClearGameData();
  ClearObjectEvents();
  Errors.Reset();
  Settings = GameSettings();
  Settings.DisplayErrors = false;
  Settings.WriteErrors = true;
  Settings.UninitializedZero = true;
  // An abort requested by an error becomes a pending room request, which HonourRequest sees after
  // the step and which stops Steps.
  CodeHooks.errors.requestAbort = [] { Game.pendingRoom = kRequestAbort; };
  // Errors are logged in the current directory.
  dir_ = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Each test works in its own directory, so the error files it writes stay apart from other
  // tests'.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  Game.Reset();
}

void WorldTest::TearDown() {
  // Ends the game only when one is running, so tests that never called Start can also tear down.
  if (GameInProgress()) EndGame();
  ClearGameData();
  ClearObjectEvents();
  Errors.Reset();
  CodeHooks.errors.requestAbort = nullptr;
}

int WorldTest::AddObject(const std::string& name, int parent, bool persistent) {
  auto o = std::make_unique<CObject>();
  o->parent = parent;
  o->persistent = persistent;
  return Objects.Add(std::move(o), name);
}

void WorldTest::On(int object, int type, int number, const std::string& code) {
  OnActions(object, type, number, {CodeAction(code)});
}

void WorldTest::OnActions(int object, int type, int number, std::vector<CAction> actions) {
  CObject* o = Objects.Get(object);
  // The events vector is indexed by event type and is grown until the type fits; the entry for the
  // event number is created on first use.
  if (o->events.size() <= size_t(type)) o->events.resize(size_t(type) + 1);
  auto& list = o->events[size_t(type)][number].actions;
  for (auto& a : actions) list.push_back(std::move(a));
}

int WorldTest::AddRoom(const std::string& name, std::vector<RPlaced> placed, const std::string& code,
                       bool persistent) {
  auto r = std::make_unique<CRoom>();
  r->creationCode = code;
  r->persistent = persistent;
  for (const RPlaced& p : placed) {
    RRoomInstance inst;
    inst.object = p.object;
    inst.x = int32_t(p.x);
    inst.y = int32_t(p.y);
    // Ids count up from 100000 across every room added, so the first placed instance is 100001,
    // the next 100002, and so on.
    inst.id = ++nextId_;
    inst.creationCode = p.creationCode;
    r->instances.push_back(inst);
  }
  RoomLastInstanceId = nextId_;
  return Rooms.Add(std::move(r), name);
}

void WorldTest::Start(std::vector<int> order) {
  // With no order given, rooms play in the order they were added.
  if (order.empty())
    for (int r = 0; r < Rooms.Count(); ++r) order.push_back(r);
  RoomOrder = order;
  // Library initialisation code runs at every game start, before any room.
  LibraryInitCode = {"global.log = '';", ""};
  // When any object's actions fail to compile, the assertion returns from Start before the game is
  // started.
  ASSERT_TRUE(CompileObjectActions());
  StartGame();
  Game.running = true;
}

void WorldTest::Steps(int n) {
  for (int i = 0; i < n; ++i) {
    DoStep();
    // Stops early once HonourRequest returns false, for example after an abort request.
    if (!HonourRequest()) return;
  }
}

RValue WorldTest::Eval(const std::string& expression) {
  // The true flag compiles the text as an expression; failures are recorded as test failures, but
  // the result is still returned.
  CCode code(expression, true);
  EXPECT_TRUE(code.Compile()) << Errors.codeText;
  CInstance temp = MakeInstance(0, 0, 0, 0);
  RValue result;
  EXPECT_TRUE(ExecuteCode(&temp, &temp, code, result)) << Errors.codeText;
  ClearCodeError();
  return result;
}

bool WorldTest::Run(const std::string& text) {
  CCode code(text, false);
  bool ok = code.Compile();
  CInstance temp = MakeInstance(0, 0, 0, 0);
  RValue result;
  // Runs only when compilation succeeded; a failure prints the error text and returns false rather
  // than failing the test.
  if (ok) ok = ExecuteCode(&temp, &temp, code, result);
  if (!ok) std::fprintf(stderr, "%s\n", Errors.codeText.c_str());
  ClearCodeError();
  return ok;
}

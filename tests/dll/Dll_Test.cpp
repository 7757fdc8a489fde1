// External calls as game code makes them: defined and called through the
// built-in functions, into animkit and a small test library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "system/External_Call.h"
#include "support/BuiltinCall.h"
#include "support/RunProcess.h"
#include "system/System_Run.h"
#include "system/System_Secure.h"

namespace {

// Each test runs with a fresh temporary directory as its working directory, where libraries can be
// planted. The error state, secure mode and the run's temporary directory are reset on both sides
// of the test.
class ExternalCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    // If getcwd fails, "." is kept so TearDown still has a directory to chdir back to.
    oldDir_ = getcwd(buf, sizeof buf) ? buf : ".";
    dir_ = MakeTempDir("dll");
    // The working directory is one of the places a library name is searched, so files copied by
    // SearchOrderAndPaths must land in dir_.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    RegisterExternalFunctions();
    SecureMode = false;
    // LastErrorMessage checks in a test must see only that test's own errors, so any earlier error
    // is cleared first.
    ClearLastError();
  }
  void TearDown() override {
    // Every library still held by a definition is released, so a later test's RTLD_NOLOAD probe
    // does not find a library left loaded by an earlier test.
    ExternalFreeAll();
    SecureMode = false;
    // SearchOrderAndPaths sets RunTempDirectory; clearing it keeps later tests from searching that
    // directory.
    RunTempDirectory.clear();
    (void)chdir(oldDir_.c_str());
  }
  std::string dir_, oldDir_;
};

const std::string kTestLib = BinPath("libludoratest.so");

TEST_F(ExternalCallTest, AnimkitByItsWindowsName) {
  // external_define0 takes the library, the function and the result type, and gives a handle: 0 or
  // more on success, -1 on failure.
  RValue test = CallFn("external_define0", {"animkit.dll", "Test", double(kTyReal)});
  ASSERT_GE(test.real, 0);
  EXPECT_EQ(CallFn("external_call0", {test}).real, 42);

  // The full form takes the library, the function, the calling convention, the result type, the
  // argument count (4 here) and then one type per argument: a real and three strings.
  RValue add2 = CallFn("external_define", {"ANIMKIT.DLL", "PBuffer_Add2", double(kCallCdecl), double(kTyReal),
                                          4.0, double(kTyReal), double(kTyString), double(kTyString),
                                          double(kTyString)});
  RValue add = CallFn("external_define7", {"animkit.dll", "PBuffer_Add", double(kTyReal)});
  RValue x = CallFn("external_define2", {"animkit.dll", "PBuffer_X", double(kTyReal), double(kTyReal),
                                         double(kTyReal)});
  RValue state = CallFn("external_define2", {"animkit.dll", "PBuffer_State", double(kTyReal), double(kTyReal),
                                             double(kTyString)});
  ASSERT_GE(add2.real, 0);
  ASSERT_GE(state.real, 0);
  EXPECT_EQ(CallFn("external_call4", {add2, 3.0, "walk", "punch", "up"}).real, 1);
  EXPECT_EQ(CallFn("external_call7", {add, 3.0, 12.5, 1.0, 1.0, 2.0, 0.0, 0.0}).real, 1);
  // The value read back for index 3 is the 12.5 passed to PBuffer_Add above.
  EXPECT_EQ(CallFn("external_call2", {x, 3.0, 0.0}).real, 12.5);
  RValue s = CallFn("external_call2", {state, 3.0, 0.0});
  EXPECT_TRUE(s.IsString());
  EXPECT_EQ(s.str, "walk");
  // Out of range, the library returns a null pointer: an empty string.
  s = CallFn("external_call", {state, 99.0, 0.0});
  EXPECT_TRUE(s.IsString());
  EXPECT_EQ(s.str, "");
  EXPECT_EQ(LastErrorMessage(), "");
}

TEST_F(ExternalCallTest, NamesDifferingInCaseShareOneLibraryAndOneFree) {
  RValue a = CallFn("external_define0", {"animkit.dll", "Test", double(kTyReal)});
  RValue b = CallFn("external_define0", {"AnimKit.DLL", "Test", double(kTyReal)});
  ASSERT_GE(a.real, 0);
  ASSERT_GE(b.real, 0);
  // Each definition gets its own handle, even when the library and function are the same.
  EXPECT_NE(a.real, b.real);
  // A single free, named in any case, releases the library for both definitions.
  CallFn("external_free", {"ANIMKIT.dll"});
  // With RTLD_NOLOAD, dlopen returns null only when the library is not loaded, so no reference to
  // it is left.
  EXPECT_EQ(dlopen(BinPath("animkit.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);  // released fully
  // A call through a handle whose library was freed yields 0 without setting an error.
  EXPECT_EQ(CallFn("external_call0", {a}).real, 0);
  EXPECT_EQ(CallFn("external_call0", {b}).real, 0);
  EXPECT_EQ(LastErrorMessage(), "");
  // Defining again loads it again.
  RValue c = CallFn("external_define0", {"animkit.dll", "Test", double(kTyReal)});
  EXPECT_EQ(CallFn("external_call0", {c}).real, 42);
  // A library whose export was missing is still held and freed.
  EXPECT_EQ(CallFn("external_define0", {"ludoratest.dll", "NoSuchExport", double(kTyReal)}).real, -1);
  void* probe = dlopen(kTestLib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(probe, nullptr);
  if (probe) dlclose(probe);  // the probe's own reference
  CallFn("external_free", {"LUDORATEST.DLL"});
  EXPECT_EQ(dlopen(kTestLib.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(ExternalCallTest, ArgumentShapesAndResults) {
  // 16 doubles through the internal operations (the built-ins reach 11).
  int types[16] = {};
  // The sixteen argument types are zero-initialised, and ExternalDefine returns the handle
  // directly.
  int sum16 = ExternalDefine("ludoratest.dll", "Sum16", kCallStdcall, kTyReal, types, 16);
  ASSERT_GE(sum16, 0);
  RValue args[16];
  double expected = 0;
  for (int i = 0; i < 16; ++i) {
    args[i] = RValue(i * 0.5 + 1);
    // Argument i is weighted by i+1. For i = 1 the argument is 1.5, adding 1.5 × 2 = 3.
    expected += (i * 0.5 + 1) * (i + 1);
  }
  RValue r;
  // The result is written into r rather than returned.
  ExternalCall(sum16, 16, args, r);
  EXPECT_EQ(r.real, expected);

  // After the library and function come the calling convention 0, the result type 0 and 11
  // arguments, each of type 0.
  RValue sum11 = CallFn("external_define", {"ludoratest.dll", "Sum11", 0.0, 0.0, 11.0, 0.0, 0.0, 0.0, 0.0,
                                            0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  ASSERT_GE(sum11.real, 0);
  // Eleven ones, each weighted by its position, sum to 1+2+…+11 = 66.
  EXPECT_EQ(CallFn("external_call", {sum11, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}).real, 66);

  RValue mixed = CallFn("external_define4", {"ludoratest.dll", "Mixed4", double(kTyReal), double(kTyString),
                                             double(kTyReal), double(kTyString), double(kTyReal)});
  // Both expected values read as one digit per argument: 3, len("abcd") = 4, 5, len("") = 0 gives
  // 3450; 1, 0, 0, len("xy") = 2 gives 1002.
  EXPECT_EQ(CallFn("external_call4", {mixed, 3.0, "abcd", 5.0, ""}).real, 3450);
  // A real given where a string is declared passes an empty string.
  EXPECT_EQ(CallFn("external_call4", {mixed, 1.0, 7.0, 0.0, "xy"}).real, 1002);

  RValue join = CallFn("external_define2", {"ludoratest.dll", "Join", double(kTyString), double(kTyString),
                                            double(kTyString)});
  RValue j = CallFn("external_call2", {join, "left", "right"});
  EXPECT_EQ(j.str, "left+right");
  RValue j2 = CallFn("external_call2", {join, "other", ""});
  EXPECT_EQ(j.str, "left+right");  // copied at once, not a view of the library's buffer
  EXPECT_EQ(j2.str, "other+");

  RValue null = CallFn("external_define0", {"ludoratest.dll", "NullText", double(kTyString)});
  RValue n = CallFn("external_call0", {null});
  EXPECT_TRUE(n.IsString());
  EXPECT_EQ(n.str, "");
  // Type arguments round: 0.6 is a string, 1.4 too, 2 is a real.
  RValue len = CallFn("external_define1", {"ludoratest.dll", "Len", 0.6, 2.0});
  EXPECT_EQ(CallFn("external_call1", {len, "12345"}).real, 5);
  EXPECT_EQ(LastErrorMessage(), "");
}

TEST_F(ExternalCallTest, DefinitionAndCallMistakes) {
  RValue r = CallFn("external_define", {"ludoratest.dll", "Len", 0.0, 0.0, 2.0, 0.0});
  // Three argument types follow a declared count of 2, so the define is refused with an error and
  // returns 0, not -1.
  EXPECT_EQ(LastErrorMessage(), "Wrong number of arguments to external_define()");
  EXPECT_EQ(r.real, 0);
  ClearLastError();
  CallFn("external_define", {"ludoratest.dll", "Len", 0.0, 0.0});
  EXPECT_EQ(LastErrorMessage(), "Wrong number of arguments to external_define()");
  ClearLastError();
  r = CallFn("external_define", {"ludoratest.dll", "Sum11", 0.0, 0.0, 5.0, 0.0, 0.0, 1.0, 0.0, 0.0});
  // Declaring 5 arguments with a string type among them is refused.
  EXPECT_EQ(LastErrorMessage(), "DLL functions with more than 4 arguments cannot have string arguments");
  EXPECT_EQ(r.real, 0);
  ClearLastError();
  EXPECT_EQ(CallFn("external_define0", {"ludoratest.dll", "Missing", 0.0}).real, -1);
  EXPECT_EQ(LastErrorMessage(), "Error defining an external function.");
  ClearLastError();
  EXPECT_EQ(CallFn("external_define0", {"nothing_here.dll", "Test", 0.0}).real, -1);
  EXPECT_EQ(LastErrorMessage(), "Error defining an external function.");
  ClearLastError();
  EXPECT_EQ(CallFn("external_define0", {"animkit.dll", "test", 0.0}).real, -1);  // exact case
  EXPECT_EQ(LastErrorMessage(), "Error defining an external function.");

  // Calls that match no definition are silent.
  ClearLastError();
  // Mixed4 is defined with three arguments, so a call through external_call2, which passes two,
  // matches nothing.
  RValue join = CallFn("external_define3", {"ludoratest.dll", "Mixed4", 0.0, 1.0, 0.0, 0.0});
  ASSERT_GE(join.real, 0);
  RValue three = CallFn("external_call2", {join, 1.0, "a"});
  EXPECT_TRUE(three.IsReal());
  EXPECT_EQ(three.real, 0);
  // An unknown handle, a negative handle and no arguments at all each yield 0 silently.
  EXPECT_EQ(CallFn("external_call", {999.0}).real, 0);
  EXPECT_EQ(CallFn("external_call", {-1.0}).real, 0);
  EXPECT_EQ(CallFn("external_call").real, 0);
  EXPECT_EQ(LastErrorMessage(), "");
}

TEST_F(ExternalCallTest, SecureModeRefusesEveryDllFunction) {
  RValue test = CallFn("external_define0", {"animkit.dll", "Test", 0.0});
  SecureMode = true;
  for (const char* fn : {"external_define", "external_define0", "external_define5", "external_call",
                         "external_call0", "external_free"}) {
    ClearLastError();
    // "external_" is nine characters, so fn[9] is 'c' only for the call functions, which are given
    // the handle; the define and free functions are given the library name.
    RValue r = CallFn(fn, {fn[9] == 'c' ? test : RValue("animkit.dll"), "Test", 0.0, 0.0, 0.0});
    EXPECT_EQ(LastErrorMessage(), "In secure mode you cannot use DLLs") << fn;
    EXPECT_TRUE(r.IsReal());
    EXPECT_EQ(r.real, 0) << fn;
  }
  SecureMode = false;
  // Had the refused external_free released the library, this call would not return 42.
  EXPECT_EQ(CallFn("external_call0", {test}).real, 42);  // the refused free did nothing
}

TEST_F(ExternalCallTest, SearchOrderAndPaths) {
  // The program directory comes before the working directory: an animkit.so
  // planted here is not the one loaded.
  std::filesystem::copy_file(kTestLib, "animkit.so");
  // This define must find the program directory's animkit.so before the copy planted in the
  // working directory.
  EXPECT_GE(CallFn("external_define0", {"animkit.dll", "Test", 0.0}).real, 0);
  // Found in the working directory, ignoring case.
  std::filesystem::copy_file(kTestLib, "MyLib.so");
  // "mylib.DLL" finds MyLib.so, although the case differs.
  RValue len = CallFn("external_define1", {"mylib.DLL", "Len", 1.0, 0.0});
  EXPECT_EQ(CallFn("external_call1", {len, "abc"}).real, 3);
  // Then in the run's temporary directory.
  std::filesystem::create_directory("tmp");
  std::filesystem::copy_file(kTestLib, "tmp/libtemplib.so");
  // The run's temporary directory is searched after the working directory. "TempLib.dll" finds
  // libtemplib.so there, which shows a "lib" prefix is tried too.
  RunTempDirectory = dir_ + "/tmp";
  EXPECT_GE(CallFn("external_define1", {"TempLib.dll", "Len", 1.0, 0.0}).real, 0);
  // A name with a path is used as given.
  std::filesystem::create_directory("Sub");
  std::filesystem::copy_file(BinPath("animkit.so"), "Sub/Kit.so");
  // The backslash is taken as a separator and case is ignored, so "sub\\kit.dll" reaches
  // Sub/Kit.so.
  RValue kit = CallFn("external_define0", {"sub\\kit.dll", "Test", 0.0});
  EXPECT_EQ(CallFn("external_call0", {kit}).real, 42);
  // tmp holds only libtemplib.so, and a name that has a path is not searched for anywhere else, so
  // the define fails.
  EXPECT_EQ(CallFn("external_define0", {"tmp\\MyLib.dll", "Len", 0.0}).real, -1);
  EXPECT_GE(CallFn("external_define0", {"animkit", "Test", 0.0}).real, 0);  // ".dll" understood
  std::vector<std::string> c = LibraryCandidatePaths("x.dll");
  // A name found in no search location yields no candidate paths.
  EXPECT_TRUE(c.empty());
}

}  // namespace

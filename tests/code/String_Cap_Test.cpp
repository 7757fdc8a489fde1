// The one string cap (256 MB) holds for every function that builds or reads
// a string: the function reports "String too long." and nothing larger is
// made, however a game tries.
#include <gtest/gtest.h>

#include "code/Code_Error.h"
#include "code/Code_Operator.h"
#include "datastruct/DS_Structures.h"
#include "support/BuiltinCall.h"

namespace {

// About 100 MB of text, made once.
const RValue& BigText() {
  static const RValue big = CallFn("string_repeat", {RValue("0123456789"), RValue(10.0 * 1024 * 1024)});
  return big;
}

TEST(StringCap, InsertingAStringIntoItselfStopsAtTheCap) {
  ClearLastError();
  RValue s = BigText();
  ASSERT_EQ(s.str.size(), 100u * 1024 * 1024);
  s = CallFn("string_insert", {s, s, RValue(1.0)});  // 200 MB: still allowed
  ASSERT_EQ(LastErrorMessage(), "");
  EXPECT_EQ(s.str.size(), 200u * 1024 * 1024);
  const RValue doubled = CallFn("string_insert", {s, s, RValue(1.0)});  // 400 MB: refused
  EXPECT_EQ(LastErrorMessage(), kStringTooLong);
  EXPECT_EQ(doubled.str.size(), s.str.size());
}

TEST(StringCap, WritingAListOrMapPastTheCapIsRefused) {
  for (const char* kind : {"list", "map"}) {
    ClearLastError();
    const std::string create = std::string("ds_") + kind + "_create";
    const std::string write = std::string("ds_") + kind + "_write";
    const RValue id = CallFn(create.c_str());
    // Two entries of 100 MB are 400 MB of hexadecimal text.
    if (std::string(kind) == "list") {
      CallFn("ds_list_add", {id, BigText()});
      CallFn("ds_list_add", {id, BigText()});
    } else {
      CallFn("ds_map_add", {id, RValue("a"), BigText()});
      CallFn("ds_map_add", {id, RValue("b"), BigText()});
    }
    const RValue text = CallFn(write.c_str(), {id});
    EXPECT_EQ(LastErrorMessage(), kStringTooLong) << kind;
    EXPECT_EQ(text.str.size(), 0u) << kind;
    const std::string destroy = std::string("ds_") + kind + "_destroy";
    CallFn(destroy.c_str(), {id});
  }
}

TEST(StringCap, ExecutingAnEndlessFileStopsAtTheCap) {
  ClearLastError();
  CallFn("execute_file", {RValue("/dev/zero")});
  EXPECT_EQ(LastErrorMessage(), kStringTooLong);
}

}  // namespace

/*
 * Tests the registry functions, which keep values in a database file placed through the
 * environment variable the fixture sets. The plain functions act on a per-game key derived from
 * GameId under the current user. The _ext functions take a key path under the root chosen by
 * registry_set_root. RegistryClose drops the open database so the next call reopens it as a new
 * run would, which proves values reach the file.
 */
#include "System_Fixture.h"
#include "system/System_Run.h"

#include <filesystem>

namespace {

TEST_F(SystemTest, GameRegistryValuesPersistAcrossOpens) {
  // GameId is global, and each value selects its own key.
  GameId = 4711;
  // The text, punctuation included, is stored and read back unchanged.
  CallFn("registry_write_string", {"Name", "Ann; DROP TABLE reg_value; --"});
  CallFn("registry_write_real", {"Best", 1234.5});
  RegistryClose();  // as a second run would
  EXPECT_EQ(CallFn("registry_read_string", {"NAME"}).str, "Ann; DROP TABLE reg_value; --");
  EXPECT_EQ(CallFn("registry_read_real", {"best"}).real, 1234.5);
  EXPECT_EQ(CallFn("registry_exists", {"Best"}).real, 1);
  EXPECT_EQ(CallFn("registry_exists", {"Other"}).real, 0);
  // Values of the other type read as empty.
  EXPECT_EQ(CallFn("registry_read_string", {"Best"}).str, "");
  EXPECT_EQ(CallFn("registry_read_real", {"Name"}).real, 0);
  double r = 0;
  // The direct lookup uses other letter case and no leading backslash and still finds the value,
  // so paths and names compare ignoring case.
  EXPECT_TRUE(RegistryReadReal(kRegCurrentUser, "software\\ludora\\4711", "BEST", r));
  // Another game id is another key.
  GameId = 1;
  EXPECT_EQ(CallFn("registry_read_string", {"Name"}).str, "");
  EXPECT_EQ(CallFn("registry_exists", {"Name"}).real, 0);
  EXPECT_TRUE(RegistryKeyExists(kRegCurrentUser, "\\Software\\Ludora\\1"));  // created by exists
  // Reset so later tests start with the default game id.
  GameId = 0;
}

TEST_F(SystemTest, RegistryExtFunctionsAndRoots) {
  CallFn("registry_write_string_ext", {"\\Software\\Test", "v", "user"});
  // Root 1 selects a root other than the current user, so the two writes of v land in different
  // keys.
  CallFn("registry_set_root", {1.0});
  CallFn("registry_write_string_ext", {"\\Software\\Test", "v", "machine"});
  CallFn("registry_write_real_ext", {"\\Software\\Test", "r", -2.5});
  EXPECT_EQ(CallFn("registry_read_string_ext", {"software\\test", "V"}).str, "machine");
  // A trailing backslash on the path makes no difference.
  EXPECT_EQ(CallFn("registry_read_real_ext", {"\\Software\\Test\\", "r"}).real, -2.5);
  CallFn("registry_set_root", {7.0});  // any other value is the current user
  EXPECT_EQ(CallFn("registry_read_string_ext", {"\\Software\\Test", "v"}).str, "user");
  // r was written only under root 1, so under the current user it reads as 0.
  EXPECT_EQ(CallFn("registry_read_real_ext", {"\\Software\\Test", "r"}).real, 0);
  EXPECT_EQ(CallFn("registry_exists_ext", {"\\Software\\New", "x"}).real, 0);
  // registry_exists_ext creates the missing key, though the value stays absent.
  EXPECT_TRUE(RegistryKeyExists(kRegCurrentUser, "Software\\New"));
  // Standard keys of the system are simply absent.
  CallFn("registry_set_root", {1.0});
  EXPECT_EQ(CallFn("registry_read_string_ext", {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"}).str,
            "");
  EXPECT_EQ(LastErrorMessage(), "");
  RegistryClose();
  // The root is still 1 after RegistryClose, because the read finds -2.5, which exists only there.
  EXPECT_EQ(CallFn("registry_read_real_ext", {"\\Software\\Test", "r"}).real, -2.5);
}

TEST_F(SystemTest, RegistryTakesItsDatabaseFromTheEnvironment) {
  // The database sits in .data under the directory the fixture put in the environment.
  EXPECT_EQ(RegistryDatabasePath(), dir_ + "/.data/registry.db");
  EXPECT_EQ(CallFn("registry_read_real", {"x"}).real, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/.data/registry.db"));  // reading makes nothing
  CallFn("registry_write_real", {"x", 1.0});
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/.data/registry.db"));
}

}  // namespace

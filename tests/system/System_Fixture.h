// Each test runs in a fresh working directory with its own registry
// database and freshly registered file functions.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/BuiltinCall.h"
#include "support/RunProcess.h"
#include "system/Function_File.h"
#include "system/File_Tables.h"
#include "system/System_Registry.h"
#include "system/System_Secure.h"

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    oldDir_ = getcwd(buf, sizeof buf) ? buf : ".";
    dir_ = MakeTempDir("system");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    setenv("LUDORA_DATA_HOME", (dir_ + "/.data").c_str(), 1);
    RegistryClose();
    RegisterFileFunctions();
    SecureMode = false;
    ClearLastError();
  }
  void TearDown() override {
    ResetFileTables();
    RegistryClose();
    SecureMode = false;
    (void)chdir(oldDir_.c_str());
  }
  std::string dir_, oldDir_;
};

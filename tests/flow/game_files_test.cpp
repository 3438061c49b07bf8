// The file the Windows game main looks at before a game: the presence of
// "password.txt".
#include "flow/win/game_files.h"

#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class GameFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_FALSE(dir_.path().empty());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  temp_folder dir_;
  std::filesystem::path old_;
};

TEST_F(GameFiles, OnlyThePresenceOfPasswordTxtKeepsTheProgress) {
  EXPECT_FALSE(flow::progress_kept());
  std::ofstream("PASSWORD.TXT");   // an empty file, under its 8.3 name in capitals
  EXPECT_TRUE(flow::progress_kept());
}

}  // namespace

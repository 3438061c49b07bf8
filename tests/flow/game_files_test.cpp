// The files the Windows game main looks at before a game: the presence of
// "password.txt" and the password texts of the archive's "password.ini".
#include "flow/win/game_files.h"

#include "data/archive.h"
#include "fixtures/arc_writer.h"
#include "fixtures/lzar_writer.h"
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

  // The texts after loading from an archive of these members.
  std::vector<std::string> texts_from(const std::vector<fixtures::arc_member>& members) {
    EXPECT_TRUE(fixtures::write_file(dir_ / "vmdemo.dta", fixtures::arc_build(members)));
    data::data_archive archive;
    EXPECT_TRUE(data::arc_open(archive, (dir_ / "vmdemo.dta").c_str()));
    common::password_table t = common::builtin_password_table(common::password_edition::windows);
    flow::load_password_texts(t);
    data::arc_close(archive);
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) out.emplace_back(t.records[i].text);
    return out;
  }

  temp_folder dir_;
  std::filesystem::path old_;
};

TEST_F(GameFiles, OnlyThePresenceOfPasswordTxtKeepsTheProgress) {
  EXPECT_FALSE(flow::progress_kept());
  std::ofstream("PASSWORD.TXT");   // an empty file, under its 8.3 name in capitals
  EXPECT_TRUE(flow::progress_kept());
}

TEST_F(GameFiles, PasswordTextsComeOnlyFromAPackedMember) {
  const std::string ini = "CASTLE1\r\nGHOSTLY\r\nTOWER";
  const fixtures::bytes plain(ini.begin(), ini.end());
  struct member_case {
    const char* what;
    std::vector<fixtures::arc_member> members;
    std::vector<std::string> texts;
  } cases[] = {
      {"packed", {{"password.ini", fixtures::lzar_pack(plain)}}, {"CASTLE1", "GHOSTLY", "TOWER"}},
      {"not packed", {{"password.ini", plain}}, {"", "", ""}},
      {"missing", {{"other.ini", fixtures::lzar_pack(plain)}}, {"", "", ""}},
      {"packed and empty", {{"password.ini", fixtures::lzar_pack({})}}, {"", "", ""}},
  };
  for (const member_case& c : cases) EXPECT_EQ(texts_from(c.members), c.texts) << c.what;
}

}  // namespace

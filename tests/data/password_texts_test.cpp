// The password texts the Windows programs load from the archive's
// "password.ini", read from archives written with the fixtures.
#include "data/password_texts.h"

#include "archive_fixture.h"
#include "fixtures/lzar_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixtures::bytes;

bytes text_bytes(const std::string& s) { return bytes(s.begin(), s.end()); }

// "PW000", "PW001", ...
std::string numbered(int i) {
  char t[8];
  std::snprintf(t, sizeof t, "PW%03d", i);
  return t;
}

// 125 lines, with what a hand-edited file holds: a line of 10 characters,
// runs of blank lines, CR LF and LF mixed, no break after the last line.
std::string edited_file() {
  std::string s;
  for (int i = 0; i < common::password_count; ++i) {
    s += i == 3 ? "TENLETTERS" : numbered(i);
    if (i + 1 < common::password_count) s += i % 7 == 0 ? "\r\n\r\n\n" : i % 2 ? "\n" : "\r\n";
  }
  return s;
}

std::vector<std::string> edited_texts() {
  std::vector<std::string> out;
  for (int i = 0; i < common::password_count; ++i) out.push_back(i == 3 ? "TENLETTE" : numbered(i));
  return out;
}

// Lines of 20 characters: 22 bytes each with CR LF, so only 93 whole
// lines and 2 characters of the next lie within what is read.
std::string long_lines_file() {
  std::string s;
  for (int i = 0; i < common::password_count; ++i) s += numbered(i) + std::string(15, 'x') + "\r\n";
  return s;
}

std::vector<std::string> long_lines_texts() {
  std::vector<std::string> out;
  for (int i = 0; i < 93; ++i) out.push_back(numbered(i) + "xxx");
  out.push_back("PW");
  return out;
}

// The texts expected: `given` first, the rest of the 125 empty.
std::vector<std::string> expect(std::vector<std::string> given) {
  given.resize(common::password_count);
  return given;
}

class PasswordTexts : public ArchiveTest {
 protected:
  std::vector<std::string> texts_from(const std::vector<fixtures::arc_member>& members) {
    data::data_archive archive;
    EXPECT_TRUE(data::arc_open(archive, write_raw("vmdata.dta", fixtures::arc_build(members)).c_str()));
    common::password_table t = common::builtin_password_table(common::password_edition::windows);
    data::load_password_texts(t);
    data::arc_close(archive);
    EXPECT_EQ(t.records[common::password_count].text[0], '\0') << "the end record keeps no text";
    std::vector<std::string> out;
    for (int i = 0; i < common::password_count; ++i) out.emplace_back(t.records[i].text);
    return out;
  }
};

TEST_F(PasswordTexts, ComeFromThePackedMembersLinesUpToWhatIsRead) {
  const std::string three = "CASTLE1\r\nGHOSTLY\r\nTOWER";
  const std::string with_nul = std::string("AB\0CD\r\nNEXT\r\n", 13);
  struct member_case {
    const char* what;
    std::vector<fixtures::arc_member> members;
    std::vector<std::string> texts;
  } cases[] = {
      {"125 lines as an editor leaves them", {{"password.ini", fixtures::lzar_pack(text_bytes(edited_file()))}},
       edited_texts()},
      {"fewer lines than records", {{"password.ini", fixtures::lzar_pack(text_bytes(three))}},
       expect({"CASTLE1", "GHOSTLY", "TOWER"})},
      {"more than is read", {{"password.ini", fixtures::lzar_pack(text_bytes(long_lines_file()))}},
       expect(long_lines_texts())},
      {"a NUL within a line ends only its text",
       {{"password.ini", fixtures::lzar_pack(text_bytes(with_nul))}}, expect({"AB", "NEXT"})},
      {"not packed", {{"password.ini", text_bytes(three)}}, expect({})},
      {"missing", {{"other.ini", fixtures::lzar_pack(text_bytes(three))}}, expect({})},
      {"packed and empty", {{"password.ini", fixtures::lzar_pack({})}}, expect({})},
  };
  for (const member_case& c : cases) EXPECT_EQ(texts_from(c.members), c.texts) << c.what;
}

}  // namespace

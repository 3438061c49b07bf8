#include "data/lang.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "fixtures/lang_writer.h"
#include "fixtures/lzar_writer.h"

namespace {

using fixtures::bytes;

class LangTest : public ArchiveTest {
 protected:
  // Loads a language file of these bytes; false when it cannot be read.
  bool load(const bytes& content, size_t entries = common::lang_texts_windows) {
    const std::string path = dir / "lang_w.lzt";
    EXPECT_TRUE(fixtures::write_file(path, content));
    return data::load_lang(table, path.c_str(), entries);
  }
  static bytes raw(const std::string& s) { return bytes(s.begin(), s.end()); }

  common::text_table table;
};

// Packed or plain, the loader splits exactly the file's text: the texts at
// its ends show a length that is one off.
TEST_F(LangTest, PackedAndPlainFilesSplitAsTheirText) {
  const std::string files[] = {"A|\r\nB|\r\n", "one\r\ntwo|\r\nnext|\r\n", "A|\r\n|\r\nC|\r\n",
                               "A|\r\ntail", "A|", ""};
  for (const std::string& file : files) {
    common::text_table expected;
    std::unique_ptr<char[]> text(new char[file.size() + 1]);
    file.copy(text.get(), file.size());
    common::lang_split(expected, std::move(text), file.size(), common::lang_texts_windows);
    for (bool packed : {true, false}) {
      ASSERT_TRUE(load(packed ? fixtures::lzar_pack(raw(file)) : raw(file))) << file;
      for (size_t i = 0; i < common::lang_texts_windows; ++i)
        ASSERT_STREQ(table.text[i], expected.text[i]) << file << " text " << i << (packed ? " packed" : " plain");
    }
  }
}

TEST_F(LangTest, StopsAtItsTableSize) {
  std::vector<std::string> texts;
  for (int i = 0; i < 140; ++i) texts.push_back("t" + std::to_string(i));
  ASSERT_TRUE(load(fixtures::lang_file(texts)));
  EXPECT_STREQ(table.text[127], "t127");
  // The DOS tables hold 100.
  ASSERT_TRUE(load(fixtures::lang_file(texts), common::lang_texts_dos));
  EXPECT_STREQ(table.text[99], "t99");
  EXPECT_STREQ(table.text[100], "");
}

TEST_F(LangTest, EmptyPackedFileGivesNoTexts) {
  ASSERT_TRUE(load(fixtures::lzar_with_header(0, {})));
  EXPECT_STREQ(table.text[0], "");
  // A damaged packed file reads as no texts, never past the buffer.
  ASSERT_TRUE(load(fixtures::lzar_with_header(5000, {0xFF, 0x00})));
  EXPECT_STREQ(table.text[1], "");
}

TEST_F(LangTest, MissingFileIsReported) {
  EXPECT_FALSE(data::load_lang(table, (dir / "nowhere.lzt").c_str()));
}

TEST_F(LangTest, ReadsAMemberOfAnOpenArchive) {
  std::vector<fixtures::arc_member> members;
  members.emplace_back("lang_w.lzt", fixtures::lang_file({"Hello", "World"}));
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_raw("l.dta", fixtures::arc_build(members)).c_str()));
  ASSERT_TRUE(data::load_lang(table, "LANG_W.LZT"));
  EXPECT_STREQ(table.text[1], "World");
  common::free_lang(table);
  EXPECT_STREQ(table.text[1], "");
}

}  // namespace

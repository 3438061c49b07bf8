#include "data/lang.h"

#include <gtest/gtest.h>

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
  bool load(const bytes& content, size_t entries = data::lang_texts_windows) {
    const std::string path = dir / "lang_w.lzt";
    EXPECT_TRUE(fixtures::write_file(path, content));
    return data::load_lang(table, path.c_str(), entries);
  }
  static bytes raw(const std::string& s) { return bytes(s.begin(), s.end()); }

  data::text_table table;
};

TEST_F(LangTest, SplitsTextsAtTheirMarks) {
  struct {
    const char* what;
    std::string file;
    std::vector<std::string> texts;
  } cases[] = {
      {"two texts", "A|\r\nB|\r\n", {"A", "B", ""}},
      {"line break inside a text", "one\r\ntwo|\r\nnext|\r\n", {"one\r\ntwo", "next", ""}},
      {"empty text", "A|\r\n|\r\nC|\r\n", {"A", "", "C", ""}},
      {"last text without its mark", "A|\r\ntail", {"A", "tail", ""}},
      {"mark at the very end", "A|", {"A", ""}},
      {"empty file", "", {"", ""}},
  };
  for (const auto& c : cases) {
    for (bool packed : {true, false}) {
      const bytes content = packed ? fixtures::lzar_pack(raw(c.file)) : raw(c.file);
      ASSERT_TRUE(load(content)) << c.what;
      for (size_t i = 0; i < c.texts.size(); ++i) {
        ASSERT_NE(table.text[i], nullptr) << c.what;
        EXPECT_EQ(table.text[i], c.texts[i]) << c.what << " text " << i << (packed ? " packed" : " plain");
      }
    }
  }
}

TEST_F(LangTest, StopsAtItsTableSize) {
  std::vector<std::string> texts;
  for (int i = 0; i < 140; ++i) texts.push_back("t" + std::to_string(i));
  ASSERT_TRUE(load(fixtures::lang_file(texts)));
  EXPECT_STREQ(table.text[127], "t127");
  // The DOS tables hold 100.
  ASSERT_TRUE(load(fixtures::lang_file(texts), data::lang_texts_dos));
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
  EXPECT_EQ(data::lang_missing_message(data::lang_file_windows),
            "Fatal error: can't find file 'lang_w.lzt'");
  EXPECT_EQ(data::lang_missing_message(data::lang_file_setup),
            "Fatal error: can't find file 'stp_lang.lzt'");
}

TEST_F(LangTest, ReadsAMemberOfAnOpenArchive) {
  std::vector<fixtures::arc_member> members;
  members.emplace_back("lang_w.lzt", fixtures::lang_file({"Hello", "World"}));
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_raw("l.dta", fixtures::arc_build(members)).c_str()));
  ASSERT_TRUE(data::load_lang(table, "LANG_W.LZT"));
  EXPECT_STREQ(table.text[1], "World");
  data::free_lang(table);
  EXPECT_STREQ(table.text[1], "");
}

}  // namespace

/*
 * Feeds language file text to the splitter and checks the table of C strings it fills. A text ends
 * at a '|' mark, and the line break after the mark belongs to neither neighbour. The table takes
 * over the character buffer, and entries without a text are expected to be empty strings, not
 * null.
 */
#include "common/text_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/lang_writer.h"

namespace {

// Splits `text` as a language file's decoded bytes.
void split(common::text_table& table, const std::string& text, size_t entries = common::lang_texts_windows) {
  // The extra byte is left uninitialised and is not counted in the size passed on.
  std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
  std::memcpy(buffer.get(), text.data(), text.size());
  common::lang_split(table, std::move(buffer), text.size(), entries);
}

TEST(TextTable, SplitsTextsAtTheirMarks) {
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
    common::text_table table;
    split(table, c.file);
    // The last expected text of each case is empty: it checks the entry just after the file's
    // final text.
    for (size_t i = 0; i < c.texts.size(); ++i) {
      ASSERT_NE(table.text[i], nullptr) << c.what;
      EXPECT_EQ(table.text[i], c.texts[i]) << c.what << " text " << i;
    }
  }
}

TEST(TextTable, StopsAtItsTableSize) {
  std::vector<std::string> texts;
  for (int i = 0; i < 140; ++i) texts.push_back("t" + std::to_string(i));
  common::text_table table;
  split(table, fixtures::lang_text(texts));
  EXPECT_STREQ(table.text[127], "t127");
  // The DOS tables hold 100.
  split(table, fixtures::lang_text(texts), common::lang_texts_dos);
  EXPECT_STREQ(table.text[99], "t99");
  // The first split left "t100" here, so splitting again with a smaller limit must also clear the
  // entries beyond it.
  EXPECT_STREQ(table.text[100], "");
}

TEST(TextTable, FreeingLeavesOnlyEmptyTexts) {
  common::text_table table;
  split(table, "Hello|\r\nWorld|\r\n");
  common::free_lang(table);
  EXPECT_EQ(table.buffer, nullptr);
  // Entries must not keep pointing into the freed buffer.
  EXPECT_STREQ(table.text[0], "");
  EXPECT_STREQ(table.text[1], "");
}

TEST(TextTable, MissingFileMessageNamesTheFile) {
  EXPECT_EQ(common::lang_missing_message(common::lang_file_windows), "Fatal error: can't find file 'lang_w.lzt'");
  EXPECT_EQ(common::lang_missing_message(common::lang_file_dos), "Fatal error: can't find file 'lang.lzt'");
  EXPECT_EQ(common::lang_missing_message(common::lang_file_setup), "Fatal error: can't find file 'stp_lang.lzt'");
}

}  // namespace

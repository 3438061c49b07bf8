// The password texts from the lines of "password.ini".
#include "common/password_ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::password_edition;

std::vector<std::string> texts_of(const common::password_table& t) {
  std::vector<std::string> out;
  // The end record lies just behind the counted ones and is left out.
  for (int i = 0; i < common::password_table_size(t); ++i) out.emplace_back(t.records[i].text);
  return out;
}

// "PW000", "PW001", ... one for each record.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    char t[8];
    std::snprintf(t, sizeof t, "PW%03d", i);
    out.emplace_back(t);
  }
  return out;
}

// The line end follows the last line too; a test that wants none there cuts it off.
std::string joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string out;
  for (const std::string& l : lines) out += l + end;
  return out;
}

std::vector<std::string> filled(const std::string& data, password_edition edition = password_edition::windows) {
  common::password_table t = common::builtin_password_table(edition);
  common::fill_password_texts(t, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  // The record at index size is the end record, and surplus lines must not spill into it.
  EXPECT_EQ(t.records[common::password_table_size(t)].text[0], '\0') << "the end record keeps no text";
  return texts_of(t);
}

// The texts expected: `given` first, the rest of the 125 empty.
std::vector<std::string> expect(std::vector<std::string> given, size_t total = 125) {
  // The added texts are empty because the built-in table starts without texts, as the case of no
  // data below shows.
  given.resize(total);
  return given;
}

// A run of CR and LF in any mix counts as one break, so empty lines between texts use up no
// record. At the very start it is different: the first record gets an empty text and FIRST goes to
// the second. A text is cut after 8 characters, so ABCDEFGHIJKLM gives ABCDEFGH, and the rest is
// dropped instead of moving on to the next record.
TEST(PasswordIni, LinesFillTheRecordsInOrder) {
  const std::vector<std::string> all = numbered(125);
  struct ini_case {
    const char* what;
    std::string data;
    std::vector<std::string> texts;
  } cases[] = {
      {"CR LF after every line", joined(all, "\r\n"), all},
      {"LF only", joined(all, "\n"), all},
      {"no final line break", joined(all, "\r\n").substr(0, joined(all, "\r\n").size() - 2), all},
      {"more lines than records", joined(numbered(140), "\r\n"), all},
      {"a line over 8 characters", "ABCDEFGHIJKLM\r\nSECOND\r\n", expect({"ABCDEFGH", "SECOND"})},
      {"exactly 8", "12345678\n", expect({"12345678"})},
      {"runs of empty lines", "ONE\r\n\r\n\r\n\nTWO\n\n\rTHREE", expect({"ONE", "TWO", "THREE"})},
      {"mixed CR LF, LF and CR", "A\r\nB\nC\rD\n\rE", expect({"A", "B", "C", "D", "E"})},
      {"an empty first line", "\r\nFIRST\r\nSECOND", expect({"", "FIRST", "SECOND"})},
      {"only line breaks", "\r\n\r\n\n", expect({})},
      {"nothing", "", expect({})},
  };
  for (const ini_case& c : cases) EXPECT_EQ(filled(c.data), c.texts) << c.what;
}

// With 125 lines for 75 records, the last 50 are ignored.
TEST(PasswordIni, TheDosTableStopsAtItsOwnEnd) {
  EXPECT_EQ(filled(joined(numbered(125), "\r\n"), password_edition::dos), numbered(75));
}

TEST(PasswordIni, RecordsWithoutALineKeepTheirText) {
  common::password_table t = common::builtin_password_table(password_edition::windows);
  // The second record gets a text by hand, since an empty one could not show whether it was kept.
  // The data is one line without a break, so it reaches the first record only.
  std::snprintf(t.records[1].text, sizeof t.records[1].text, "KEPT");
  const std::string data = "NEW";
  common::fill_password_texts(t, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  EXPECT_STREQ(t.records[0].text, "NEW");
  EXPECT_STREQ(t.records[1].text, "KEPT");
}

}  // namespace

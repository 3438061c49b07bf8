// The language texts, the setup program's texts, the passwords and
// "setup.cfg" of the sample set, read as the programs read them.
#include "sample_folder.h"

#include "common/fame_table.h"
#include "common/format.h"
#include "data/lang.h"
#include "data/lzar_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using common::format_arg;

std::string path(const char* name) { return sample_test::set_folder() + "/" + name; }

// The texts of a language file, as many as it holds.
std::vector<std::string> texts_of(const char* name) {
  // The size is asked for first so that the buffer fits the unpacked data. EXPECT_GT records a
  // failure but goes on, so a negative size is raised to 0; cast to size_t it would ask for a huge
  // string.
  const int32_t size = data::lzar_size(path(name).c_str());
  EXPECT_GT(size, 0) << name << " is packed";
  std::string buffer(static_cast<size_t>(std::max(size, 0)), '\0');
  EXPECT_EQ(data::lzar_load(path(name).c_str(), buffer.data(), static_cast<uint32_t>(buffer.size())), size);
  std::vector<std::string> out;
  size_t at = 0;
  // Each text ends with a bar and a line break, three characters in all. In "ab|\r\ncd|\r\n" the
  // bars stand at 2 and 7, so the next starts are 5 and 10, and 10 is the buffer's size.
  for (size_t bar; (bar = buffer.find('|', at)) != std::string::npos; at = bar + 3) {
    out.push_back(buffer.substr(at, bar - at));
    // A file that ends right after a bar gives a shorter string here and fails the check; substr
    // does not throw, as bar + 1 is at most the size.
    EXPECT_EQ(buffer.substr(bar + 1, 2), "\r\n");
  }
  // Characters after the last bar are in no text; they leave at short of the end and fail here.
  EXPECT_EQ(at, buffer.size()) << "nothing after the last text";
  return out;
}

// Counts line breaks plus one, so an empty text has one line and a break at the very end adds
// another.
size_t lines_of(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }

// Texts used as formats: their arguments. Every other text holds no '%'.
struct format_case {
  // Position in the list that texts_of returns, counted from 0.
  int index;
  // One argument for each '%' in the text, in the order of its conversions.
  std::vector<format_arg> args;
};

// Formats each text with its listed arguments, or with none when no case names its index. A new
// text with a conversion therefore fails until a case is added for it.
void check_formats(const std::vector<std::string>& texts, const std::vector<format_case>& formats) {
  for (size_t i = 0; i < texts.size(); ++i) {
    std::vector<format_arg> args;
    for (const format_case& f : formats)
      if (f.index == int(i)) args = f.args;
    const std::string& t = texts[i];
    const common::format_result r = common::format_checked(t, args);
    EXPECT_EQ(r.literal, 0) << "text " << i << ": " << t;
    // Counts signs, not conversions: a doubled "%%" would count as two and need two arguments to
    // pass.
    EXPECT_EQ(static_cast<size_t>(std::count(t.begin(), t.end(), '%')), args.size()) << "text " << i << ": " << t;
  }
}

TEST(SampleTexts, TheGamesShareOneListOfLanguageTexts) {
  const std::vector<std::string> windows = texts_of("lang_w.lzt"), dos = texts_of("lang.lzt");
  // Both sizes are asserted before the comparison, because std::equal reads as many texts from
  // windows as dos holds. The shorter list has to equal the first 100 texts of the longer one.
  ASSERT_EQ(windows.size(), 110u);
  ASSERT_EQ(dos.size(), 100u);
  EXPECT_TRUE(std::equal(dos.begin(), dos.end(), windows.begin()));
  // What the menus and screens show: words in the fonts' characters.
  for (size_t i = 0; i < windows.size(); ++i) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // 0x7E.
    for (char ch : windows[i])
      EXPECT_TRUE((ch >= 0x20 && ch < 0x7F) || ch == '\n' || ch == '\r') << "text " << i;
    // The two flags must differ from each other's negation: text 55 and texts 100 to 102 have to
    // be empty, all others filled.
    const bool unused = i == 55 || (i >= 100 && i <= 102);
    EXPECT_NE(windows[i].empty(), !unused) << "text " << i;
  }
  check_formats(windows, {{43, {"third"}}, {84, {"Gombalo"}}, {85, {"Gombalo"}}, {88, {5500}}, {90, {""}},
                          {97, {"The Castle"}}});
  // The table loads the way the game loads it.
  common::text_table table;
  ASSERT_TRUE(data::load_lang(table, path("lang_w.lzt").c_str()));
  EXPECT_STREQ(table.text[1], "Password");
  // Index 108 lies past the 100 texts of the shorter list, so this also shows that the later texts
  // reach the table.
  EXPECT_STREQ(table.text[108], "Ok");
}

TEST(SampleTexts, TheSetupTextsHoldItsMenusLineByLine) {
  const std::vector<std::string> t = texts_of("stp_lang.lzt");
  ASSERT_EQ(t.size(), 100u);
  // Text 16 takes eight arguments; its seven numbers are the ones the setup.cfg test below finds
  // in the sound block, in the same order.
  check_formats(t, {{0, {"vmsetup.dta"}}, {1, {"setup.cfg"}}, {2, {"setup.cfg"}},
                    {16, {"Sound Blaster", 0x220, 5, 1, 22000, 4, 255, 255}}});
  // Menus: item and help texts of equal lines; the lists by their tables.
  const std::vector<std::pair<int, size_t>> lists = {{5, 6}, {8, 3}, {9, 3}, {11, 6}, {12, 6}, {13, 8}, {14, 8},
                                                     {19, 6}, {21, 4}, {23, 7}, {25, 5}, {27, 5}, {35, 2},
                                                     {36, 2}, {41, 2}};
  // A pair holds a text index and its line count: {5, 6} asks for five line breaks in text 5.
  for (const auto& [index, lines] : lists) EXPECT_EQ(lines_of(t[static_cast<size_t>(index)]), lines) << "text " << index;
  for (const std::string& text : t) EXPECT_FALSE(text.empty());
}

TEST(SampleTexts, PasswordsAreOneALineUniqueAndTypable) {
  sample_test::open_archives demo({"vmdemo.dta"});
  ASSERT_TRUE(demo.all_open());
  // read_member gives the bytes as stored, so the packing tag is still in front; lzar_load below
  // unpacks the same member.
  const fixtures::bytes packed = sample_test::read_member("password.ini");
  ASSERT_GE(packed.size(), 8u);
  EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "LZAR");
  // Ample for the list: 125 passwords of at most 8 characters, each with a two-byte line break,
  // come to 1250 bytes.
  char buffer[2048];
  const int32_t n = data::lzar_load("password.ini", buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  const std::string text(buffer, static_cast<size_t>(n));
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    // Must stop the test: npos + 2 wraps round to 1, and the loop would start over without end.
    // The last line needs its break too.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 125u);
  // A set drops duplicates, so the size stays 125 only if no password occurs twice.
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 125u);
  for (const std::string& p : lines) {
    ASSERT_FALSE(p.empty());
    EXPECT_LE(p.size(), 8u) << p;
    EXPECT_TRUE((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= '0' && p[0] <= '9')) << p;
    // The cast matters because isalnum is undefined for negative values other than EOF.
    for (char ch : p) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << p;
  }
  // Compares the packed bytes, not the texts, so both archives must hold the identical member.
  sample_test::open_archives dos({"vmdata.dta"});
  EXPECT_EQ(sample_test::read_member("password.ini"), packed) << "both games read the same passwords";
}

TEST(SampleTexts, OnlyThePasswordsArePacked) {
  sample_test::open_archives open({"vmdemo.dta", "vmintro.dta", "vmmap.dta", "vmsetup.dta"});
  ASSERT_TRUE(open.all_open());
  for (const char* member : {"men.spr", "zone01.txt", "pal01.xrf", "door.waw", "game01.mod", "intro.pic", "map.spr",
                             "testsam.wav"}) {
    const fixtures::bytes b = sample_test::read_member(member);
    if (b.empty()) continue;   // the levels may not be there yet
    // The length is limited for members shorter than four bytes, where begin() + 4 would pass the
    // end.
    EXPECT_NE(std::string(b.begin(), b.begin() + std::min<size_t>(4, b.size())), "LZAR") << member;
  }
}

// Offsets: sound block 0 to 13, table 14 to 208, its sum 209 to 212, two nine-byte names at 213
// and 222, then six zero bytes up to 237. A change in one part's size shifts all that follow.
TEST(SampleTexts, SetupCfgHoldsTheSoundBlockTheHallOfFameAndItsSum) {
  const fixtures::bytes cfg = sample_test::plain_file("setup.cfg");
  ASSERT_EQ(cfg.size(), 237u);
  // Low byte first: 0x20 followed by 0x02 gives 0x220.
  auto u16 = [&](size_t at) { return cfg[at] | cfg[at + 1] << 8; };
  EXPECT_EQ(u16(0), 0);        // no card
  EXPECT_EQ(u16(2), 0x220);
  EXPECT_EQ(cfg[4], 5);
  EXPECT_EQ(cfg[5], 1);
  EXPECT_EQ(u16(6), 22000);
  EXPECT_EQ(u16(8), 4);
  EXPECT_EQ(u16(10), 255);
  EXPECT_EQ(u16(12), 255);
  uint32_t sum = 0;
  // Each table byte is XORed with its own position before it is added, so a zero byte at position
  // 5 adds 5. The positions end at 194 and fit a byte.
  for (size_t i = 0; i < 195; ++i) sum += cfg[14 + i] ^ static_cast<uint8_t>(i);
  // The top byte is widened to unsigned first, as a shift by 24 could otherwise reach the sign bit
  // of an int.
  EXPECT_EQ(cfg[209] | cfg[210] << 8 | cfg[211] << 16 | uint32_t(cfg[212]) << 24, sum);
  // The table both games start with, entry by entry.
  const common::fame_table fame = common::builtin_fame_table();
  // An entry takes 13 bytes, nine for the zero-ended name and four for the score, low byte first;
  // the 195 bytes have room for 15.
  size_t at = 14;
  for (const auto& mode : fame.entries)
    for (const common::fame_entry& e : mode) {
      EXPECT_STREQ(reinterpret_cast<const char*>(&cfg[at]), e.name);
      EXPECT_EQ(int32_t(cfg[at + 9] | cfg[at + 10] << 8 | cfg[at + 11] << 16 | uint32_t(cfg[at + 12]) << 24), e.score);
      at += 13;
    }
  EXPECT_STREQ(reinterpret_cast<const char*>(&cfg[213]), "Tarvenzo");
  EXPECT_STREQ(reinterpret_cast<const char*>(&cfg[222]), "Gombalo");
  for (size_t i = 231; i < 237; ++i) EXPECT_EQ(cfg[i], 0) << "no progress";
}

}  // namespace

/*
 * Exercises archives from opening to closing, and the file-like calls that read their members.
 * Open archives form one shared search order that arc_fopen consults by name, falling back to
 * plain files on disk, so a test's results depend on which archives are open at that moment.
 * Member handles are negative slots from a fixed pool, while plain files give positive handles.
 * Each test starts with no archive open and all slots free, which the archive destructor and the
 * closing calls must ensure.
 */
#include "data/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "archive_fixture.h"
#include "fixtures/arc_writer.h"

namespace {

using data::arc_fclose;
using data::arc_fopen;
using data::arc_fread;
using data::arc_fseek;
using fixtures::arc_member;
using fixtures::bytes;

bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

TEST_F(ArchiveTest, NewestArchiveAndLastCopyWin) {
  data::data_archive older, newer;
  ASSERT_TRUE(data::arc_open(older, write_archive("a.dta", {{"x.txt", "A1"}, {"y.txt", "Y"}, {"x.txt", "A2"}}).c_str()));
  EXPECT_EQ(older.member_count, 3u);
  EXPECT_EQ(read_member("x.txt"), "A2");
  ASSERT_TRUE(data::arc_open(newer, write_archive("b.dta", {{"x.txt", "B"}}).c_str()));
  EXPECT_EQ(read_member("x.txt"), "B");
  EXPECT_EQ(read_member("y.txt"), "Y");
  data::arc_close(newer);
  EXPECT_EQ(newer.member_count, 0u);
  // Closing the newer archive uncovers the older one's copy again.
  EXPECT_EQ(read_member("x.txt"), "A2");
  data::arc_close(newer);   // closing a closed archive does nothing
  // Reopening an open archive closes it first: it stays linked once.
  ASSERT_TRUE(data::arc_open(older, (dir / "a.dta").c_str()));
  EXPECT_EQ(read_member("x.txt"), "A2");
  data::arc_close(older);
  // One close has to be enough: had reopening linked the archive twice, the name would still be
  // found.
  EXPECT_EQ(read_member("x.txt"), "<none>");
}

TEST_F(ArchiveTest, NamesMatchWhateverTheCaseOfAToZ) {
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_archive("a.dta", {{"pic01.pcx", "P"}, {"\xC4x.txt", "U"}}).c_str()));
  EXPECT_EQ(read_member("PIC01.PCX"), "P");
  EXPECT_EQ(read_member("Pic01.pcx"), "P");
  EXPECT_EQ(read_member("pic01.pcx2"), "<none>");
  EXPECT_EQ(read_member("\xE4x.txt"), "<none>");   // only A-Z fold
  EXPECT_EQ(common::arc_namecmp("ABC", "abc"), 0);
  // Any difference gives 1, a mere difference in length included.
  EXPECT_EQ(common::arc_namecmp("ABC", "abcd"), 1);
}

TEST_F(ArchiveTest, PlainFilesServeNamesInNoArchive) {
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_archive("a.dta", {{"x.txt", "member"}}).c_str()));
  ASSERT_TRUE(fixtures::write_file(dir / "plain.txt", text("plain")));
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  // Plain names are looked up from the current folder. That folder belongs to the whole process,
  // so it is put back at the end for the tests that follow.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const data::arc_handle h = arc_fopen("plain.txt");
  EXPECT_GT(h, 0);   // an OS handle, never a member slot
  char buf[16];
  EXPECT_EQ(arc_fread(h, buf, sizeof buf), 5);
  EXPECT_EQ(arc_fseek(h, 1, 0), 1);
  EXPECT_EQ(arc_fseek(h, -2, 2), 3);
  EXPECT_TRUE(arc_fclose(h));
  EXPECT_EQ(read_member("PLAIN.TXT"), "plain");   // the path rules find it without case
  EXPECT_EQ(arc_fopen("missing.txt"), -1);
  EXPECT_FALSE(arc_fclose(-1));
  EXPECT_EQ(arc_fread(-1, buf, 1), -1);
  ASSERT_EQ(chdir(here), 0);
}

TEST_F(ArchiveTest, MemberHandlesCountDownFromMinusTwo) {
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_archive("a.dta", {{"m", "0123456789"}}).c_str()));
  std::vector<data::arc_handle> handles;
  // Uses up the whole pool: 20 slots, handles -2 down to -21.
  for (int i = 0; i < 20; ++i) {
    handles.push_back(arc_fopen("m"));
    EXPECT_EQ(handles.back(), -2 - i);
  }
  // Moves the member off its start, so that the rewind by the refused open can be seen.
  arc_fseek(handles[0], 4, 0);
  EXPECT_EQ(arc_fopen("m"), -1);   // the 21st
  EXPECT_EQ(arc_fseek(handles[0], 0, 1), 0);   // the refused open still rewound the member
  // A freed slot is handed out again, the highest first.
  EXPECT_TRUE(arc_fclose(-5));
  EXPECT_FALSE(arc_fclose(-5));
  EXPECT_EQ(arc_fopen("m"), -5);
  // The reopened -5 has the same number as the entry already in the list, so each slot is closed
  // exactly once here.
  for (data::arc_handle h : handles) EXPECT_TRUE(arc_fclose(h));
  EXPECT_FALSE(arc_fclose(-2));
}

TEST_F(ArchiveTest, HandlesOnOneMemberShareItsPosition) {
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_archive("a.dta", {{"m", "abcdefgh"}, {"n", "XY"}}).c_str()));
  const data::arc_handle h1 = arc_fopen("m"), h2 = arc_fopen("m"), other = arc_fopen("n");
  char buf[8];
  EXPECT_EQ(arc_fread(h1, buf, 3), 3);
  // Reading another member of the same archive in between must not disturb the position of "m",
  // which stands at 3.
  EXPECT_EQ(arc_fread(other, buf, 1), 1);
  EXPECT_EQ(arc_fread(h2, buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "de");
  // Three bytes through h1 and two through h2 add up to 5 on either handle.
  EXPECT_EQ(arc_fseek(h1, 0, 1), 5);
  const data::arc_handle h3 = arc_fopen("m");   // opening again rewinds every handle
  EXPECT_EQ(arc_fseek(h2, 0, 1), 0);
  EXPECT_EQ(arc_fread(other, buf, 8), 1);
  EXPECT_EQ(buf[0], 'Y');
  for (data::arc_handle h : {h1, h2, h3, other}) arc_fclose(h);
}

TEST_F(ArchiveTest, SeeksAreClampedToTheMember) {
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_archive("a.dta", {{"m", "0123456789"}}).c_str()));
  const data::arc_handle h = arc_fopen("m");
  struct {
    int32_t offset;
    int origin;
    int32_t expected;
  } cases[] = {
      {-5, 0, 0}, {4, 0, 4}, {3, 1, 7}, {-100, 1, 0}, {100, 0, 10}, {-3, 2, 7},
      {5, 2, 10}, {6, 7, 6},   // an unknown origin counts from the start
      {INT32_MAX, 1, 10}, {INT32_MIN, 2, 0},
  };
  // The cases run in order on one handle, since origin 1 starts from the previous result: 4, then
  // 4 + 3 = 7, then 7 - 100 clamped to 0. INT32_MAX is added to position 6, so the sum does not
  // fit in 32 bits and must still clamp to 10.
  for (const auto& c : cases)
    EXPECT_EQ(arc_fseek(h, c.offset, c.origin), c.expected) << c.offset << " " << c.origin;
  char buf[4];
  arc_fseek(h, 0, 2);
  EXPECT_EQ(arc_fread(h, buf, 4), 0);
  arc_fseek(h, 8, 0);
  EXPECT_EQ(arc_fread(h, buf, 4), 2);
  EXPECT_EQ(std::string(buf, 2), "89");
  arc_fclose(h);
}

TEST_F(ArchiveTest, BrokenArchivesFailToOpen) {
  const arc_member good("a.txt", text("hello"));
  // Takes the member by value, so changing it leaves the shared good one intact.
  auto with = [](arc_member m, auto change) {
    change(m);
    return m;
  };
  // Headers are 29 bytes long. The cut at 29 + 5 + 20 therefore ends 20 bytes into the second
  // header, and the size 0xFFFFFFF0 put after the first header gives 0x10000000D, which in 32 bits
  // wraps to 13 and would seem to lie inside the file.
  struct {
    const char* what;
    bytes content;
  } cases[] = {
      {"empty file", {}},
      {"starts with the end header", fixtures::arc_build({})},
      {"method 1", fixtures::arc_build({good, with(good, [](arc_member& m) { m.method = 1; })})},
      {"method 3", fixtures::arc_build({with(good, [](arc_member& m) { m.method = 3; })})},
      {"bad mark", fixtures::arc_build({good, with(good, [](arc_member& m) { m.mark = 0x1B; })})},
      {"bad end mark", fixtures::arc_build({good}, fixtures::arc_layout::ending_with(0x00))},
      {"truncated header", fixtures::arc_build({good, good}, fixtures::arc_layout::cut(29 + 5 + 20))},
      {"no end header", fixtures::arc_build({good}, fixtures::arc_layout::without_end_header())},
      {"data past the end", fixtures::arc_build({with(good, [](arc_member& m) { m.stored_size = 1000; })})},
      {"size wraps past 4 GB", fixtures::arc_build({with(good, [](arc_member& m) { m.stored_size = 0xFFFFFFF0u; })})},
  };
  for (const auto& c : cases) {
    data::data_archive a;
    EXPECT_FALSE(data::arc_open(a, write_raw("broken.dta", c.content).c_str())) << c.what;
    EXPECT_EQ(a.member_count, 0u) << c.what;
    // Several cases have a sound first member, which must not be served once a later header is
    // refused.
    EXPECT_EQ(read_member("a.txt"), "<none>") << c.what;
  }
  data::data_archive a;
  EXPECT_FALSE(data::arc_open(a, (dir / "missing.dta").c_str()));
}

TEST_F(ArchiveTest, BothMarksAreAccepted) {
  arc_member m1("one", text("1"), 0xD1), m2("two", text("22"), 0x1A);
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, write_raw("m.dta", fixtures::arc_build({m1, m2}, fixtures::arc_layout::ending_with(0xD1))).c_str()));
  EXPECT_EQ(read_member("one"), "1");
  EXPECT_EQ(read_member("two"), "22");
  // The first header, its one data byte and the second header come before this data, at byte 59.
  EXPECT_EQ(a.members[1].data_offset, 29u + 1 + 29);
  // Names are cut at 12 characters.
  data::data_archive b;
  ASSERT_TRUE(data::arc_open(b, write_archive("n.dta", {{"abcdefgh.txtX", "cut"}}).c_str()));
  EXPECT_EQ(read_member("abcdefgh.txt"), "cut");
}

TEST_F(ArchiveTest, MembersOfAClosedArchiveReadNothing) {
  // Held by pointer so the archive can be destroyed while the handle h is still open.
  auto a = std::make_unique<data::data_archive>();
  ASSERT_TRUE(data::arc_open(*a, write_archive("a.dta", {{"m", "abc"}}).c_str()));
  const data::arc_handle h = arc_fopen("m");
  a.reset();   // the destructor closes it
  char buf[4];
  // -1 tells a lost archive from the end of a member, which reads 0.
  EXPECT_EQ(arc_fread(h, buf, 4), -1);
  EXPECT_EQ(arc_fseek(h, 1, 0), -1);
  // The slot outlives the archive and still has to be given back, or the pool would shrink for
  // later opens.
  EXPECT_TRUE(arc_fclose(h));
}

TEST_F(ArchiveTest, RelativePathsLieBesideTheProgram) {
  write_archive("rel.dta", {{"r", "beside"}});
  // The folder of the running test program, the base against which arc_open resolves relative
  // paths.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::string relative = std::filesystem::relative(dir / "rel.dta", exe).string();
  // Backslashes make this a DOS-style path, which arc_open has to translate.
  for (char& c : relative) if (c == '/') c = '\\';
  data::data_archive a;
  ASSERT_TRUE(data::arc_open(a, relative.c_str()));
  EXPECT_EQ(read_member("r"), "beside");
  // A drive-rooted path stands as given.
  data::data_archive b;
  std::string rooted = "C:" + dir.path() + "/rel.dta";
  for (char& c : rooted) if (c == '/') c = '\\';
  EXPECT_TRUE(data::arc_open(b, rooted.c_str()));
}

TEST(StripCr, RemovesEveryCarriageReturnInOrder) {
  char s[] = "a\r\nb\r\r\nc\r";
  // The size leaves out the terminator: 9 characters with 4 carriage returns leave 5. The text is
  // packed in place, so only the returned length tells where it ends.
  EXPECT_EQ(data::strip_cr(s, sizeof s - 1), 5u);
  EXPECT_EQ(std::string(s, 5), "a\nb\nc");
  EXPECT_EQ(data::strip_cr(s, 0), 0u);
}

}  // namespace

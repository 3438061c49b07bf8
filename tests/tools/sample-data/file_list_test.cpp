// The set holds exactly the files the programs read: plain files beside the
// programs and members of the archives, each found through the archive
// layer; the files whose writer is still missing are named as pending.
#include "sample_folder.h"

#include "tools/sample-data/levels.h"
#include "tools/sample-data/sample_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct expected_file {
  std::string program;   // who reads it
  std::string file;      // the plain file (an archive or not)
  std::string member;    // "" for the plain file itself
};

// The pattern must take exactly one unsigned value. "pal%2.2u.pcx" with zone 1 gives "pal01.pcx";
// snprintf would cut a name longer than 31 characters.
std::string zone_name(const char* pattern, int zone) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, static_cast<unsigned>(zone));
  return name;
}

// The bound must match the names given: with fewer names the rest of the array would be null
// pointers, and zone_content builds a std::string from each entry.
const char* const level_samples[44] = {
    "door",    "dugh",     "lift0",    "lift1",   "lift2",   "cink1",    "cink2",   "oing",     "key",
    "rails",   "bonus0",   "gate",     "manout",  "charm",   "movecell", "bbfall",  "ugfall",   "beat",
    "tear",    "die_trd",  "fire",     "fall_dth", "lever1", "hole",     "sphere",  "sphere1",  "sphere2",
    "die_fly", "die_sph",  "die_bld",  "teleport", "start",  "flwrdie",  "ice_br",  "bridge",   "h_enter",
    "h_leave", "mbox_get", "mbox_use", "ripple1", "ripple2", "storm",    "gh_death", "baloon"};

// The members "vmdemo.dta" and "vmdata.dta" both hold, levels aside.
std::vector<std::string> zone_content() {
  // The list comes to 143 names: 15 fixed ones, 8 patterns for each of 5 zones (40), and 44
  // samples under two extensions (88).
  std::vector<std::string> m = {"password.ini", "table.spr", "men.spr",  "items.spr",    "items.shd",
                                "help.spr",     "f7s.spr",   "f7s.shd",  "g_font.spr",   "pipecols.pcx",
                                "password.mod", "password.mus", "gameover.mod", "gameover.mus", "logofont.spr"};
  for (int z = 1; z <= 5; ++z)
    for (const char* p : {"pal%2.2u.pcx", "pal%2.2u.xrf", "light%2.2u.xrf", "fog%2.2u.xrf", "cells%2.2u.spr",
                          "bgnd%2.2u.spr", "game%2.2u.mod", "game%2.2u.mus"})
      m.push_back(zone_name(p, z));
  for (const char* s : level_samples) {
    m.push_back(std::string(s) + ".waw");
    m.push_back(std::string(s) + ".wav");
  }
  return m;
}

// The one list the tests below compare against. An entry with an empty member stands for a file in
// the folder, and one with a member for something inside that archive. An archive therefore needs
// both kinds: "data.dta" is listed once for itself and once for the "unplacer.lst" it holds.
std::vector<expected_file> expected() {
  std::vector<expected_file> list = {
      {"korva_w", "lang_w.lzt", ""},   {"korva", "lang.lzt", ""},      {"setup", "stp_lang.lzt", ""},
      {"korva_w", "korva.nfo", ""},    {"demoshell", "font.spr", ""},  {"korva", "setup.cfg", ""},
      {"unplacer", "unplacer.lst", ""}, {"unplacer", "data.dta", ""},  {"unplacer", "data.dta", "unplacer.lst"},
      {"korva_w", "vmdemo.dta", ""},   {"korva", "vmdata.dta", ""},    {"korva", "vmintro.dta", ""},
      {"korva", "vmmap.dta", ""},      {"setup", "vmsetup.dta", ""},
      {"korva_w", "vmdemo.dta", "vmlaunch.pic"}, {"korva_w", "vmdemo.dta", "vmlaunch.spr"},
      {"korva_w", "vmdemo.dta", "f7s1.spr"},     {"korva", "vmdata.dta", "kklogo.pcx"},
      {"setup", "vmsetup.dta", "testmus.mus"},   {"setup", "vmsetup.dta", "testsam.wav"},
  };
  for (const std::string& m : zone_content()) {
    list.push_back({"korva_w", "vmdemo.dta", m});
    list.push_back({"korva", "vmdata.dta", m});
  }
  for (const char* m : {"intro.pic", "intro.mod", "intro.mus", "i_tick.wav", "i_end.wav", "i_press.wav", "i_pal.xrf",
                        "i_light.xrf", "i_fog.xrf", "i_font.spr", "i_font.shd", "i_font1.spr", "intro.spr",
                        "i_help.spr"})
    list.push_back({"korva", "vmintro.dta", m});
  for (const char* m : {"map.pic", "end.pic", "map.mod", "map.mus", "the_end.mod", "the_end.mus", "f7s.spr",
                        "f7s.shd", "g_font.spr", "g_font.shd", "map.spr", "m_help.spr", "help.spr", "map.xrf",
                        "map_fog.xrf"})
    list.push_back({"korva", "vmmap.dta", m});
  // The levels, order lists and cells files are in both game archives.
  for (const sample::named_file& f : sample::level_files()) {
    // These names come from the generator itself, so this list only proves that both archives
    // received them.
    list.push_back({"korva_w", "vmdemo.dta", f.name});
    list.push_back({"korva", "vmdata.dta", f.name});
  }
  return list;
}

// The DOS songs wait for their writer; nothing else may.
bool pending(const expected_file& e) {
  // The size test comes first because size() - 4 would wrap for a shorter name and compare would
  // throw. It also makes every plain file entry, whose member is empty, answer false.
  return e.member.size() > 4 && e.member.compare(e.member.size() - 4, 4, ".mus") == 0;
}

// The member names of an archive, read from its headers.
std::vector<std::string> archive_members(const fixtures::bytes& a) {
  // Walks the headers by hand, without the archive layer. A header is 29 bytes: the mark at 0, a
  // kind byte at 1, the zero-terminated name from 2 and the data size at 15, low byte first. The
  // data follows, then the next header. Size bytes 10 01 00 00 (hex) mean 272, so the next header
  // is 301 bytes further on.
  std::vector<std::string> names;
  size_t at = 0;
  // The end mark is only two bytes, 0x1A and 0x00, so the kind byte is tested as soon as two bytes
  // are there, and a full header is required only after that.
  while (at + 2 <= a.size() && a[at + 1] != 0 && at + 29 <= a.size()) {
    names.emplace_back(reinterpret_cast<const char*>(&a[at + 2]));
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
    // not fit a signed int.
    const uint32_t size = a[at + 15] | a[at + 16] << 8 | a[at + 17] << 16 | uint32_t(a[at + 18]) << 24;
    at += 29 + size;
  }
  return names;
}

TEST(SampleSetFiles, TheFolderHoldsExactlyThePlainFilesOfTheList) {
  std::set<std::string> wanted;
  for (const expected_file& e : expected())
    if (e.member.empty()) wanted.insert(e.file);
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(sample_test::set_folder())) {
    const std::string name = entry.path().filename().string();
    // Opening an archive leaves its directory cache beside it.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cnt") == 0) continue;
    found.insert(name);
  }
  // Comparing whole sets makes a missing file and an extra one fail alike.
  EXPECT_EQ(found, wanted);
}

TEST(SampleSetFiles, EveryArchiveOpensAndHoldsItsMembersAndNoOthers) {
  std::set<std::string> archives;
  for (const expected_file& e : expected())
    if (!e.member.empty()) archives.insert(e.file);
  for (const std::string& archive : archives) {
    SCOPED_TRACE(archive);
    const fixtures::bytes bytes = sample_test::plain_file(archive);
    // Stops here for a shorter file, because the next two checks index back from the end.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2], 0x1A);
    EXPECT_EQ(bytes[bytes.size() - 1], 0x00);
    // Every header: mark 0x1A, stored, an 8.3 name of at most 12 characters.
    for (size_t at = 0; at + 29 <= bytes.size() && bytes[at + 1] != 0;) {
      EXPECT_EQ(bytes[at], 0x1A);
      EXPECT_EQ(bytes[at + 1], 2);
      EXPECT_LE(std::string(reinterpret_cast<const char*>(&bytes[at + 2])).size(), 12u);
      at += 29 + (bytes[at + 15] | bytes[at + 16] << 8 | bytes[at + 17] << 16 | size_t(bytes[at + 18]) << 24);
    }
    // A multiset, so a member stored twice in the archive fails as well as a missing or unexpected
    // one. Pending songs are left out of the wanted names, which means an archive that already
    // holds one fails here too.
    std::multiset<std::string> wanted;
    for (const expected_file& e : expected())
      if (e.file == archive && !e.member.empty() && !pending(e)) wanted.insert(e.member);
    const std::vector<std::string> held = archive_members(bytes);
    EXPECT_EQ(std::multiset<std::string>(held.begin(), held.end()), wanted);

    // Only the archive under test is asked for, because names such as "help.spr" belong to several
    // archives.
    sample_test::open_archives open({archive});
    ASSERT_TRUE(open.all_open());
    for (const std::string& member : wanted) EXPECT_FALSE(sample_test::read_member(member).empty()) << member;
  }
}

TEST(SampleSetFiles, ThePendingFilesAreTheDosSongsAndAreNotWritten) {
  // The archive is kept together with the member, since a song such as "game01.mus" is pending in
  // both "vmdemo.dta" and "vmdata.dta" and would otherwise be counted once.
  std::set<std::pair<std::string, std::string>> wanted, listed;
  for (const expected_file& e : expected())
    if (pending(e)) wanted.insert({e.file, e.member});
  for (const sample::pending_file& p : sample::pending_files()) listed.insert({p.file, p.member});
  EXPECT_EQ(listed, wanted);
  for (const auto& [file, member] : wanted) {
    const std::vector<std::string> held = archive_members(sample_test::plain_file(file));
    // Once a song gets its writer, this check fails until the song leaves both pending_files() and
    // the pending() rule above.
    EXPECT_EQ(std::count(held.begin(), held.end(), member), 0) << file << " " << member;
  }
}

TEST(SampleSetFiles, TheRemovalListNamesOnlyTheInstallAndTheArchiveHoldsACopy) {
  const fixtures::bytes list = sample_test::plain_file("unplacer.lst");
  const std::string text(list.begin(), list.end());
  std::set<std::string> plain;
  for (const expected_file& e : expected())
    if (e.member.empty()) plain.insert(e.file);
  std::set<std::string> named;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    // This has to end the test: npos + 2 wraps round to 1, and the loop would start over from the
    // second character.
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    const std::string line = text.substr(at, end - at);
    EXPECT_EQ(line.find_first_of("/\\:"), std::string::npos) << "a name beside the programs: " << line;
    named.insert(line);
    at = end + 2;
  }
  // The list is checked both ways: every plain file must be named here, and the next loop allows
  // no name that is not a plain file, one of the six programs or a ".cnt" cache.
  for (const std::string& p : plain) EXPECT_EQ(named.count(p), 1u) << p;
  for (const std::string& n : named) {
    const bool program = n == "korva_w" || n == "korva" || n == "demoshell" || n == "setup" || n == "unplacer" ||
                         n == "pwlister";
    const bool cache = n.size() > 4 && n.compare(n.size() - 4, 4, ".cnt") == 0;
    EXPECT_TRUE(plain.count(n) || program || cache) << n;
  }
  sample_test::open_archives open({"data.dta"});
  ASSERT_TRUE(open.all_open());
  // Through the archive layer a plain file is taken only when no member
  // matches, so this is the member.
  EXPECT_EQ(sample_test::read_member("unplacer.lst"), list);
}

}  // namespace

// The viewer's list as a function of the password texts, the progress and
// the program's string table.
#include "pwlister/password_list.h"

#include "common/password_ini.h"
#include "platform/win32/resources.h"
#include "pwlister/resource.h"
#include "pwlister/viewer_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// Record i's text is "P" and its three-digit index.
common::password_table numbered_table() {
  std::string ini;
  for (int i = 0; i < common::password_count; ++i) {
    // "P074\r\n" is six characters and the terminator makes seven, so the eight bytes suffice
    // while an index has three digits.
    char t[8];
    std::snprintf(t, sizeof t, "P%03d\r\n", i);
    ini += t;
  }
  common::password_table t = common::builtin_password_table(common::password_edition::windows);
  // One text line goes to each record in index order, so a password seen in a list tells which
  // record it was taken from.
  common::fill_password_texts(t, std::span(reinterpret_cast<const uint8_t*>(ini.data()), ini.size()));
  return t;
}

// The level lines of the given level numbers, their records from `first` on.
lines levels(int first, std::initializer_list<int> numbers) {
  lines out;
  for (int n : numbers) {
    char line[32];
    // Records run on one by one while the level numbers skip: levels(75, {1, 2, 4}) gives P075,
    // P076 and P077.
    std::snprintf(line, sizeof line, "     %2d    P%03d", n, first++);
    out.push_back(line);
  }
  return out;
}

// With no level lines the heading, the column titles and the closing rule still stand, which is
// what a zone opened with no level done must show.
lines zone(const char* name, const lines& level_lines) {
  lines out = {std::string("Zona \"") + name + "\":", "", "  Level      Heslo"};
  out.insert(out.end(), level_lines.begin(), level_lines.end());
  out.insert(out.end(), {"", "--------------------------", "", ""});
  return out;
}

lines joined(std::initializer_list<lines> parts) {
  lines out;
  for (const lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The first zone alone has a password for level 1, so it takes six records, 75 to 80 from 75 on,
// where a middle zone takes five, 23 to 27 from 23 on.
lines zone_1(int first) { return zone("Na hrade", levels(first, {1, 2, 4, 6, 8, 10})); }
lines middle_zone(const char* name, int first) { return zone(name, levels(first, {2, 4, 6, 8, 10})); }

struct progress_case {
  const char* what;
  std::vector<std::pair<int, common::mode_progress>> modes;
  lines expected;
};

TEST(PasswordList, LinesOfEachKindOfGamePlayed) {
  const auto instance = reinterpret_cast<win32::HINSTANCE>(0x00400000);
  pwlister::register_viewer_resources(instance);
  pwlister::load_viewer_texts(instance);
  const common::password_table table = numbered_table();
  // Each inner pair is zones opened, then levels done. {2, 4} lists the first zone whole and
  // levels 2 and 4 of the second; {1, 3} stops at level 2, since the next password is for level 4;
  // {255, 200} is held to five zones.
  const progress_case cases[] = {
      {"no progress", {}, {"<zadne hesla neziskany>"}},
      {"levels done alone open nothing", {{0, {0, 7}}}, {"<zadne hesla neziskany>"}},
      {"one player, two zones, four levels in the second",
       {{0, {2, 4}}},
       {"Mod: jeden hrac:", "", "Zona \"Na hrade\":", "", "  Level      Heslo", "      1    P000", "      2    P001",
        "      4    P002", "      6    P003", "      8    P004", "     10    P005", "", "--------------------------", "",
        "", "Zona \"V lese\":", "", "  Level      Heslo", "      2    P018", "      4    P019", "",
        "--------------------------", "", ""}},
      {"network team and rivalry list the network records",
       {{3, {1, 10}}, {4, {1, 3}}},
       joined({{"Mod: Sitova hra - tym:", ""}, zone_1(75), {"Mod: Sitova hra - soupereni:", ""},
               zone("Na hrade", levels(81, {1, 2}))})},
      {"the fifth zone's passwords, every level of the zones before",
       {{1, {5, 8}}},
       joined({{"Mod: dva hraci - tymova hra", ""}, zone_1(6), middle_zone("V lese", 23), middle_zone("Podzemi", 38),
               middle_zone("Vesnice", 53), zone("Posledni boj", levels(67, {2, 4, 6, 8}))})},
      {"out of range: five zones with their own names; none done: no level lines",
       {{0, {2, 0}}, {2, {255, 200}}},
       joined({{"Mod: jeden hrac:", ""}, zone_1(0), zone("V lese", {}), {"Mod: dva hraci - soupereni:", ""},
               zone_1(12), middle_zone("V lese", 28), middle_zone("Podzemi", 43), middle_zone("Vesnice", 58),
               zone("Posledni boj", levels(71, {2, 4, 6, 8}))})},
  };
  for (const progress_case& c : cases) {
    // Starts from zero for each case, so a mode the case does not name has no zone opened and must
    // add no lines.
    common::level_progress p{};
    for (const auto& [mode, pair] : c.modes) p.modes[mode] = pair;
    EXPECT_EQ(pwlister::password_lines(table, p, [](unsigned id) { return pwlister::viewer_text(id); }), c.expected)
        << c.what;
  }
}

TEST(PasswordList, RecordsWithoutTextsGiveLinesWithEmptyPasswords) {
  common::level_progress p{};
  p.modes[0] = {1, 2};
  // The table is used without filling its texts, so each level line ends after its four spaces.
  // The lookup spells out the id it is asked for, which pins the ids: 0 for the mode heading, 13
  // for the zone word, 5 for the first zone's name and 14 for the column titles.
  const lines got = pwlister::password_lines(common::builtin_password_table(common::password_edition::windows), p,
                                             [](unsigned id) { return "t" + std::to_string(id); });
  EXPECT_EQ(got, (lines{"t0", "", "t13 \"t5\":", "", "t14", "      1    ", "      2    ", "",
                        "--------------------------", "", ""}));
}

}  // namespace

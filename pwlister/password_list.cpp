/*
 * Turns the stored progress and the password table into the text lines that the viewer shows.
 * password_lines walks the game modes and hands each opened zone to add_zone, which looks up the
 * passwords and formats them through level_line. Headings and names come from the caller's
 * text_source, and nothing is kept between calls.
 */
#include "pwlister/password_list.h"

#include "pwlister/resource.h"

#include <algorithm>
#include <cstdio>

namespace pwlister {
namespace {

constexpr const char* zone_rule = "--------------------------";

// A kind of game's records: one player, team and rivalry are the local
// records of modes 1-3, network team and rivalry the network ones of 2-3.
int record_mode(int game_mode) { return game_mode < 3 ? game_mode + 1 : game_mode - 1; }
// Game modes 3 and 4 map to the same record modes, 2 and 3, as game modes 1 and 2; only this flag
// tells their records apart.
int record_network(int game_mode) { return game_mode < 3 ? 0 : 1; }

std::string level_line(int number, const char* password) {
  char n[16];
  std::snprintf(n, sizeof n, "%2u", unsigned(number));
  return std::string("     ") + n + "    " + password;
}

void add_zone(std::vector<std::string>& lines, const common::password_table& table, int game_mode, int zone,
              int levels, const text_source& text) {
  lines.push_back(text(ids_zone) + " \"" + text(ids_zone_name + unsigned(zone)) + "\":");
  lines.emplace_back();
  lines.push_back(text(ids_columns));
  for (int level = 0; level < levels; ++level) {
    const int r = common::find_password(table, common::password_edition::windows, record_mode(game_mode), zone,
                                        level, record_network(game_mode));
    // A level without a record is left out, but the numbering still follows the level: if level 2
    // has none, 1 is followed by 3.
    if (r >= 0) lines.push_back(level_line(level + 1, table.records[r].text));
  }
  lines.insert(lines.end(), {"", zone_rule, "", ""});
}

}  // namespace

bool has_progress(const common::level_progress& progress) {
  return std::any_of(std::begin(progress.modes), std::end(progress.modes),
                     [](const common::mode_progress& m) { return m.zones_opened != 0; });
}

std::vector<std::string> password_lines(const common::password_table& table, const common::level_progress& progress,
                                        const text_source& text) {
  if (!has_progress(progress)) return {text(ids_no_passwords)};
  std::vector<std::string> lines;
  for (int mode = 0; mode < common::progress_modes; ++mode) {
    const int zones = std::min<int>(progress.modes[mode].zones_opened, common::progress_zones);
    if (zones == 0) continue;
    lines.push_back(text(ids_mode_heading + unsigned(mode)));
    lines.emplace_back();
    // This count limits only the furthest zone: with 3 zones opened and 4 levels done, zones 0 and
    // 1 go through every level and zone 2 stops after level 4.
    const int last_levels = std::min<int>(progress.modes[mode].levels_done, common::progress_levels);
    for (int zone = 0; zone < zones; ++zone)
      add_zone(lines, table, mode, zone, zone == zones - 1 ? last_levels : common::progress_levels, text);
  }
  return lines;
}

}  // namespace pwlister

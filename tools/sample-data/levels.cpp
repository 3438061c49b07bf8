#include "tools/sample-data/levels.h"

#include "tools/sample-data/cells.h"

#include <cstdio>
#include <utility>

namespace sample {

namespace {

struct mode {
  int players;
  bool rivalry;
  char letter;
};
constexpr mode modes[] = {{1, false, '_'}, {2, false, 'c'}, {2, true, 'r'}};

// The two designs a zone's play levels alternate between: the first is
// the zone's first level; the second is drawn as itself at `second_at`
// (the launcher's level of the zone) and varied elsewhere. And the zone's
// scene.
struct zone_plan {
  design_id first, second;
  int second_at;
  design_id scene;
};
constexpr zone_plan plans[zones] = {
    {design_id::first_gate, design_id::portcullis, 1, design_id::castle_hall},
    {design_id::balloon_ledge, design_id::bridge_builder, 8, design_id::forest_glade},
    {design_id::sphere_pit, design_id::isle_crossing, 9, design_id::cave_hollow},
    {design_id::safe_houses, design_id::market, 3, design_id::village_square},
    {design_id::flood, design_id::pods, 4, design_id::pipe_works},
};

// The design of a play level and which variation of it the level is: the
// first level of each design in the zone is the design itself.
std::pair<design_id, int> play_design(const zone_plan& plan, int level_index) {
  auto second = [&](int l) { return l == plan.second_at || (l % 2 == 1); };
  int before = 0;
  for (int l = 0; l < level_index; ++l) before += second(l) == second(level_index) && l != plan.second_at;
  if (!second(level_index)) return {plan.first, before};
  return {plan.second, level_index == plan.second_at ? 0 : before + 1};
}

std::string level_name(char kind, const mode& m, int zone_index, int level_index) {
  char name[16];
  if (kind == 'o')
    std::snprintf(name, sizeof name, "o%d%c%02d.lev", m.players, m.letter, zone_index + 1);
  else
    std::snprintf(name, sizeof name, "%c%d%c%02d-%02d.lev", kind, m.players, m.letter, zone_index + 1,
                  level_index + 1);
  return name;
}

// The k-th level drawn from one design in a zone: its colour, timer and
// ornaments move on with k.
variation nth_variation(int zone_index, int k) {
  variation v;
  v.index = k;
  v.extra_time = 10 * k;
  v.colour = uint8_t((zone_index * 3 + k) % 8);
  return v;
}

}  // namespace

bool has_password(int zone_index, int level_index) {
  if (zone_index == 0 && level_index == 0) return true;
  if (level_index % 2 == 0) return false;
  return zone_index < 4 ? level_index <= 9 : level_index <= 7;
}

std::string order_list_name(const std::string& level_name) {
  return level_name.substr(0, level_name.find('.') + 1) + "txt";
}

std::vector<level_entry> level_catalogue() {
  std::vector<level_entry> out;
  for (int z = 0; z < zones; ++z) {
    const zone_plan& plan = plans[z];
    for (const mode& m : modes)
      for (int l = 0; l < levels_per_zone; ++l) {
        auto [design, k] = play_design(plan, l);
        out.push_back({level_name('l', m, z, l), 'l', m.players, m.rivalry, z, l, design, nth_variation(z, k)});
      }
    for (const mode& m : modes)
      for (int l = 0; l < levels_per_zone; ++l)
        if (has_password(z, l))
          out.push_back({level_name('d', m, z, l), 'd', m.players, m.rivalry, z, l, plan.scene, nth_variation(z, l)});
    for (const mode& m : modes)
      out.push_back({level_name('o', m, z, -1), 'o', m.players, m.rivalry, z, -1, plan.scene,
                     nth_variation(z, levels_per_zone)});
  }
  return out;
}

file_list level_files() {
  file_list out;
  for (const level_entry& e : level_catalogue()) {
    drawn_level l = draw_design(e.design, e.var, e.players);
    out.push_back({e.name, l.map.build()});
    const std::string& text = l.orders.text();
    out.push_back({order_list_name(e.name), std::vector<uint8_t>(text.begin(), text.end())});
  }
  for (int z = 0; z < zones; ++z) {
    char name[16];
    std::snprintf(name, sizeof name, "zone%02d.txt", z + 1);
    std::string text = zone_cells_text(z);
    out.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
  }
  return out;
}

}  // namespace sample

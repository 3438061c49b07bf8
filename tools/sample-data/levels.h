// Every level of the sample set: its name, the design it is drawn from and
// the files the game reads for it.
#pragma once

#include "tools/sample-data/designs.h"
#include "tools/sample-data/named_file.h"

#include <string>
#include <vector>

namespace sample {

constexpr int zones = 5;
constexpr int levels_per_zone = 10;

struct level_entry {
  std::string name;       // e.g. "l1_01-01.lev"; the order list ends in ".txt"
  char kind;              // 'l' play, 'd' password scene, 'o' game-over scene
  int players;            // 1 or 2
  bool rivalry;
  int zone_index;         // 0-4
  int level_index;        // 0-9 (the scene's level for 'd', -1 for 'o')
  design_id design;
  variation var;
};

// The set's levels in a fixed order: zone by zone, the play levels of each
// mode, then the password scenes, then the game-over scenes.
std::vector<level_entry> level_catalogue();

// Whether the zone's level (indices from 0) has a password record: after it
// is won the password scene plays.
bool has_password(int zone_index, int level_index);

// The level's order list name: its name with "txt" after the first '.'.
std::string order_list_name(const std::string& level_name);

// Every ".lev" with its ".txt" order list, and the cells files
// "zone01.txt".."zone05.txt", as the archives hold them.
file_list level_files();

}  // namespace sample

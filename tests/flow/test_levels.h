// The levels, cells and language texts of the zone session's tests.
#pragma once

#include "fixtures/cells_writer.h"
#include "fixtures/jlev_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace flow_test {

// Cell codes of the test levels.
constexpr uint8_t floor_code = 1, backdrop_code = 2, exit_code = 4;
constexpr int floor_row = 20;

// Texts "t0", "t1", ... except those the tests read by name.
inline std::vector<std::string> test_texts() {
  std::vector<std::string> t(128);
  for (size_t i = 0; i < t.size(); ++i) t[i] = "t" + std::to_string(i);
  t[1] = "Password";
  t[3] = "Life lost";
  t[6] = "Time is up";
  t[7] = "Level won";
  t[10] = "Game over";
  for (int z = 0; z < 5; ++z) t[size_t(44 + z)] = "Zone " + std::string(1, char('A' + z));
  t[56] = "Alone";
  t[57] = "Together";
  t[58] = "Against";
  t[84] = "From %s:";
  t[85] = "To %s:";
  return t;
}

// A playable level: a floor on row 20, the player codes on row 19 at columns
// 10 and 12, an exit cell, a border of backdrop cells.
inline fixtures::jlev_writer test_level(int players = 1, int exit_column = 30) {
  fixtures::jlev_writer level(38, 24);
  level.border(backdrop_code).row(floor_row, 1, 35, floor_code).cell(exit_column, floor_row - 1, exit_code);
  level.object(10, floor_row - 1, 1);
  if (players > 1) level.object(12, floor_row - 1, 2);
  return level;
}

inline std::string test_cells() {
  return fixtures::cells_writer()
      .define(floor_code, "wf")
      .define(backdrop_code, "bw")
      .define(exit_code, "cr")
      .text();
}

}  // namespace flow_test

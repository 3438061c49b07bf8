// A zone session over the test kit: the kit's scenes, panels, texts and
// in-memory files, a recording session platform, language texts by index and
// the game's records, for the session's set-up and whole zones played
// without a screen.
#pragma once

#include "fixtures/cells_writer.h"
#include "fixtures/jlev_writer.h"
#include "fixtures/order_writer.h"
#include "flow/zone_session.h"
#include "tests/flow/session_fakes.h"
#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "world/level_timer.h"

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
// 10 and 12, an exit cell at column 30, a border of backdrop cells.
inline fixtures::jlev_writer test_level(int players = 1) {
  fixtures::jlev_writer level(38, 24);
  level.border(backdrop_code).row(floor_row, 1, 35, floor_code).cell(30, floor_row - 1, exit_code);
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

struct session_world {
  kit::headless_panel panels;    // outlive the world, whose end deletes the objects
  kit::text_recorder texts{32};
  kit::test_world w;
  flow_fakes::recording_platform platform;
  std::vector<std::string> text_store = test_texts();
  std::vector<const char*> text_index;
  flow::game_records records = flow::start_records();

  session_world() {
    for (const auto& t : text_store) text_index.push_back(t.c_str());
    records.settings.zone = 0;
    records.settings.level = 0;
    records.settings.players = 1;
    records.settings.rivalry = 0;
    w.files().add("zone01.txt", test_cells());
  }
  ~session_world() { world::timer_release(world::level_timer); }

  flow::lang_texts lang() const { return {text_index.data(), text_index.size()}; }

  // A level file and its order list.
  void level(const std::string& name, const fixtures::jlev_writer& map, int seconds = 0) {
    w.files().add(name, map.build());
    fixtures::order_writer orders;
    if (seconds) orders.time(seconds);
    w.files().add(name.substr(0, name.find('.')) + ".txt", orders.text());
  }
};

}  // namespace flow_test

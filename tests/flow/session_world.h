// A zone session over the test kit: the kit's scenes, panels, texts and
// in-memory files, a recording session platform, language texts by index and
// the game's records, for the session's set-up and whole zones played
// without a screen.
#pragma once

#include "fixtures/order_writer.h"
#include "flow/zone_session.h"
#include "tests/flow/session_fakes.h"
#include "tests/flow/test_levels.h"
#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "world/level_timer.h"

#include <string>
#include <vector>

namespace flow_test {

struct session_world {
  kit::headless_panel panels;    // outlive the world, whose end deletes the objects
  kit::text_recorder texts{32};
  kit::test_world w;
  flow_fakes::recording_platform platform;
  std::vector<std::string> text_store = test_texts();
  std::vector<const char*> text_index;
  flow::game_records records = flow::start_records();

  explicit session_world(bool with_cells = true) {
    for (const auto& t : text_store) text_index.push_back(t.c_str());
    records.settings.zone = 0;
    records.settings.level = 0;
    records.settings.players = 1;
    records.settings.rivalry = 0;
    if (with_cells) w.files().add("zone01.txt", test_cells());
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

// One level of the sample set on the test world, set up and ticked as the
// zone session plays it: its files read through the landed level set-up,
// the zone's ambient object, the timer, the players steered by scripts.
#pragma once

#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "tools/sample-data/levels.h"
#include "tools/sample-data/solutions.h"

#include <string>

namespace levels_kit {

// Every file of the set, generated once for the whole test program.
const sample::file_list& set_files();
const std::vector<uint8_t>& set_file(const std::string& name);

class level_run {
 public:
  explicit level_run(const sample::level_entry& e, uint32_t seed = 1);
  ~level_run();
  level_run(const level_run&) = delete;
  level_run& operator=(const level_run&) = delete;

  bool loaded() const { return loaded_; }
  int created() const { return created_; }
  int32_t level_time() const { return level_time_; }
  int players_in_play() const { return in_play_; }

  // The players steer by these scripts from the next tick on.
  void steer(const sample::solution& s);
  // One tick of play: contacts and updates, the timer, the players' ends.
  void tick();
  // Ticks until every placed player has left (or `limit`); answers the
  // ticks run.
  int run_to_end(int limit);

  // 0 not placed, 1 playing, 2 left by the exit, 3 died (as the session keeps it).
  uint8_t state(int number) const { return state_[number]; }
  int ticks() const { return ticks_; }
  // Where each player is, for failure messages.
  std::string where() const;

 private:
  kit::headless_panel panels_;   // outlives the world, whose end deletes the players
  kit::test_world world_;
  kit::text_recorder texts_{16};   // score popups and captions
  sample::level_entry entry_;
  bool loaded_ = false;
  int created_ = 0;
  int32_t level_time_ = 0;
  uint8_t state_[2] = {0, 0};
  int in_play_ = 0;
  int ticks_ = 0;
};

}  // namespace levels_kit

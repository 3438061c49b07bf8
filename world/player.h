// The player character: the figure a person steers. Once a tick it reads its
// controls and, whenever it is not moving, decides the next move: leave
// through the exit, fall, climb, walk, push, turn, go into a house or a lift,
// or use the fire button on levers, padlocks, balloons and charm cells.
// It carries its status panel and keeps its score and lives in
// player_progress.
#pragma once

#include "world/class_lists.h"
#include "world/controls.h"
#include "world/creature.h"
#include "world/status_panel.h"

#include <cstdint>

namespace world {

// The player's states beyond the shared ones.
enum player_state : uint8_t {
  strain_left = 6, strain_right = 7,
  front_pose = 12, turn_left = 13, turn_right = 14,
  charm_left = 15, charm_right = 16,
  ride_balloons = 29, balloons_left = 30, balloons_right = 31, hover = 32,
  caught = 37, trodden = 38, burnt = 40, sphere_death = 43,
  lever_back = 49, lever_forth = 50,
  waiting = 54,
};

enum player_outcome : uint8_t { outcome_playing = 0, outcome_dead = 1, outcome_exit = 2 };

// The score, lives and panel texts of each player, kept across levels by
// the session.
struct player_progress_t {
  int players = 1;
  int32_t score[2] = {0, 0};
  uint8_t lives[2] = {3, 3};
  uint8_t icon[2] = {0, 1};           // number icon value
  uint8_t device[2] = {device_keys_one, device_keys_two};
  uint8_t local[2] = {1, 1};          // 0: played on another machine
  const char* name[2] = {"", ""};
  const char* caption = "";
};
extern player_progress_t player_progress;

// Where a player's control bits come from: by default read_controls of its
// device; a network game installs the bytes received for each player.
using player_controls_fn = control_bits (*)(int number);
player_controls_fn set_player_controls_source(player_controls_fn source);

class player : public creature {
 public:
  player(int cell_x, int cell_y, uint8_t number);
  ~player() override;
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint16_t target_x = 0, target_y = 0;   // the cell a charm acts on
  uint8_t fall_count = 0;                // cells fallen in the current fall
  uint8_t outcome = outcome_playing;
  uint8_t fire_lock = 1;                 // fire ignored while non-zero
  uint8_t fidget = 0;                    // fidget kind + 1 while one plays
  uint8_t number;
  status_panel panel;

  uint32_t exit_flag() const;
  bool dying() const { return outcome == outcome_dead; }

 private:
  // Contacts.
  bool contacts_apply() const;
  bool touch_contacts();
  bool touch(game_object& o);
  void take_key(game_object& key);
  void take_bonus(game_object& bonus);
  bool touch_deadly(game_object& o);
  bool lands_on(game_object& enemy, int dx, int dy);
  void die(uint8_t s, int sample);
  void set_death_z(int drop);

  // Messages.
  intptr_t query(intptr_t arg);
  intptr_t hit(intptr_t arg);
  intptr_t arrive();

  // Decisions at rest; false when the update ends there.
  bool decide(control_bits c);
  bool leave_through_exit();
  bool leave_at_border();
  void lift_decision(control_bits c);
  void house_decision(control_bits c);
  void standing_decision(control_bits c);
  bool fall_decision(uint32_t below);
  void land();
  void control_decision(control_bits& c, uint32_t below);
  void up_decision();
  void down_decision(uint32_t below);
  void side_decision(int side);
  void turn(int side);
  bool house_walkable(int side) const;
  void fire_decision(control_bits& c);
  bool pull_lever();
  bool open_padlock();
  void take_balloons(control_bits& c);
  void fall_by_last_state();

  // Motions while moving.
  void run_move(control_bits c);
  void fall_tick();
  void charm_tick();
  void charm_effect();
  void balloon_tick(control_bits c);
  void death_tick();
  void idle_tick();
  void start_fidget();
  void fidget_tick();
};

// The two player characters by player number (0, 1), null where none is in
// the level: a player enters its slot when it is made and leaves it when it
// is deleted, and reset_level_state (level_state.h) empties both.
struct player_slots {
  static constexpr int capacity = 2;
  game_object* items[capacity] = {};

  game_object* at(int number) const { return number >= 0 && number < capacity ? items[number] : nullptr; }
  void enter(int number, game_object* o) {
    if (number >= 0 && number < capacity) items[number] = o;
  }
  void forget(const game_object* o) {
    for (game_object*& p : items)
      if (p == o) p = nullptr;
  }
  void clear() { *this = player_slots(); }
};
extern player_slots player_list;

// One life more, up to 9, shown on the panel.
void player_add_life(player& p);

// Adds to the player's score and the panel's running number.
void player_add_score(player& p, int32_t points);

// The facing a state leaves: left, right, or neither (the screen).
bool facing_left_state(uint8_t s);
bool facing_right_state(uint8_t s);

// Mask of the fidget frame `frame` (0..15) of kind `k` (0..7), in group 4.
int fidget_mask(int k, int frame);

// Speeds in 16.16 pixels a tick.
constexpr int32_t player_speed = 78643;   // 1.2
constexpr int32_t player_sink = 13107;    // 0.2

}  // namespace world

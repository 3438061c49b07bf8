// The test world: everything a level object needs to run without a screen,
// set up for one test and torn down after it.
//
//   kit::test_world w;                           // 37 x 24 empty map, seed 1
//   w.map(fixtures::jlev_writer().border(1));    // or a map of your own
//   w.define(1, world::cell_solid | world::cell_floor);
//   auto& o = w.add<kit::test_object>(5, 3);     // constructed, then entered in object_table
//   world::set_state(o, world::fall);
//   w.run(30);                                   // contacts + updates, 30 ticks
//   EXPECT_EQ(w.cell_of(o), (kit::cell{5, 4}));
//   EXPECT_EQ(w.samples().count(world::sample_sphere), 1);
//
// Fatal errors throw kit::fatal_error (see EXPECT_WORLD_FATAL); files are
// read from w.files(); the random source is seeded.
#pragma once

#include "fixtures/jlev_writer.h"
#include "tests/kit/fatal_trap.h"
#include "tests/kit/headless_scene.h"
#include "tests/kit/memory_files.h"
#include "tests/kit/sample_recorder.h"
#include "tests/kit/seeded_random.h"
#include "tests/kit/test_objects.h"
#include "world/game_object.h"
#include "world/object_table.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kit {

struct cell {
  int x, y;
  bool operator==(const cell&) const = default;
};

class test_world {
 public:
  explicit test_world(uint32_t seed = 1);
  ~test_world();
  test_world(const test_world&) = delete;
  test_world& operator=(const test_world&) = delete;

  // ---- the level
  // Loads the map (a refused map is a test failure).
  test_world& map(const fixtures::jlev_writer& writer);
  // Parses a cells definition text; define() sets one flag word directly.
  test_world& cells(std::string_view text);
  test_world& define(int code, uint32_t flags, int16_t value = 0);
  // The occupation codes' words (236-255) of a zone.
  test_world& occupation_flags(int zone_index = 0);
  // Loads an order list from text (with its "Time:" line read).
  test_world& orders(std::string_view text);
  int32_t level_time() const { return level_time_; }
  // Creates the objects of the map's object layer as the session does (rows
  // 22 up to 1, columns 1 to 36): `make` is called for each non-zero code.
  void populate(const std::function<void(int code, int x, int y)>& make);

  // ---- objects
  template <class T, class... Args>
  T& add(Args&&... args) {
    return *world::spawn<T>(std::forward<Args>(args)...);
  }
  // Moves an object to rest on a cell (cell, pixel position and sprite).
  static void place(world::game_object& o, int cell_x, int cell_y);
  // Sends a message as another object would during a tick (a removal is
  // deferred to the end of the call).
  intptr_t send(world::game_object& to, uint8_t type, intptr_t arg);

  // ---- time
  void tick();
  void run(int ticks);
  // Ticks until `done` answers true, at most `limit`; answers the ticks run.
  int run_until(const std::function<bool()>& done, int limit = 10000);

  // ---- reading back
  static cell cell_of(const world::game_object& o) { return {o.cell_x, o.cell_y}; }
  // The integer pixel position.
  static cell pixel_of(const world::game_object& o) { return {o.x >> 16, o.y >> 16}; }
  const world::sprite_record& sprite_of(const world::game_object& o) const;
  static int slot_of(const world::game_object& o) { return world::man_slot(&o); }
  static std::vector<world::game_object*> contacts_of(const world::game_object& o);
  // Live objects in the table; those of one kind, in slot order.
  static int object_count();
  static std::vector<world::game_object*> objects_of_kind(uint8_t kind);
  // Messages received by recording<> objects, optionally only by `o` (its
  // address, also once it is deleted).
  std::vector<received> messages(const void* o = nullptr) const;

  headless_scene& scene() { return scene_; }
  sample_recorder& samples() { return samples_; }
  memory_files& files() { return files_; }
  seeded_random& random() { return random_; }

 private:
  fatal_trap trap_;
  memory_files files_;
  headless_scene scene_;
  sample_recorder samples_;
  seeded_random random_;
  int32_t level_time_ = 150;
};

}  // namespace kit

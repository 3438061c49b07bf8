/*
 * Sets up the world's global state for a test, drives it and reads it back. Construction resets
 * that state and loads a default map; map, cells, define and orders then change it and, returning
 * the object itself, can be chained. Time passes through tick, on which run and run_until are
 * built, while send delivers a single message without a full tick. Since the state is global, two
 * of these objects alive at once would disturb each other.
 */
#include "tests/kit/test_world.h"

#include "flow/win/flow_state.h"
#include "world/cell_flags.h"
#include "world/contacts.h"
#include "world/level_map.h"
#include "world/level_state.h"
#include "world/orders.h"
#include "world/tick.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {

std::vector<received>& message_log() {
  // Built on the first call, so the log is ready however early an object records a message.
  static std::vector<received> log;
  return log;
}

namespace {

// Every test starts from the state at program start, whatever the one
// before it left.
void reset_world() {
  world::reset_world_state();
  flow::reset_flow_state();
  message_log().clear();
}

}  // namespace

test_world::test_world(uint32_t seed) : random_(seed) {
  reset_world();
  map(fixtures::jlev_writer());
}

// The reset runs before the members are destroyed, so random_ and scene_ are still alive during
// it.
test_world::~test_world() { reset_world(); }

test_world& test_world::map(const fixtures::jlev_writer& writer) {
  fixtures::bytes b = writer.build();
  std::string why;
  // A map that fails to parse is recorded as a test failure with its reason, but the test goes on.
  EXPECT_EQ(world::parse_level(world::current_map, b.data(), b.size(), &why), 1) << why;
  return *this;
}

test_world& test_world::cells(std::string_view text) {
  world::parse_cells(text);
  return *this;
}

test_world& test_world::define(int code, uint32_t flags, int16_t value) {
  world::cell_flags[code & 0xFF] = flags;
  world::cell_values[code & 0xFF] = value;
  return *this;
}

test_world& test_world::occupation_flags(int zone_index) {
  world::set_occupation_flags(zone_index);
  return *this;
}

test_world& test_world::orders(std::string_view text) {
  world::set_orders(text);
  // Set anew before each read, so the time of an earlier order list does not carry over.
  level_time_ = 150;
  world::read_time(level_time_);
  return *this;
}

void test_world::populate(const std::function<void(int, int, int)>& make) {
  const world::level_map& m = world::current_map;
  if (!m.has_c()) return;
  // Calls make from the bottom row up and left to right, skipping code 0. Layer C is stored row by
  // row: on a map 37 wide, cell (3, 2) is at 2 * 37 + 3 = 77.
  for (int y = 22; y >= 1; --y)
    for (int x = 1; x <= 36; ++x)
      if (uint8_t code = m.layer_c[size_t(y) * m.width + x]) make(code, x, y);
}

void test_world::place(world::game_object& o, int cell_x, int cell_y) {
  o.cell_x = static_cast<int16_t>(cell_x);
  o.cell_y = static_cast<int16_t>(cell_y);
  // Positions hold whole units in the upper 16 bits, so a resting place of 24 is stored as
  // 1572864. The sprite is synchronised last, once the new position is complete.
  o.x = world::resting_x(cell_x) << 16;
  o.y = world::resting_y(cell_y) << 16;
  world::sprite_sync(o);
}

intptr_t test_world::send(world::game_object& to, uint8_t type, intptr_t arg) {
  world::begin_man_tick();
  intptr_t answer = to.message(type, arg);
  world::end_man_tick();
  return answer;
}

void test_world::tick() { world::run_tick(); }

void test_world::run(int ticks) {
  for (int i = 0; i < ticks; ++i) tick();
}

int test_world::run_until(const std::function<bool()>& done, int limit) {
  int ran = 0;
  // The condition is asked before each tick, so one that already holds gives 0 and runs nothing. A
  // result equal to limit does not tell whether the last tick met it.
  while (ran < limit && !done()) {
    tick();
    ++ran;
  }
  return ran;
}

const world::sprite_record& test_world::sprite_of(const world::game_object& o) const {
  EXPECT_GE(o.sprite, 0) << "the object has no sprite";
  // The expectation above does not stop the function, so slot 0 stands in for a negative index.
  return scene_.sprite(o.sprite < 0 ? 0 : o.sprite);
}

std::vector<world::game_object*> test_world::contacts_of(const world::game_object& o) {
  std::vector<world::game_object*> out;
  for (int k = 0; k < o.contact_count; ++k) out.push_back(world::contact(o, k));
  return out;
}

int test_world::object_count() {
  int n = 0;
  // Slots below count can be empty, so count bounds the scan but is not the number of objects.
  for (int slot = 0; slot < world::object_table.count; ++slot) n += world::object_table.slots[slot] != nullptr;
  return n;
}

std::vector<world::game_object*> test_world::objects_of_kind(uint8_t kind) {
  std::vector<world::game_object*> out;
  for (int slot = 0; slot < world::object_table.count; ++slot)
    if (world::game_object* o = world::object_table.slots[slot]; o && o->kind == kind) out.push_back(o);
  return out;
}

std::vector<received> test_world::messages(const void* o) const {
  std::vector<received> out;
  // Null selects every message. Receivers are compared by address and not read, so a deleted
  // object can still be asked about.
  for (const received& r : message_log())
    if (!o || r.receiver == o) out.push_back(r);
  return out;
}

}  // namespace kit

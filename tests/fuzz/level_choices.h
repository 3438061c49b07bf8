// Builds a whole level from a fuzzer's bytes: the zone, a map with floors,
// ladders, lift shafts, houses and their fronts, exits and pipes, object
// codes, and an order list whose blocks use each scripted object's words.
#pragma once

#include "fixtures/bytes.h"
#include "fixtures/jlev_writer.h"
#include "world/cell_flags.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace level_fuzz {

// The input read as a stream of choices. Once it has run out the choices go
// on from a generator seeded with the whole input, so that a short input
// still makes a full level and a long run of controls.
class choices {
 public:
  choices(const uint8_t* data, size_t size) : data_(data), left_(size) {
    for (size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 0x01000193u;
  }
  uint8_t byte() {
    if (left_) {
      --left_;
      return *data_++;
    }
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return uint8_t(state_ >> 24);
  }
  uint32_t word() { return uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24; }
  // A value in 0 .. n - 1 (n at most 256 takes one byte).
  int below(int n) {
    if (n <= 1) return 0;
    return n <= 256 ? byte() % n : int(word() % uint32_t(n));
  }
  bool one_in(int n) { return below(n) == 0; }

 private:
  const uint8_t* data_;
  size_t left_;
  uint32_t state_ = 0x811C9DC5u;
};

// The zone's cell codes and what they mean.
enum cell_code : uint8_t {
  open_cell = 0, wall, ledge, ladder, lower_stop, upper_stop, exit_cell, house, charm_spot, fire_wall,
  ceiling, shaded, scenery, front, cell_codes,
  first_pipe = 96,   // 96-101: the six empty pipe pieces
};

inline void define_cells(int zone_index) {
  using namespace world;
  const uint32_t words[cell_codes] = {
      0,
      cell_solid | cell_floor | cell_casts_shadow,
      cell_floor,
      cell_ladder,
      cell_lift_lower | cell_floor,
      cell_lift_upper,
      cell_pass_one | cell_pass_two,
      cell_house,
      cell_charm_spot | cell_charm_target,
      cell_solid | cell_floor | cell_fire_edge,
      cell_solid | cell_casts_shadow,
      cell_takes_shadow,
      cell_background,
      0,
  };
  for (int c = 0; c < cell_codes; ++c) {
    cell_flags[c] = words[c];
    cell_values[c] = int16_t(c % 5);
  }
  for (int p = 0; p < 6; ++p) cell_flags[first_pipe + p] = zone_index == 4 ? cell_pipe : 0;
  set_occupation_flags(zone_index);
}

// The words of each scripted object's order block, by object code.
struct script {
  int code;
  const char* words[24];
};
inline const script scripts[] = {
    {5, {"MoveLift", "LiftMan", "LiftEmpty", "Pause"}},
    {16, {"Walk", "Pause", "PushLever", "Lifted", "CellLift", "CellLever", "BallOut", "1", "ForgetLift", "CellOut",
          "Hand", "CanGo", "Ladder", "FullLift", "Look", "HandOff", "Baloon", "CheckCell", "Where", "CheckFire"}},
    {19, {"Nothing"}},
    {24, {"Walk", "Pause", "Nop", "1", "CanGo"}},
    {35, {"BallOut", "Hand"}},
    {36, {"MoveLift", "OpenHole", "BallOut", "Hand", "HeavyDoor", "Ladder", "MoveCell", "MoveIsle", "BackCell",
          "1", "Bridge", "Rotate", "HandOff", "TurnVent"}},
    {37, {"MoveLift", "OpenHole", "Hand", "HeavyDoor", "Ladder", "MoveCell", "Nop", "MoveIsle", "BackCell", "1",
          "Rotate", "HandOff", "TurnVent"}},
    {38, {"Transport"}},
};

// Object codes worth placing: every one the set-up knows, and some it does not.
inline const uint8_t object_codes[] = {
    5,  6,  7,  8,  11, 15, 16, 17, 18, 19, 20, 21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,
    33, 35, 36, 37, 38, 40, 43, 47, 48, 50, 53, 54,  55,  56,  60,  63,  64,  66,  69,  70,  74,  78,  82,
    83, 84, 90, 97, 98, 100, 103, 105, 106, 109, 110, 111, 112, 113, 122, 128, 131, 135, 139, 143, 200,
};

struct level {
  int zone_index = 0;
  int players = 1;
  bool scene = false;
  fixtures::bytes map;
  std::string orders;
};

inline int clamp_column(int x) { return x < 1 ? 1 : x > 35 ? 35 : x; }

inline level build_level(choices& in) {
  level l;
  l.zone_index = in.below(5);
  l.players = 1 + in.below(2);
  l.scene = in.one_in(8);
  constexpr int rows = 24, front_rows = 8;
  fixtures::jlev_writer m(37, rows + front_rows);
  m.with_b().with_c();
  m.border(wall);
  // Floors and ledges, some of them ceilings a fire creature can cling to.
  for (int n = 2 + in.below(8); n > 0; --n) {
    const int y = 2 + in.below(21), x = 1 + in.below(35), len = 1 + in.below(20);
    const uint8_t code = std::array<uint8_t, 4>{wall, ledge, fire_wall, ceiling}[size_t(in.below(4))];
    m.row(y, x, clamp_column(x + len), code);
  }
  // Ladders, lift shafts between their stops, houses, exits and scenery.
  for (int n = in.below(4); n > 0; --n) {
    const int x = 1 + in.below(35), top = 1 + in.below(20), len = 1 + in.below(8);
    for (int y = top; y <= top + len && y < 23; ++y) m.cell(x, y, ladder);
  }
  for (int n = in.below(3); n > 0; --n) {
    const int x = 1 + in.below(35), top = 1 + in.below(15), bottom = top + 2 + in.below(6);
    m.cell(x, top, upper_stop).cell(x, bottom, lower_stop).row(bottom + 1, x, x, wall).object(x, bottom, 5);
  }
  for (int n = in.below(3); n > 0; --n) {
    const int x = 1 + in.below(30), y = 2 + in.below(18), w = 1 + in.below(5), h = 1 + in.below(3);
    for (int r = y; r < y + h && r < 23; ++r) m.row(r, x, clamp_column(x + w), house);
    m.object(x, y, uint8_t(82 + in.below(4)));
  }
  for (int n = in.below(3); n > 0; --n) {
    const int x = 1 + in.below(35), y = 1 + in.below(22);
    m.cell(x, y, exit_cell).object(x, y, 33);
  }
  for (int n = in.below(12); n > 0; --n) {
    const int x = 1 + in.below(35), y = 1 + in.below(22);
    const uint8_t code = std::array<uint8_t, 4>{charm_spot, shaded, scenery, ladder}[size_t(in.below(4))];
    if (in.one_in(2)) m.cell(x, y, code);
    else m.second(x, y, code);
  }
  if (l.zone_index == 4)
    for (int n = in.below(20); n > 0; --n) m.cell(1 + in.below(35), 1 + in.below(22), uint8_t(first_pipe + in.below(6)));
  // The house fronts below the level area: blocks of rows apart.
  for (int y = rows + 1; y < rows + front_rows; y += 1 + in.below(3))
    for (int x = in.below(4), w = 1 + in.below(6); w > 0; --w, ++x) m.cell(x, y, in.one_in(3) ? 0 : front);
  // Objects anywhere, the players among them.
  for (int n = in.below(60); n > 0; --n)
    m.object(1 + in.below(35), 1 + in.below(22), object_codes[size_t(in.below(sizeof object_codes))]);
  for (int p = 0; p < 2; ++p)
    if (p < l.players || in.one_in(4)) m.object(1 + in.below(35), 1 + in.below(22), uint8_t(1 + p));
  l.map = m.build();

  // The order list: a block for the first instances of each scripted code.
  if (in.one_in(2)) l.orders += "Time: " + std::to_string(in.below(300)) + "\n";
  for (const script& s : scripts) {
    int words = 0;
    while (words < 24 && s.words[words]) ++words;
    for (int instance = 0; instance < 6; ++instance) {
      if (in.one_in(3)) continue;
      l.orders += std::to_string(s.code) + " " + std::to_string(instance) + "\n{\n";
      int open_groups = 0;
      for (int line = 1 + in.below(8); line > 0; --line) {
        const int shape = in.below(10);
        if (shape == 0) l.orders += "(", ++open_groups;
        if (shape == 1) l.orders += "<", ++open_groups;
        l.orders += s.words[in.below(words)];
        for (int a = 4 + in.below(4); a > 0; --a) l.orders += " " + std::to_string(in.below(42) - 1);
        l.orders += "\n";
        if (open_groups && in.one_in(3)) l.orders += in.one_in(2) ? ")\n" : ">\n", --open_groups;
      }
      while (open_groups-- > 0) l.orders += ")\n";
      l.orders += "}\n";
    }
  }
  return l;
}

}  // namespace level_fuzz

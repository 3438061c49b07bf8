// What each cell code means: `cell_flags` (one flag word per code) and
// `cell_values` (the drawing order of the two cell layers), filled from the
// zone's cells definition file and the occupation codes' fixed words.
#pragma once

#include <cstdint>
#include <string_view>

namespace world {

enum cell_flag : uint32_t {
  cell_house = 0x1,            // h: house interior
  cell_solid = 0x2,            // w: figures stand on it and cannot enter it
  cell_charm_spot = 0x4,       // s: a moving cell may be conjured here
  cell_ladder = 0x8,           // l
  cell_floor = 0x10,           // f: walkers stand on it; landings sound
  cell_charm_target = 0x20,    // t
  cell_casts_shadow = 0x40,    // d
  cell_blocks_push = 0x80,     // x
  cell_lift_lower = 0x100,     // n
  cell_lift_upper = 0x200,     // u
  cell_background = 0x400,     // b: drawn once into the backdrop
  cell_takes_shadow = 0x800,   // e
  cell_no_crush = 0x1000,
  cell_transport = 0x2000,
  cell_pass_one = 0x4000,      // c
  cell_pass_two = 0x8000,      // r
  cell_fire_edge = 0x10000,    // i
  cell_magic_box = 0x20000,
  cell_pipe = 0x40000,         // p
  cell_filled_pipe = 0x80000,
  cell_vent = 0x100000,
};

extern uint32_t cell_flags[256];
extern int16_t cell_values[256];

// Includes of a cells definition file nest at most this deep.
constexpr int max_cells_include_depth = 8;

// Reads the cells definition file `name` (through the data files) into the
// tables: 1 read, 0 when it cannot be opened.
int read_cells(const char* name);

// Processes the lines of a cells definition text (carriage returns already
// removed); includes are read through the data files.
void parse_cells(std::string_view text);

// The flag word of one letter of a definition line (without case); 0 for a
// letter that is not in the table.
uint32_t cell_letter_flag(char letter);

// Sets the fixed words of the occupation codes 236-255 that objects write
// into the map; `zone_index` from 0 (the fifth zone's vents differ).
void set_occupation_flags(int zone_index);

// All words and values back to 0, as at program start.
void clear_cell_tables();

}  // namespace world

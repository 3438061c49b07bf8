// Building a level of the zone session: its file names and the walk over the
// map that settles the two cell layers and creates the level objects.
#pragma once

#include "flow/object_factory.h"
#include "world/level_map.h"

#include <cstdint>
#include <string>

namespace flow {

// The kind of level a file name asks for.
enum class level_kind : char { play = 'l', password = 'd', game_over = 'o' };

// kind letter + players digit + mode letter + zone + level + ".lev", e.g.
// "l1_01-01.lev"; the game-over scene's name has no level part. Zone and
// level are indices from 0.
std::string level_file_name(level_kind kind, int players, bool rivalry, int zone_index,
                            int level_index);
// The level's order list: the name with everything after its first '.'
// replaced by "txt".
std::string order_list_name(const std::string& level_name);
// "zone%2.2u.txt" of the zone.
std::string cells_file_name(int zone_index);

// Every zone has this many levels.
constexpr int zone_level_count = 10;

// Empties what one level holds (world::reset_level_state), then loads the map,
// its order list (the level time from its "Time:" line, else 150 s) and the
// zone's cells definition file. False, with nothing more read, when the map
// cannot be loaded; a missing order list or cells file is fatal.
bool load_level_files(const std::string& level_name, int zone_index, int32_t& level_time);
// A level that cannot be loaded is passed over: the next level index, and
// false once the zone has no more levels.
bool skip_missing_level(int& level_index);

// Where the sprite of cell code `code` at column c, row r is drawn: a
// higher cell value moves it up, to the right and behind.
struct cell_position {
  int x, y, z;
  bool operator==(const cell_position&) const = default;
};
cell_position cell_sprite_position(uint8_t code, int c, int r);

// Receives a cell drawn once into the static picture: its mask and place.
using backdrop_sink = void (*)(void* self, int mask, const cell_position& at);

// The border of the level area into the backdrop: layer-A cells of column
// 0 (rows 22 up to 1) and of row 23 (columns 1 to 36), code 0 included.
void draw_border(const world::level_map& map, backdrop_sink backdrop, void* self);

// Walks rows 22 up to 1, columns 1 to 36: a layer-B code on an empty layer-A
// cell moves to layer A; each cell code becomes a backdrop cell (those with
// the background flag, given to `backdrop` when it is not null) or a
// level_scene sprite whose slot the map keeps; the lower cell value ends in
// layer A; and each object-layer code creates its objects. Then every cell
// that casts a shadow onto a cell below that takes one gets a translucent
// shadow sprite there. Answers the objects created.
int place_level_objects(world::level_map& map, placement& p, backdrop_sink backdrop = nullptr,
                        void* self = nullptr);

}  // namespace flow

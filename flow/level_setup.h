// Building a level of the zone session: its file names and the walk over the
// map that settles the two cell layers and creates the level objects.
#pragma once

#include "flow/object_factory.h"
#include "world/level_map.h"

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

// Walks rows 22 up to 1, columns 1 to 36: a layer-B code on an empty layer-A
// cell moves to layer A, the lower cell value ends in layer A, and each
// object-layer code creates its objects. Answers the objects created.
int place_level_objects(world::level_map& map, placement& p);

}  // namespace flow

// The map screen's static records: the orbit of each zone's place on the
// map, which the sparkles circle and fly between, and the decorations of
// the map and of the ending.
#pragma once

#include <cstdint>

namespace flow {

struct zone_record {
  int32_t dissolve;        // not 0: the second zone text is dissolved in
  int16_t centre_x, centre_y;
  uint16_t radius;
  uint16_t entry_angle;    // where the sparkles enter the orbit (65536 a turn)
  uint16_t exit_angle;     // where they leave it
  int8_t direction;        // +1 or -1
  uint8_t laps;
  int32_t arrival_speed;   // 16.16: the flight's speed on reaching this orbit
  int32_t flight_speed;    // 16.16: the flight's speed on leaving it
};

// Zone z's screen starts the sparkles on record z and sends them to z + 1.
constexpr int map_zones = 6;   // 0-4 before each zone, 5 after the last
extern const zone_record zone_records[map_zones + 1];

enum decoration_mode : uint8_t { drawn_plain = 0, drawn_translucent = 1 };

struct decoration {
  uint8_t group, first_mask;   // in the map's combined set
  int16_t x, y, z;
  uint8_t mode;
  uint8_t frames;              // 0: not animated
  int32_t speed;               // 16.16 frames a tick
  uint8_t zones;               // bit z: shown on zone z's screen
};

constexpr int map_decoration_count = 9;
extern const decoration map_decorations[map_decoration_count];
constexpr int end_decoration_count = 7;
extern const decoration end_decorations[end_decoration_count];

}  // namespace flow

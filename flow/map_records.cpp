/*
 * Supplies the constant tables behind the map and the ending: the orbit rows and the decoration
 * rows. Two constexpr builders fill the decorations, so a row states only what sets it apart.
 */
#include "flow/map_records.h"

namespace flow {

// The map screen for zone z reads rows z and z + 1, hence one row more than map_zones; the last
// row is only a destination.
const zone_record zone_records[map_zones + 1] = {
    {1, -110, 320, 100, 0x0000, 0x0000, +1, 1, 0, 917},
    {1, 98, 420, 90, 0xE000, 0x2600, +1, 2, 655, 524},
    {1, 410, 390, 110, 0xB000, 0xA000, -1, 2, 458, 524},
    {1, 390, 260, 100, 0x2000, 0x6000, +1, 2, 524, 655},
    {1, 390, 120, 120, 0xE000, 0xE000, -1, 2, 655, 655},
    {1, 100, 100, 80, 0x6000, 0x2C00, +1, 2, 655, 524},
    {1, 280, -20, 10, 0x5400, 0x0000, -1, 0, 524, 0},
};

namespace {

constexpr uint8_t all_zones = 0x3F, before_last = 0x1F;
// In 16.16 this is about 0.1 frame a tick, so a ten-frame flame repeats after about 100 ticks.
constexpr int32_t flicker_speed = 0x1999;

// Zero frames makes step_decorations leave the sprite alone.
constexpr decoration still(uint8_t mask, int16_t x, int16_t y, uint8_t zones) {
  return {0, mask, x, y, 0, drawn_plain, 0, 0, zones};
}
constexpr decoration flame(int16_t x, int16_t y, int32_t speed, uint8_t zones = all_zones) {
  return {1, 0, x, y, 1, drawn_translucent, 10, speed, zones};
}

}  // namespace

const decoration map_decorations[map_decoration_count] = {
    still(8, 26, 354, all_zones),
    still(9, 292, 321, all_zones),
    still(10, 301, 207, all_zones),
    still(11, 280, 31, all_zones),
    still(12, 47, 56, before_last),
    still(13, 0, 0, 1 << 5),
    flame(420, 115, flicker_speed, before_last),
    flame(468, 100, flicker_speed, 1 << 0 | 1 << 1 | 1 << 3 | 1 << 4 | 1 << 5),
    flame(325, 97, flicker_speed, 1 << 2 | 1 << 5),
};

const decoration end_decorations[end_decoration_count] = {
    flame(361, 260, 0x1A1C), flame(407, 275, 0x18D4), flame(457, 280, 0x1C28), flame(446, 245, 0x1999),
    flame(468, 251, 0x1851), flame(505, 265, 0x1AE1), flame(450, 228, 0x170A),
};

}  // namespace flow

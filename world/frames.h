// Frame helpers of the small self-animating objects.
#pragma once

#include <cstdint>

namespace world {

// Takes a level_scene sprite showing `mask` at (x, y) with draw order z,
// visible; answers its slot.
int16_t take_sprite(int x, int y, int z, int mask);

// Shows `frame` of sprite group `group` on a level_scene slot (none: nothing).
void show_frame(int slot, int group, int frame);

// An endless eight-frame flicker: the 16.16 phase advances by speed and its
// whole part, modulo 8, picks the frame after `base` (a mask number).
void flicker(int slot, int32_t& phase, int32_t speed, uint16_t base);

}  // namespace world

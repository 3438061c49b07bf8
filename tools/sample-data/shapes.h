// The small things of the sample set drawn by code: items, marks, doors and
// creatures that are not people. Each takes the frame it shows, so the frames
// of one animation differ; hot spots sit where the game places the thing
// (mostly the bottom centre of its cell).
#pragma once

#include "tools/sample-data/palettes.h"
#include "tools/sample-data/sprite_sets.h"

#include <vector>

namespace sample {

// The colour of door key / padlock / balloon colour k (0..7).
ramp key_ramp(int k);

mask_art key_shape(int colour, bool icon = false);
mask_art padlock_shape(int colour);
mask_art bonus_shape(int value, int frame = 0);
mask_art hand_shape(int style, int direction);
mask_art sparkle_shape(int frame, ramp r = gold);
mask_art flame_shape(int frame, int size = 14);
mask_art door_shape(int variant, int frame);            // frame 0 closed .. 7 open
mask_art exit_door_shape(int frame);                    // 0 closed .. 4 open
mask_art gate_shape(int frame);                         // 0..23: appears, then stands open
mask_art ceiling_drip_shape(int frame, bool falling);   // 0..15 growing, then hanging
mask_art halo_shape(int player, int frame);
mask_art boulder_shape(int frame, int crumble = 0);
mask_art balloons_shape(int colour, int frame, int kind);  // kind 0 sway, 1 taken, 2 burst, 3 hover
mask_art magic_box_shape(int frame);
mask_art pod_shape(int frame);
mask_art snapper_shape(int frame);
mask_art fire_creature_shape(int frame);
mask_art ground_ambient_shape(int frame);
mask_art puff_shape(int frame);
mask_art sphere_shape(int frame);
mask_art storm_shape(int frame);

// Makes every mask of a run differ from the earlier ones: a repeat gets a few
// pixels moved one shade within [low, high].
void make_distinct(std::vector<mask_art>& run, int low = 1, int high = 254);

}  // namespace sample

// The figures of the sample set, drawn by code: a jointed person seen from any
// side in any pose, which the players, captives and patrollers share with
// their own colours, sizes and gear.
#pragma once

#include "tools/sample-data/canvas.h"
#include "tools/sample-data/sprite_sets.h"

#include <cstdint>

namespace sample {

struct figure_look {
  uint8_t skin, hair, tunic, tunic_dark, belt, legs, boots;
  int height = 34;          // feet to the top of the head
  bool helmet = false;
  bool club = false;
  uint8_t gear = 0;         // helmet and club colour
};

struct figure_pose {
  double facing = 0;    // degrees: 0 towards the player, 90 right, -90 left, 180 away
  double stride = 0;    // -1..1, how far the legs swing apart
  double swing = 0;     // -1..1, the arms' swing against the legs
  double reach = 0;     // 0..1, the arms raised towards the facing side
  double raise = 0;     // -1..1, one arm up and the other down (climbing, waving)
  double crouch = 0;    // 0..1, knees bent
  double squash = 0;    // 0..1, flattened from the top
  double tilt = 0;      // degrees the whole figure leans (falls, tumbles)
  int fade = 0;         // 0..16, dithered away (going into a house, dying)
  int mark = -1;        // >= 0: the frame number woven into the belt
};

// The figure on a canvas with the hot spot at the feet, bottom centre.
mask_art draw_figure(const figure_look& look, const figure_pose& pose);

// The shared looks.
figure_look player_look(int number);   // 0 blue, 1 red
figure_look captive_look();
figure_look patroller_look(int variant);

}  // namespace sample

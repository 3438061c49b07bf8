// "men.spr": one group of 1328 masks, the figures and most objects of the
// levels. Every index is drawn (any mask the game picks shows something); the
// ranges below follow the game's sprite numbering.
#include "tools/sample-data/figures.h"
#include "tools/sample-data/shapes.h"
#include "tools/sample-data/zone_sets.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace sample {
namespace {

constexpr double pi = 3.14159265358979323846;

using frame_drawer = std::function<mask_art(int frame, int count)>;

// A run of consecutive mask indexes. The drawer gets the frame counted from 0 within the run, plus
// the run's length; first is not used for drawing, only compared with the masks added so far.
struct range {
  int first, count;
  frame_drawer draw;
};

// A sine running through the given number of full cycles in n frames. Frame n would equal frame 0,
// so whole cycles loop without a doubled frame: with n = 8, frames 0, 2, 4 and 6 give 0, 1, 0 and
// -1.
double wave(int f, int n, double cycles = 1.0) { return std::sin(2 * pi * cycles * f / std::max(n, 1)); }
// Unlike wave, this reaches its end value on the last frame: n = 5 gives 0, 0.25, 0.5, 0.75, 1. A
// run of one frame stays at 0, which also avoids dividing by zero.
double ramp01(int f, int n) { return n > 1 ? double(f) / (n - 1) : 0.0; }

// A figure animation: the pose of frame f of n, the frame woven into the belt.
frame_drawer figure(const figure_look& look, std::function<figure_pose(int, int)> pose) {
  // The look and the pose are captured by value because the drawer is stored in the table and
  // called after men_ranges, whose locals they come from, has returned.
  return [look, pose](int f, int n) {
    figure_pose p = pose(f, n);
    p.mark = f;
    return draw_figure(look, p);
  };
}

// The body dips twice per cycle, lowest when the legs pass each other and highest at full stride:
// with n = 8 the crouch is 0.16 at frame 0, where the stride is 0, and 0 at frame 2, where the
// stride is 1.
figure_pose walking(double facing, int f, int n) {
  figure_pose p;
  p.facing = facing;
  p.stride = wave(f, n);
  p.swing = wave(f, n);
  p.crouch = 0.08 * (1 + std::cos(4 * pi * f / n));
  return p;
}

// Facing 180 turns the back to the player; arms and legs move on the same wave, the legs at 0.4 of
// its height.
figure_pose climbing(int f, int n) {
  figure_pose p;
  p.facing = 180;
  p.raise = wave(f, n);
  p.stride = 0.4 * wave(f, n);
  return p;
}

// The step is fixed and the count ignored, so a full turn takes exactly 16 frames: from -90 at
// frame 0 through 0 at frame 4 to 247.5 at frame 15.
figure_pose spinning(int f, int /*n*/) {
  figure_pose p;
  p.facing = (f - 4) * 22.5;   // the range's fifth frame faces the player
  return p;
}

figure_pose falling(double facing, int f, int n) {
  figure_pose p;
  p.facing = facing;
  p.reach = 0.6 + 0.4 * wave(f, n);
  p.stride = 0.6 * wave(f, n, 2);
  // The tilt adds 10 degrees a frame towards the side faced and does not loop, so a longer run
  // turns further: 40 degrees at the end of 5 frames, 120 at the end of 13.
  p.tilt = (facing < 0 ? -1 : 1) * 10.0 * f;
  return p;
}

figure_pose shading(bool in, int f, int n) {
  figure_pose p;
  p.facing = in ? 0 : 180;
  // Integer steps that finish exactly on the end value in the last frame. With n = 8, shading in
  // goes 14, 12 and so on to 0, and shading out goes 2, 4 and so on to 16.
  p.fade = in ? 16 - 16 * (f + 1) / n : 16 * (f + 1) / n;
  return p;
}

figure_pose charming(double facing, int f, int n) {
  figure_pose p;
  p.facing = facing;
  // The absolute value makes the arms reach out twice per run and keeps the reach between 0.3 and
  // 1; with 16 frames it peaks at frames 4 and 12.
  p.reach = 0.3 + 0.7 * std::fabs(wave(f, n));
  p.raise = 0.5 * wave(f, n, 2);
  return p;
}

figure_pose dying_flat(int f, int n) {
  figure_pose p;
  p.squash = ramp01(f, n);
  return p;
}

// The arms wave three times while the figure sinks to half a crouch. The fade stays below 12: the
// last of 15 frames has 12 * 14 / 15 = 11.
figure_pose burning(double facing, int f, int n) {
  figure_pose p;
  p.facing = facing;
  p.raise = wave(f, n, 3);
  p.fade = 12 * f / n;
  p.crouch = 0.5 * ramp01(f, n);
  return p;
}

figure_pose pushing(double facing, int f, int n) {
  figure_pose p;
  p.facing = facing;
  p.reach = 0.5;
  p.stride = wave(f, n);
  // The figure leans towards the side it pushes.
  p.tilt = facing > 0 ? 12 : -12;
  return p;
}

figure_pose pulling(int f, int n) {
  figure_pose p;
  p.facing = 0;
  // One stroke from fully raised to fully lowered, without a return: five frames give 1, 0.5, 0,
  // -0.5, -1.
  p.raise = 1.0 - 2.0 * ramp01(f, n);
  return p;
}

// The facing sways 20 degrees to either side of the front; the patroller's ranges add 90 or -90 to
// it to idle sideways.
figure_pose idling(int f, int n) {
  figure_pose p;
  p.facing = 20 * wave(f, n);
  p.swing = 0.4 * wave(f, n, 2);
  p.crouch = 0.15 * std::fabs(wave(f, n));
  return p;
}

figure_pose stunned(int f, int n) {
  figure_pose p;
  p.facing = 0;
  p.tilt = 14 * wave(f, n);
  p.crouch = 0.4;
  return p;
}

figure_pose beating(int f, int n) {
  figure_pose p;
  p.facing = 90;
  p.raise = wave(f, n);
  p.reach = 0.5 + 0.5 * wave(f, n);
  return p;
}

// Facing and tilt both make one full turn over the run; with 8 frames each step is 45 degrees and
// the fade equals the frame number.
figure_pose tumbling(int f, int n) {
  figure_pose p;
  p.facing = 360.0 * f / n;
  p.tilt = 360.0 * f / n;
  p.fade = 8 * f / n;
  return p;
}

// It ends fully crouched and tilted by 30 degrees. Called with n - 1 - f it plays backwards, and
// the patrollers use that to get up again.
figure_pose wilting(int f, int n) {
  figure_pose p;
  p.crouch = ramp01(f, n);
  p.tilt = 30 * ramp01(f, n);
  return p;
}

figure_pose riding(int f, int n) {
  figure_pose p;
  p.raise = 0;
  p.reach = 0;
  p.stride = 0.5 * wave(f, n);
  p.facing = 10 * wave(f, n);
  p.tilt = 4 * wave(f, n);
  return p;
}

// An index no animation names: a figure in a pose of its own.
frame_drawer spare(const figure_look& look) {
  // The turn starts at -90 and stops one step short of 90: four frames face -90, -45, 0 and 45,
  // and a single frame faces -90.
  return figure(look, [](int f, int n) {
    figure_pose p;
    p.facing = -90 + 180.0 * f / std::max(n, 1);
    p.stride = wave(f, n, 3);
    return p;
  });
}

// The rider of balloons: a figure hanging under a bunch.
mask_art balloon_ride(int f, int n, const figure_look& look) {
  figure_pose p = riding(f, n);
  // The mark is set here because this figure is drawn directly and not through figure(), which
  // would do it.
  p.mark = f;
  mask_art man = draw_figure(look, p);
  mask_art bunch = balloons_shape(f % 4, f, 0);
  // The 30 extra rows hold the bunch above the figure. The hot spot is the figure's own, moved by
  // the offset it is drawn at, so a ride is placed by its rider and not by the balloons.
  canvas c(34, man.image.height + 30);
  c.blit(bunch.image, 2, 0);
  c.blit(man.image, 1, 30);
  return {c, 1 + man.hot_x, 30 + man.hot_y};
}

mask_art halo_ring(int player, int f) { return halo_shape(player, f); }

// The table must cover the indexes without gap or overlap: each range starts where the one before
// it ends, as 8 + 16 = 24 does for the third. A changed count therefore means changing a neighbour
// too, often a spare range, which is there to fill indexes that no animation names. The last range
// ends at 1295 + 33 = 1328.
std::vector<range> men_ranges() {
  const figure_look p1 = player_look(0), p2 = player_look(1), cap = captive_look();
  const figure_look pat0 = patroller_look(0), pat1 = patroller_look(1);
  return {
      {0, 8, figure(p1, climbing)},
      {8, 16, figure(p1, spinning)},
      {24, 1, spare(p1)},
      {25, 12, figure(cap, [](int f, int n) { return walking(-90, f, n); })},
      {37, 12, figure(cap, [](int f, int n) { return walking(90, f, n); })},
      {49, 4, figure(cap, [](int f, int n) { return falling(-90, f, n); })},
      {53, 4, figure(cap, [](int f, int n) { return falling(90, f, n); })},
      {57, 14, figure(pat0, [](int f, int n) { return walking(-90, f, n); })},
      {71, 1, spare(pat0)},
      {72, 8, [](int f, int) { return key_shape(f); }},
      {80, 8, [](int f, int) { return padlock_shape(f); }},
      {88, 4, [](int f, int) { return bonus_shape(2, f); }},
      {92, 4, spare(p1)},
      {96, 8, figure(p1, [](int f, int n) { return shading(true, f, n); })},
      {104, 8, figure(pat0, climbing)},
      {112, 3, spare(pat0)},
      {115, 4, [](int f, int) { return hand_shape(0, f); }},
      {119, 1, spare(p1)},
      {120, 8, [](int f, int) { return door_shape(0, f); }},
      {128, 1, spare(p1)},
      {129, 1, [](int, int) { return ceiling_drip_shape(15, true); }},
      {130, 1, [](int, int) { return bonus_shape(0); }},
      {131, 4, [](int f, int) { return hand_shape(1, f); }},
      {135, 1, [](int, int) { return bonus_shape(1); }},
      {136, 5, [](int f, int) { return exit_door_shape(f); }},
      {141, 3, spare(p1)},
      {144, 8, [](int f, int) { return door_shape(1, f); }},
      {152, 8, [](int f, int) { return flame_shape(f); }},
      {160, 7, [](int f, int) { return sparkle_shape(f); }},
      {167, 1, spare(p1)},
      {168, 16, [](int f, int) { return ceiling_drip_shape(f, false); }},
      {184, 8, [](int f, int) { return door_shape(1, 7 - f); }},
      {192, 24, [](int f, int) { return gate_shape(f); }},
      {216, 16, figure(p1, [](int f, int n) { return walking(-90, f, n); })},
      {232, 16, figure(p1, [](int f, int n) { return walking(90, f, n); })},
      {248, 8, figure(p1, [](int f, int n) { return shading(false, f, n); })},
      {256, 5, figure(p1, [](int f, int n) { return falling(-90, f, n); })},
      {261, 5, figure(p1, [](int f, int n) { return falling(90, f, n); })},
      {266, 16, figure(p1, [](int f, int n) { return charming(-90, f, n); })},
      {282, 16, figure(p1, [](int f, int n) { return charming(90, f, n); })},
      {298, 8, figure(cap, [](int f, int n) { return shading(true, f, n); })},
      {306, 8, figure(cap, [](int f, int n) { return shading(false, f, n); })},
      {314, 12, figure(cap, [](int f, int n) {
         figure_pose p = idling(f, n);
         p.raise = wave(f, n);   // waving from the cage
         return p;
       })},
      {326, 14, figure(pat0, [](int f, int n) { return walking(90, f, n); })},
      {340, 7, figure(pat0, [](int f, int n) { return shading(false, f, n); })},
      {347, 21, figure(pat0, stunned)},
      {368, 5, figure(pat0, beating)},
      {373, 17, figure(p1, dying_flat)},
      {390, 16, figure(pat0, [](int f, int n) {
         // Wilting in reverse: frame 0 is fully crouched and frame 15 stands upright.
         figure_pose p = wilting(n - 1 - f, n);
         p.facing = f < 8 ? -90 : 90;
         return p;
       })},
      {406, 1, [](int, int) { return bonus_shape(3); }},
      {407, 4, spare(p1)},
      {411, 15, figure(p1, [](int f, int n) { return burning(-90, f, n); })},
      {426, 15, figure(p1, [](int f, int n) { return burning(90, f, n); })},
      {441, 11, [](int f, int) { return halo_ring(0, f); }},
      {452, 11, [](int f, int) { return halo_ring(1, f); }},
      {463, 6, figure(cap, wilting)},
      {469, 8, figure(p1, wilting)},
      {477, 8, spare(p1)},
      {485, 2, [](int f, int) {
         // The two frames are snapper frames 0 and 3, laid on their side by a quarter turn about
         // the middle of the bottom row.
         mask_art m = snapper_shape(f * 3);
         m.image = rotated(m.image, 90, m.image.width / 2.0, m.image.height - 1.0);
         return m;
       }},
      {487, 5, figure(cap, pulling)},
      {492, 4, figure(p1, pulling)},
      {496, 16, [](int f, int) { return sphere_shape(f); }},
      {512, 1, spare(p1)},
      {513, 13, figure(p1, [](int f, int n) {
         figure_pose p = falling(90, f, n);
         // Replaces the default squash, so the figure flattens to half while it falls, and tilts
         // up to 120 degrees.
         p.squash = 0.5 * ramp01(f, n);
         return p;
       })},
      {526, 13, figure(p1, [](int f, int n) {
         figure_pose p = falling(-90, f, n);
         p.squash = 0.5 * ramp01(f, n);
         return p;
       })},
      {539, 6, spare(p1)},
      {545, 11, figure(pat0, [](int f, int n) { return burning(-90, f, n); })},
      {556, 11, figure(pat0, [](int f, int n) { return burning(90, f, n); })},
      {567, 10, figure(cap, [](int f, int n) { return burning(-90, f, n); })},
      {577, 10, figure(cap, [](int f, int n) { return burning(90, f, n); })},
      {587, 8, figure(cap, climbing)},
      {595, 8, figure(p1, [](int f, int n) { return pushing(-90, f, n); })},
      {603, 8, figure(p1, [](int f, int n) { return pushing(90, f, n); })},
      {611, 14, figure(p1, dying_flat)},
      {625, 2, spare(p1)},
      {627, 8, figure(cap, [](int f, int n) { return pushing(-90, f, n); })},
      {635, 8, figure(cap, [](int f, int n) { return pushing(90, f, n); })},
      {643, 8, figure(p1, tumbling)},
      {651, 12, figure(pat0, [](int f, int n) {
         figure_pose p = idling(f, n);
         // Idling sways around 0, so this gives facings from -110 to -70.
         p.facing = -90 + p.facing;
         return p;
       })},
      {663, 12, figure(pat0, [](int f, int n) {
         figure_pose p = idling(f, n);
         p.facing = 90 + p.facing;
         return p;
       })},
      {675, 18, figure(cap, idling)},
      {693, 12, spare(p1)},
      {705, 1, figure(p2, [](int, int) { return figure_pose{}; })},
      {706, 20, spare(p2)},
      {726, 1, figure(p2, [](int, int) {
         figure_pose p;
         // The same angle as frame 5 of spinning, (5 - 4) * 22.5.
         p.facing = 22.5;
         return p;
       })},
      {727, 174, spare(p2)},
      {901, 44, figure(p1, [](int f, int n) {
         // The idling loop restarts every 16 frames while the arms make three waves over all 44,
         // so a repeated idle pose comes with another arm position: frame 20 idles like frame 4
         // but raises the arms differently.
         figure_pose p = idling(f % 16, 16);
         p.raise = wave(f, n, 3);
         return p;
       })},
      {945, 44, figure(p2, [](int f, int n) {
         figure_pose p = idling(f % 16, 16);
         p.raise = wave(f, n, 3);
         return p;
       })},
      {989, 37, [](int f, int) { return snapper_shape(f); }},
      {1026, 1, spare(pat1)},
      {1027, 8, figure(pat1, [](int f, int n) { return walking(-90, f, n); })},
      {1035, 8, figure(pat1, [](int f, int n) { return walking(90, f, n); })},
      {1043, 8, figure(pat1, climbing)},
      {1051, 14, figure(pat1, stunned)},
      {1065, 18, figure(pat1, [](int f, int n) { return wilting(n - 1 - f, n); })},
      {1083, 6, figure(pat1, beating)},
      {1089, 8, figure(pat1, wilting)},
      {1097, 2, spare(pat1)},
      {1099, 21, [](int f, int) { return boulder_shape(f, f < 9 ? f : 0); }},
      {1120, 39, spare(p1)},
      {1159, 4, [](int f, int) { return hand_shape(3, f); }},
      {1163, 4, [](int f, int) { return hand_shape(2, f); }},
      {1167, 8, [](int f, int) { return flame_shape(f + 3, 10); }},
      {1175, 70, spare(p1)},
      {1245, 6, [p1](int f, int n) { return balloon_ride(f, n, p1); }},
      {1251, 4, [cap](int f, int n) { return balloon_ride(f, n, cap); }},
      {1255, 18, spare(p1)},
      {1273, 6, [](int f, int) { return bonus_shape(8 + f); }},
      {1279, 16, spare(p1)},
      {1295, 33, [](int f, int) { return storm_shape(f); }},
  };
}

}  // namespace

// Masks get their indexes purely from the order in which they are added, so each range is checked
// against the running count before it is drawn. An error in the table throws here and yields no
// file, where otherwise every later sprite would sit at a wrong index.
fixtures::bytes men_file() {
  set_builder set;
  for (const range& r : men_ranges()) {
    if (set.count() != r.first) throw std::logic_error("men.spr: ranges out of order");
    std::vector<mask_art> run;
    for (int f = 0; f < r.count; ++f) run.push_back(r.draw(f, r.count));
    // Applied to one range at a time, so it compares frames of the same animation and not those of
    // different ranges.
    make_distinct(run);
    for (const mask_art& m : run) set.add(m);
  }
  // The check in the loop sees only where ranges start; this one catches a wrong count in the last
  // range.
  if (set.count() != men_masks) throw std::logic_error("men.spr: wrong mask count");
  return set.file(shared_palette());
}

}  // namespace sample

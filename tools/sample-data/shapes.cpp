/*
 * Draws the masks of keys, treasures, doors, creatures and effects from circles, lines and boxes
 * in ramp colours. Each shape function starts with an empty canvas, works out positions and shades
 * from its arguments, paints back to front and ends by attaching a hot spot, usually the bottom
 * centre for things that stand and the middle for things that float. No state is kept between
 * calls, so the same arguments give the same mask. make_distinct works afterwards on a whole run
 * of frames and edits those that repeat an earlier one.
 */
#include "tools/sample-data/shapes.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

constexpr double pi = 3.14159265358979323846;

int round_to(double v) { return static_cast<int>(std::lround(v)); }

// A mask standing on the bottom centre of its canvas.
mask_art standing(canvas c) {
  // The sizes are read first because the canvas is moved out in the return.
  const int w = c.width, h = c.height;
  return {std::move(c), w / 2, h - 1};
}

mask_art centred(canvas c) {
  const int w = c.width, h = c.height;
  return {std::move(c), w / 2, h / 2};
}

// A star of `points` spikes.
void star(canvas& c, int cx, int cy, int r, int points, double turn, uint8_t colour) {
  for (int i = 0; i < points; ++i) {
    const double a = turn + 2 * pi * i / points;
    c.line(cx, cy, cx + round_to(std::cos(a) * r), cy + round_to(std::sin(a) * r), colour);
  }
  c.put(cx, cy, colour);
}

}  // namespace

ramp key_ramp(int k) {
  static constexpr ramp ramps[8] = {red, blue, green, gold, purple, orange, cyan, grey};
  return ramps[k & 7];
}

mask_art key_shape(int colour, bool icon) {
  const ramp r = key_ramp(colour);
  canvas c(16, 10);
  c.ring(4, 4, 3, ink(r, 11));
  c.ring(4, 4, 2, ink(r, 8));
  c.rect(7, 3, 8, 2, ink(r, 12));
  c.rect(11, 5, 2, 3, ink(r, 9));
  // Odd colours get a longer last tooth, so neighbouring keys differ in shape as well as in hue.
  c.rect(14, 5, 1, 2 + (colour & 1), ink(r, 9));
  c.put(3, 2, ink(r, 15));
  if (!icon) c.outline(ink(grey, 1));
  return icon ? centred(c) : standing(c);
}

mask_art padlock_shape(int colour) {
  const ramp r = key_ramp(colour);
  canvas c(14, 18);
  c.ring(7, 6, 4, ink(grey, 12));
  c.ring(7, 6, 3, ink(grey, 9));
  c.rect(1, 7, 12, 11, ink(r, 10));
  c.frame(1, 7, 12, 11, ink(r, 6));
  c.rect(6, 10, 2, 5, ink(grey, 1));
  c.put(3, 9, ink(r, 14));
  return standing(c);
}

mask_art bonus_shape(int value, int frame) {
  canvas c(16, 16);
  const int glint = frame % 4;
  // The remainder picks the treasure and the quotient the number of pips at the bottom: value 16
  // is a ruby with three pips. Eight pips fill the 16 columns, which value 55 reaches.
  switch (value % 7) {
    case 0:   // a coin
      c.disc(8, 8, 6, ink(gold, 11));
      c.ring(8, 8, 6, ink(gold, 7));
      c.rect(7, 5, 2, 6, ink(gold, 14));
      break;
    case 1:   // a diamond
      c.triangle(8, 1, 2, 7, 14, 7, ink(cyan, 13));
      c.triangle(2, 8, 14, 8, 8, 15, ink(cyan, 9));
      break;
    case 2:   // a ruby
      c.ellipse(8, 9, 5, 6, ink(red, 10));
      c.ellipse(7, 7, 2, 2, ink(red, 14));
      break;
    case 3:   // a crown
      c.rect(2, 8, 13, 6, ink(gold, 12));
      c.triangle(2, 8, 5, 8, 2, 2, ink(gold, 12));
      c.triangle(7, 8, 10, 8, 8, 1, ink(gold, 12));
      c.triangle(12, 8, 15, 8, 15, 2, ink(gold, 12));
      c.put(8, 10, ink(red, 11));
      break;
    case 4:   // an emerald
      c.rect(4, 3, 9, 11, ink(green, 10));
      c.rect(6, 5, 5, 7, ink(green, 13));
      break;
    case 5:   // a potion
      c.disc(8, 10, 5, ink(purple, 10));
      c.rect(7, 1, 3, 5, ink(grey, 12));
      break;
    default:  // an amulet
      c.ring(8, 8, 6, ink(orange, 10));
      c.disc(8, 8, 3, ink(blue, 11));
      break;
  }
  // Higher values carry more pips; the glint walks round the frame.
  for (int i = 0; i < value / 7 + 1; ++i) c.put(1 + 2 * i, 15, ink(grey, 14));
  c.put(3 + 3 * glint, 2 + glint, ink(grey, 15));
  c.outline(ink(grey, 1));
  canvas out(c.width + 2, c.height + 2);
  out.blit(c, 1, 1);
  return standing(out);
}

mask_art hand_shape(int style, int direction) {
  static constexpr ramp styles[4] = {skin, gold, cyan, purple};
  const ramp r = styles[style & 3];
  canvas c(18, 18);
  c.rect(3, 7, 8, 7, ink(r, 11));       // palm
  c.rect(11, 8, 6, 2, ink(r, 12));      // finger pointing right
  c.rect(4, 5, 2, 3, ink(r, 9));        // thumb
  c.frame(3, 7, 8, 7, ink(r, 6));
  c.rect(1, 9, 2, 4, ink(blue, 9));     // cuff
  c.outline(ink(grey, 1));
  // Direction 0 left, 1 up, 2 right, 3 down.
  static constexpr double turn[4] = {180, -90, 0, 90};
  canvas t = rotated(c, -turn[direction & 3], 9, 9);
  // Left is the mirrored drawing, not the half turn, which would put the thumb under the palm.
  if ((direction & 3) == 0) t = mirrored(c);
  return centred(t);
}

mask_art sparkle_shape(int frame, ramp r) {
  canvas c(15, 15);
  // Over seven frames the size goes 2, 4, 6, 8, 8, 6, 4; the angle uses the full frame number and
  // turns on.
  const int size = 2 + (frame % 7 < 4 ? frame % 7 : 7 - frame % 7) * 2;
  star(c, 7, 7, size, 4, frame * 0.35, ink(r, 14));
  star(c, 7, 7, size / 2, 4, frame * 0.35 + pi / 4, ink(r, 10));
  return centred(c);
}

mask_art flame_shape(int frame, int size) {
  canvas c(size + 4, size * 2);
  const int w = c.width, h = c.height;
  const int sway = round_to(std::sin(frame * 1.3) * 2);
  const int tip = 2 + (frame % 3);
  c.triangle(w / 2 + sway, tip, 1, h - 5, w - 2, h - 5, ink(orange, 11));
  c.ellipse(w / 2, h - 5, w / 2 - 1, 4, ink(orange, 11));
  c.triangle(w / 2 + sway / 2, tip + 5, 4, h - 5, w - 5, h - 5, ink(gold, 13));
  c.ellipse(w / 2, h - 4, w / 4, 2, ink(gold, 15));
  return standing(c);
}

mask_art door_shape(int variant, int frame) {
  const ramp r = variant ? grey : brown;
  canvas c(20, 30);
  c.frame(0, 0, 20, 30, ink(r, 4));
  c.rect(1, 1, 18, 29, ink(grey, 2));   // the dark opening behind the leaf
  // The leaf loses 2 pixels a frame and stops at 2 from frame 8 on. The handle is drawn while the
  // leaf is wider than 4, up to frame 6.
  const int leaf = std::max(2, 18 - frame * 2);
  c.rect(1, 1, leaf, 29, ink(r, 10 - frame / 3));
  for (int y = 5; y < 30; y += 8) c.rect(1, y, leaf, 1, ink(r, 6));
  if (leaf > 4) c.rect(leaf - 2, 15, 2, 2, ink(gold, 13));
  if (variant)
    for (int x = 3; x < leaf; x += 4) c.rect(x, 1, 1, 29, ink(grey, 13));
  return standing(c);
}

mask_art exit_door_shape(int frame) {
  canvas c(24, 34);
  c.ellipse(12, 10, 11, 10, ink(grey, 6));
  c.rect(1, 10, 23, 24, ink(grey, 6));
  c.ellipse(12, 11, 9, 9, ink(gold, 14));
  c.rect(3, 11, 19, 23, ink(gold, 14));
  // Two leaves drawing apart over the glow.
  const int gap = frame * 2;
  // Both leaves keep their outer edge and narrow at the middle. At frame 5 the widths would be -1
  // and 0; the limit holds them at 0.
  c.rect(3, 11, std::max(0, 9 - gap), 23, ink(green, 7));
  c.rect(12 + gap, 11, std::max(0, 10 - gap), 23, ink(green, 7));
  c.rect(9, 2, 6, 4, ink(green, 12));   // the sign above
  return standing(c);
}

mask_art gate_shape(int frame) {
  canvas c(24, 32);
  const int grow = std::min(frame, 11);
  // Centred at 31 - ry, the ellipse grows upwards from row 31 and reaches radii of 11 and 13 at
  // frame 11; from frame 12 on the swirl turns inside it.
  const int ry = 2 + grow, rx = 1 + grow * 10 / 11;
  c.ellipse(12, 31 - ry, rx, ry, ink(purple, 4));
  c.ellipse(12, 31 - ry, std::max(rx - 2, 0), std::max(ry - 2, 0), ink(grey, 1));
  if (frame >= 12) {
    const int swirl = frame - 12;
    for (int i = 0; i < 3; ++i) {
      const double a = swirl * 0.5 + i * 2.1;
      c.put(12 + round_to(std::cos(a) * rx / 2), 31 - ry + round_to(std::sin(a) * ry / 2), ink(purple, 13));
    }
  }
  return standing(c);
}

mask_art ceiling_drip_shape(int frame, bool falling) {
  canvas c(10, 18);
  // A hanging drip grows from 2 to 12 pixels by frame 15. The drop joins at frame 12 with radius 1
  // and has radius 2 from frame 14.
  const int length = falling ? 10 : std::min(frame, 15) * 10 / 15 + 2;
  // The hot spot is at the top: it hangs from the ceiling.
  c.triangle(1, 0, 8, 0, 4, length, ink(cyan, 9));
  c.line(4, 0, 4, length - 1, ink(cyan, 13));
  if (!falling && frame >= 12) c.disc(4, length + 1, 1 + (frame - 12) / 2, ink(cyan, 12));
  // Index 0 clears the top row, so the falling drip no longer touches the ceiling.
  if (falling) c.rect(0, 0, 10, 1, 0);
  return {c, 5, 0};
}

// A spark of the halo that spirals into an appearing player: it grows as it
// closes in, in the player's colour.
mask_art halo_shape(int player, int frame) {
  const ramp r = player ? red : blue;
  canvas c(21, 21);
  const int size = 2 + frame / 2;
  c.disc(10, 10, size, ink(r, 10));
  c.disc(10, 10, size / 2, ink(r, 14));
  star(c, 10, 10, size + 3, 4, frame * 0.3, ink(r, 13));
  return centred(c);
}

mask_art boulder_shape(int frame, int crumble) {
  canvas c(22, 22);
  c.disc(11, 11, 10, ink(grey, 8));
  c.disc(9, 8, 4, ink(grey, 11));
  const double a = frame * 0.6;
  c.line(11, 11, 11 + round_to(std::cos(a) * 9), 11 + round_to(std::sin(a) * 9), ink(grey, 4));
  c.line(11, 11, 11 + round_to(std::cos(a + 2.2) * 7), 11 + round_to(std::sin(a + 2.2) * 7), ink(grey, 5));
  if (crumble) {
    c.thin(crumble * 2);
    for (int i = 0; i < crumble; ++i) c.rect(2 + (i * 7) % 18, 14 + (i * 3) % 7, 3, 3, ink(grey, 6));
  }
  c.outline(ink(grey, 2));
  canvas out(24, 24);
  out.blit(c, 1, 1);
  return standing(out);
}

mask_art balloons_shape(int colour, int frame, int kind) {
  canvas c(30, 44);
  // colour * 2 + 1 picks the odd key ramps: 0 to 3 give blue, gold, orange and grey, then they
  // repeat.
  const ramp r = key_ramp(colour * 2 + 1);
  const double sway = kind == 0 ? std::sin(frame * pi / 4) * 3 : kind == 3 ? frame - 1 : 0;
  const int bx[3] = {9, 15, 21}, by[3] = {10, 6, 11};
  for (int i = 0; i < 3; ++i) {
    const int x = bx[i] + round_to(sway), y = by[i] + (kind == 3 ? frame : 0);
    c.line(15, 40, x, y + 5, ink(grey, 12));
    // One balloon more bursts per frame: in frame 1 the first two are stars with spikes of 3 and
    // the third is whole.
    if (kind == 2 && i <= frame % 3) {
      star(c, x, y, 2 + frame, 6, frame, ink(r, 14));   // bursting
      continue;
    }
    c.ellipse(x, y, 5, 6, ink(r, 10 + i));
    c.put(x - 2, y - 3, ink(grey, 15));
  }
  if (kind == 1) c.rect(12, 36, 7, 4, ink(brown, 9));   // the basket a rider takes
  return standing(c);
}

mask_art magic_box_shape(int frame) {
  canvas c(20, 20);
  // The lid rises a pixel a frame up to 5. From frame 6 on there are frame - 5 dots instead of the
  // star: frame 9 shows four.
  const int lid = std::min(frame, 5);
  c.rect(2, 8, 16, 12, ink(purple, 9));
  c.frame(2, 8, 16, 12, ink(gold, 12));
  c.rect(1, 8 - lid - 2, 18, 3, ink(purple, 12));
  if (frame >= 6) {
    // The charge inside, shown by its value.
    for (int i = 0; i <= frame - 6; ++i) c.disc(5 + 3 * i, 13, 1, ink(gold, 15));
  } else {
    star(c, 10, 5 - lid, lid, 4, 0, ink(gold, 15));
  }
  return standing(c);
}

mask_art pod_shape(int frame) {
  canvas c(20, 24);
  // The crack gains a pixel every two frames, and from step 8 the thing inside grows from radius 1
  // to 8 at step 15.
  const int crack = frame % 16;
  c.ellipse(10, 13, 8, 10, ink(green, 8));
  c.ellipse(8, 10, 3, 4, ink(green, 12));
  for (int i = 0; i < crack / 2; ++i) c.put(10 + ((i * 5) % 7) - 3, 4 + i * 2, ink(green, 3));
  if (crack >= 8) c.disc(10, 12, crack - 7, ink(skin, 11));
  return standing(c);
}

mask_art snapper_shape(int frame) {
  canvas c(24, 32);
  // The absolute sine closes the jaws at frames 0 and 9, so nine frames make a cycle. Only the
  // upper jaw and its teeth move, by up to 7 pixels.
  const double open = std::fabs(std::sin(frame * pi / 9));
  c.line(12, 31, 12, 16, ink(green, 7), 2);
  c.ellipse(7, 24, 4, 2, ink(green, 10));
  c.ellipse(17, 26, 4, 2, ink(green, 10));
  const int gap = round_to(open * 7);
  c.triangle(3, 14 - gap, 21, 14 - gap, 12, 4 - gap, ink(red, 10));
  c.triangle(3, 15, 21, 15, 12, 22, ink(red, 8));
  for (int x = 5; x < 20; x += 3) {
    c.put(x, 15 - gap - 1, ink(grey, 15));
    c.put(x + 1, 16, ink(grey, 15));
  }
  return standing(c);
}

mask_art fire_creature_shape(int frame) {
  canvas c(22, 22);
  // The phase is the flicker step within a block of eight frames, and the block number is the
  // quarter turn: frame 10 is step 2 turned by 90 degrees.
  const int phase = frame % 8;
  c.ellipse(11, 13, 8 + phase % 2, 7, ink(orange, 9));
  for (int i = 0; i < 5; ++i) {
    const int x = 3 + i * 4;
    c.triangle(x - 2, 10, x + 2, 10, x + ((i + phase) % 3) - 1, 2 + (i * 3 + phase) % 4, ink(gold, 12));
  }
  c.put(8, 12, ink(grey, 1));
  c.put(14, 12, ink(grey, 1));
  c.line(8, 16, 14, 16, ink(red, 4));
  // The orientation of a crawling creature turns with the frame number.
  canvas turned = rotated(c, (frame / 8) * 90.0, 11, 11);
  return standing(turned);
}

mask_art ground_ambient_shape(int frame) {
  canvas c(20, 12);
  for (int i = 0; i < 4; ++i) {
    const int x = 2 + i * 5, h = 2 + (frame + i * 2) % 6;
    c.line(x, 11, x + (i % 2 ? 1 : -1), 11 - h, ink(green, 12 - i));
  }
  c.disc(10 + frame % 3, 9, 1, ink(gold, 13));
  return standing(c);
}

mask_art puff_shape(int frame) {
  canvas c(20, 20);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * pi / 5 + frame;
    c.disc(10 + round_to(std::cos(a) * (2 + frame * 2)), 10 + round_to(std::sin(a) * (2 + frame * 2)), 2 + frame % 2,
           ink(grey, 13 - frame));
  }
  return centred(c);
}

mask_art sphere_shape(int frame) {
  canvas c(20, 20);
  c.disc(10, 10, 8, ink(cyan, 9));
  c.ring(10, 10, 8, ink(cyan, 5));
  const double a = frame * pi / 8;
  c.disc(10 + round_to(std::cos(a) * 4), 10 + round_to(std::sin(a) * 4), 2, ink(cyan, 14));
  return standing(c);
}

mask_art storm_shape(int frame) {
  canvas c(40, 40);
  for (int i = 0; i < 8; ++i) {
    const double a = frame * 0.4 + i * pi / 4;
    // Each mote's radius climbs from 6 to 17 and then jumps back, three steps apart from its
    // neighbour; the 0.7 below flattens the orbit.
    const int r = 6 + (i * 3 + frame) % 12;
    c.disc(20 + round_to(std::cos(a) * r), 20 + round_to(std::sin(a) * r * 0.7), 2, ink(grey, 10 + i % 5));
  }
  c.line(20, 4, 16 + frame % 8, 36, ink(gold, 15));
  return centred(c);
}

void make_distinct(std::vector<mask_art>& run, int low, int high) {
  // A different hot spot alone makes two masks distinct.
  auto same = [](const mask_art& a, const mask_art& b) {
    return a.hot_x == b.hot_x && a.hot_y == b.hot_y && a.image.width == b.image.width &&
           a.image.height == b.image.height && a.image.pixels == b.image.pixels;
  };
  for (size_t i = 1; i < run.size(); ++i) {
    for (size_t tries = 0;; ++tries) {
      bool repeat = false;
      // Only earlier masks are compared: they are final by then, so a later edit cannot bring back
      // a repeat among them.
      for (size_t j = 0; j < i && !repeat; ++j) repeat = same(run[i], run[j]);
      if (!repeat) break;
      std::vector<uint8_t>& px = run[i].image.pixels;
      std::vector<size_t> opaque;
      for (size_t k = 0; k < px.size(); ++k)
        if (px[k]) opaque.push_back(k);
      if (opaque.empty()) {
        // A blank mask gets its first pixel set to low, which must not be 0 or the mask would stay
        // blank. The canvas needs at least one pixel, as its size is the divisor.
        px[tries % px.size()] = static_cast<uint8_t>(low);
        continue;
      }
      // One shade down within the pixel's ramp (up at its darkest); the
      // liquid's three entries only trade places among themselves.
      uint8_t& p = px[opaque[(i * 7 + tries * 13) % opaque.size()]];
      // When high covers the liquid, 252 becomes 253, 253 becomes 254 and 254 becomes 252.
      // Elsewhere a ramp's first entry goes up, 80 to 81, unless that passes high: with limits 1
      // and 16, 16 goes down to 15. With low at 1 or more no pixel turns transparent, so the
      // silhouette holds.
      if (high >= 254 && p >= 252 && p <= 254)
        p = static_cast<uint8_t>(252 + (p - 251) % 3);
      else if (p > low && (p % 16 != 0 || p + 1 > high))
        p = static_cast<uint8_t>(p - 1);
      else
        p = static_cast<uint8_t>(std::min(p + 1, high));
    }
  }
}

}  // namespace sample

// "cells%2.2u.spr": group 1 (the zone set's group 2) holds a 20 x 24 picture
// for every cell code, hot spot (10, 23) so that it fills its cell; group 2
// (the zone set's group 3) the zone's mechanisms. Zones share the indexes of
// group 2 from 33 on between the mechanisms their levels use: sphere holes in
// the first and third zone, rotators in the second and fourth, pipes, vents,
// streams and tanks in the fifth.
#include "tools/sample-data/cell_codes.h"
#include "tools/sample-data/shapes.h"
#include "tools/sample-data/zone_sets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace sample {
namespace {

constexpr int cell_w = 20, cell_h = 24;
constexpr double pi = 3.14159265358979323846;

int round_to(double v) { return static_cast<int>(std::lround(v)); }

mask_art in_cell(canvas c) { return {std::move(c), cell_w / 2, cell_h - 1}; }

// Courses of blocks in the ramp r, lit by `light`.
void blocks(canvas& c, int y0, int y1, ramp r, int light, int seed) {
  // Courses are 8 rows high and blocks 10 columns wide, with odd courses shifted by 5 so that the
  // joints alternate: they fall on x = 9 and 19 in course 0 and on x = 4 and 14 in course 1. The
  // last row of a course is mortar too, five shades below `light`, while the stone stays within
  // one shade of it.
  for (int y = y0; y < y1; ++y) {
    const int row = y / 8;
    for (int x = 0; x < cell_w; ++x) {
      const int column = (x + (row % 2) * 5) / 10;
      const bool mortar = y % 8 == 7 || (x + (row % 2) * 5) % 10 == 9;
      c.put(x, y, ink(r, mortar ? light - 5 : light - 1 + (row * 5 + column * 3 + seed) % 3));
    }
  }
}

// The empty pipe pieces: side A and side B of piece p (0 left, 1 up, 2 right, 3 down).
constexpr int piece_sides[6][2] = {{0, 2}, {1, 3}, {3, 2}, {0, 3}, {2, 1}, {1, 0}};

// A pipe along its two sides; `fill` of the way from side `from` holds liquid.
void pipe_piece(canvas& c, int piece, double fill, int from, int offset_y = 0) {
  // Both halves of a piece meet at the cell's centre, which gives straight pieces and bends the
  // same code. `from` picks an entry of the piece's pair, not a side number: for piece 2, 0 starts
  // at side 3 and anything else at side 2.
  const int cx = cell_w / 2, cy = 12 + offset_y;
  auto end_of = [&](int side) -> std::pair<int, int> {
    switch (side) {
      case 0: return {0, cy};
      case 1: return {cx, offset_y};
      case 2: return {cell_w - 1, cy};
      default: return {cx, cell_h - 1 + offset_y};
    }
  };
  const int a = piece_sides[piece][0], b = piece_sides[piece][1];
  const auto pa = end_of(a), pb = end_of(b);
  // Both wide strokes come before both narrow ones. Finishing one half first would let the other
  // half's wall run across its bore at the centre.
  c.line(pa.first, pa.second, cx, cy, ink(grey, 11), 8);
  c.line(cx, cy, pb.first, pb.second, ink(grey, 11), 8);
  c.line(pa.first, pa.second, cx, cy, ink(grey, 3), 4);
  c.line(cx, cy, pb.first, pb.second, ink(grey, 3), 4);
  if (fill <= 0) return;
  // The liquid's own three entries (252-254), which the game recolours.
  const auto start = from == 0 ? pa : pb, end = from == 0 ? pb : pa;
  const int steps = 24;
  // The first half of t runs from the start to the centre and the second half on to the far end,
  // so the liquid follows a bend. With fill 0.25, i goes from 0 to 6 and the last dab has t =
  // 0.25, halfway to the centre; with fill 0.5 it stops at the centre.
  for (int i = 0; i <= steps * fill; ++i) {
    const double t = double(i) / steps;
    const double x = t < 0.5 ? start.first + (cx - start.first) * t * 2 : cx + (end.first - cx) * (t - 0.5) * 2;
    const double y = t < 0.5 ? start.second + (cy - start.second) * t * 2 : cy + (end.second - cy) * (t - 0.5) * 2;
    c.rect(round_to(x) - 1, round_to(y) - 1, 3, 3, static_cast<uint8_t>(252 + i % 3));
  }
}

// The backdrop ornaments (variants 0-7, each zone in its own colours) and the
// spot a charm aims at (variant 8).
void scenery_piece(canvas& c, int v, int zone) {
  // The zone number reaches only the torch's flame. The other ornaments use the same inks in every
  // zone, so their differences come from the palette that cells_file hands to the set.
  switch (v) {
    case 0:   // a torch
      c.rect(9, 10, 2, 10, ink(brown, 8));
      c.blit(flame_shape(zone, 6).image, 5, 0);
      break;
    case 1:   // leaves
      for (int i = 0; i < 6; ++i) c.ellipse(4 + (i * 7) % 13, 4 + (i * 5) % 16, 3, 2, ink(green, 7 + i % 4));
      break;
    case 2:   // crystals
      c.triangle(4, 23, 10, 23, 7, 8, ink(cyan, 12));
      c.triangle(10, 23, 16, 23, 13, 12, ink(cyan, 9));
      break;
    case 3:   // a window box of flowers
      c.rect(2, 16, 16, 6, ink(brown, 8));
      // x takes 4, 8, 12 and 16, and x % 8 is zero at 8 and 16, so red and gold flowers alternate.
      for (int x = 4; x < 17; x += 4) c.disc(x, 14, 2, ink(x % 8 ? red : gold, 12));
      break;
    case 4:   // a banner
      c.rect(5, 0, 10, 18, ink(scenery, 10));
      c.triangle(5, 18, 15, 18, 10, 23, ink(scenery, 10));
      break;
    case 5:   // a chain
      for (int y = 0; y < cell_h; y += 5) c.ring(10, y + 2, 2, ink(grey, 10));
      break;
    case 6:   // an arched window
      c.ellipse(10, 8, 6, 6, ink(sky, 4));
      c.rect(4, 8, 13, 14, ink(sky, 4));
      c.rect(9, 2, 2, 20, ink(stone, 8));
      break;
    case 7:   // a shield
      c.ellipse(10, 10, 7, 8, ink(accent, 10));
      c.triangle(3, 12, 17, 12, 10, 22, ink(accent, 10));
      c.rect(9, 3, 2, 16, ink(gold, 13));
      break;
    default:  // a rune where a charm may build
      c.ring(10, 14, 6, ink(purple, 11));
      c.ring(10, 14, 3, ink(purple, 13));
      break;
  }
}

// Every look but empty is painted on a full-size cell and leaves through in_cell. The variant
// picks a form or a shade, and the code itself seeds the grain of floors, walls and borders, so
// two codes of one look and variant can still differ.
mask_art cell_picture(const cell_code& code, int zone) {
  canvas c(cell_w, cell_h);
  const int v = code.variant;
  switch (code.look) {
    case cell_look::empty:
      return {canvas(1, 1), 0, 0};
    case cell_look::floor:
      // Earth under a top to walk on: the zone's ground, not its walls.
      for (int y = 0; y < cell_h; ++y)
        for (int x = 0; x < cell_w; ++x) c.put(x, y, ink(ground, 6 - v % 3 + (x * 7 + y * 3 + code.code) % 3));
      // The top has to follow the loop above, which paints the whole cell with earth. Higher v % 3
      // darkens both: 0 gives a top of shade 12 over earth from 6 up, 2 gives 10 over earth from 4
      // up.
      c.rect(0, 0, cell_w, 5, ink(ground, 12 - v % 3));
      c.rect(0, 5, cell_w, 1, ink(ground, 4));
      for (int x = 1; x < cell_w; x += 3) c.put(x, 0, ink(ground, 14));
      break;
    case cell_look::wall:
      blocks(c, 0, cell_h, stone, 11 - v % 4, code.code);
      break;
    case cell_look::border:
      blocks(c, 0, cell_h, grey, 6, code.code);
      c.frame(0, 0, cell_w, cell_h, ink(grey, 2));
      break;
    case cell_look::ladder:
      c.rect(3, 0, 2, cell_h, ink(brown, 9 + v % 3));
      c.rect(15, 0, 2, cell_h, ink(brown, 9 + v % 3));
      for (int y = 3; y < cell_h; y += 6) c.rect(3, y, 14, 2, ink(brown, 12));
      break;
    case cell_look::lift_stop:
      c.rect(0, 0, 2, cell_h, ink(grey, 9));
      c.rect(18, 0, 2, cell_h, ink(grey, 9));
      c.rect(2, cell_h - 3, 16, 3, ink(gold, 9));
      // Upper stops point up, lower stops down.
      if (v % 2) c.triangle(6, 10, 14, 10, 10, 16, ink(gold, 13));
      else c.triangle(6, 16, 14, 16, 10, 10, ink(gold, 13));
      break;
    case cell_look::lift_shaft:
      // Where the lift's column crosses a platform: a grating to walk on
      // between the guide rails.
      c.rect(0, 0, 2, cell_h, ink(grey, 9));
      c.rect(18, 0, 2, cell_h, ink(grey, 9));
      c.rect(2, 0, 16, 4, ink(grey, 7));
      for (int x = 3; x < 18; x += 3) c.rect(x, 1, 1, 2, ink(grey, 3));
      for (int y = 6; y < cell_h; y += 8) {
        c.put(1, y, ink(grey, 14));
        c.put(18, y, ink(grey, 14));
      }
      break;
    case cell_look::exit:
      c.rect(1, 0, 18, cell_h, ink(gold, 8));
      c.rect(4, 3, 12, cell_h - 3, ink(gold, 13 + v % 2));
      c.rect(8, 6, 4, 4, ink(green, 12));
      break;
    case cell_look::house_front:
      // Variants: 0 and 1 the roof's left and right slopes, 2 a wall,
      // 3 a window, 4 the door.
      if (v <= 1) {
        // Variant 0 has its corners at (19, 0), (0, 23) and (19, 23) and rises to the right;
        // variant 1 is its mirror image.
        c.triangle(v == 0 ? cell_w - 1 : 0, 0, v == 0 ? 0 : cell_w - 1, cell_h - 1, v == 0 ? cell_w - 1 : 0,
                   cell_h - 1, ink(red, 8));
        // Tile lines go only over pixels the triangle has set, which keeps the corner above the
        // slope transparent. The break below then leaves the switch before the wall fill, which
        // would cover that corner.
        for (int y = 4; y < cell_h; y += 5)
          for (int x = 0; x < cell_w; ++x)
            if (c.at(x, y)) c.put(x, y, ink(red, 5));
        break;
      }
      c.fill(ink(scenery, 10));
      for (int y = 5; y < cell_h; y += 6) c.rect(0, y, cell_w, 1, ink(scenery, 6));
      if (v == 3) {
        c.rect(5, 6, 10, 9, ink(gold, 13));
        c.frame(5, 6, 10, 9, ink(brown, 5));
        c.rect(9, 6, 2, 9, ink(brown, 5));
      } else if (v == 4) {
        c.rect(5, 4, 10, 20, ink(brown, 7));
        c.frame(5, 4, 10, 20, ink(brown, 4));
        c.put(12, 14, ink(gold, 14));
      }
      break;
    case cell_look::house_inside:
      // Variant 1 reaches through a wall: its side posts show it.
      c.fill(ink(brown, 5));
      c.rect(0, 0, cell_w, 2, ink(brown, 9));
      c.rect(9, 2, 2, cell_h - 2, ink(brown, 7));
      if (v == 1) {
        c.rect(0, 0, 3, cell_h, ink(stone, 9));
        c.rect(17, 0, 3, cell_h, ink(stone, 9));
      }
      break;
    case cell_look::pipe:
      // A fill of 0 makes pipe_piece return before it draws liquid; the filling stages come from
      // pipe_picture.
      pipe_piece(c, v % 6, 0, 0);
      break;
    case cell_look::scenery:
      scenery_piece(c, v, zone);
      break;
  }
  return in_cell(c);
}

// ---- the mechanisms (the zone set's group 3)

mask_art cage(int frame) {
  // The canvas is two cells high and the hot spot stays on its bottom row, so the bars move and
  // not the anchor. Each frame raises the cage by 3 pixels: its top is at row 24 in frame 0 and at
  // row 3 in frame 7.
  canvas c(cell_w, cell_h + 24);
  const int lift = frame * 3;
  for (int x = 1; x < cell_w; x += 4) c.rect(x, 24 - lift, 2, 24, ink(grey, 11));
  c.rect(0, 24 - lift, cell_w, 2, ink(grey, 7));
  c.rect(0, 46 - lift, cell_w, 2, ink(grey, 7));
  return {c, cell_w / 2, cell_h + 23};
}

mask_art isle_half(bool right) {
  // Each half centres its ellipse on its inner edge, column 19 for the left and column 0 for the
  // right, so the two join into one isle when set side by side. The hot spot is on the top row,
  // with the rock hanging below it.
  canvas c(cell_w, 10);
  c.ellipse(right ? 0 : cell_w - 1, 2, cell_w - 1, 2, ink(ground, 12));
  c.triangle(right ? 0 : cell_w - 1, 3, right ? 14 : 5, 3, right ? 0 : cell_w - 1, 9, ink(stone, 8));
  return {c, cell_w / 2, 0};
}

mask_art lift_platform() {
  canvas c(cell_w, 6);
  c.rect(0, 0, cell_w, 6, ink(grey, 10));
  c.rect(0, 0, cell_w, 1, ink(grey, 14));
  for (int x = 2; x < cell_w; x += 5) c.put(x, 3, ink(grey, 4));
  return {c, cell_w / 2, 0};
}

mask_art decoration(int frame, int zone) {
  canvas c(cell_w, cell_h);
  c.rect(8, 12, 4, 12, ink(accent, 7));
  mask_art f = flame_shape(frame, 6 + zone % 3);
  // The flame is centred by its own width, and its last row lands on row 13 whatever its height,
  // two rows into the stand, so no gap shows between them.
  c.blit(f.image, (cell_w - f.image.width) / 2, 12 - f.image.height + 2);
  return in_cell(c);
}

mask_art growing_ladder(int frame) {
  canvas c(cell_w, cell_h);
  // The ladder grows from the bottom by 8 rows a frame: 8, 16, then the whole cell. Rungs are
  // counted from the bottom as well, so they keep their places as it grows, and the full frame has
  // them on rows 3, 9, 15 and 21 like the ladder cell.
  const int h = frame == 2 ? cell_h : 8 + frame * 8;
  c.rect(3, cell_h - h, 2, h, ink(brown, 10));
  c.rect(15, cell_h - h, 2, h, ink(brown, 10));
  for (int y = cell_h - 3; y > cell_h - h; y -= 6) c.rect(3, y, 14, 2, ink(brown, 13));
  return in_cell(c);
}

mask_art lever(bool pulled) {
  canvas c(cell_w, cell_h);
  c.rect(5, 19, 10, 5, ink(grey, 8));
  const int tip_x = pulled ? 16 : 4;
  c.line(10, 20, tip_x, 6, ink(brown, 10), 2);
  c.disc(tip_x, 6, 2, ink(red, 11));
  return in_cell(c);
}

mask_art push_block() {
  canvas c(cell_w, cell_h);
  c.rect(0, 2, cell_w, 22, ink(brown, 10));
  c.frame(0, 2, cell_w, 22, ink(brown, 5));
  c.line(1, 3, 18, 22, ink(brown, 6));
  c.line(18, 3, 1, 22, ink(brown, 6));
  return in_cell(c);
}

mask_art switcher(bool down) {
  canvas c(cell_w, 8);
  c.rect(2, 4, 16, 4, ink(grey, 7));
  // Released, the plate fills rows 0 to 3 and stands clear on the base; pressed, it shows only on
  // rows 3 and 4, in a darker red.
  c.rect(4, down ? 3 : 0, 12, down ? 2 : 4, ink(red, down ? 7 : 11));
  return {c, cell_w / 2, 7};
}

mask_art heavy_door(int frame) {
  canvas c(cell_w, cell_h * 2);
  // The panel hangs from the top and loses 8 rows a frame from below: 48 rows in frame 0, 8 in
  // frame 5. The posts keep their full height, so the doorway stays visible when open.
  const int open = frame * 8;
  c.rect(2, 0, 16, cell_h * 2 - open, ink(grey, 9));
  for (int y = 4; y < cell_h * 2 - open; y += 8) c.rect(2, y, 16, 2, ink(grey, 5));
  c.rect(0, 0, 2, cell_h * 2, ink(stone, 5));
  c.rect(18, 0, 2, cell_h * 2, ink(stone, 5));
  return {c, cell_w / 2, cell_h * 2 - 1};
}

mask_art sphere_hole(int quarter, int k) {
  canvas c(cell_w + 4, cell_h);
  c.ellipse(12, 12, 10, 9, ink(stone, 5));
  c.ellipse(12, 12, 7, 6, ink(grey, 1));
  // The lid turns away as the hole opens; the quarter turns the whole.
  const double a = k * pi / 20;
  const int lx = round_to(std::cos(a) * 7);
  c.rect(12 - lx, 8, 2 * lx + 1, 9, ink(stone, 11));
  canvas out = rotated(c, quarter * 90.0, 12, 12);
  return {out, 12, cell_h - 1};
}

mask_art rotator_pivot(int state) {
  canvas c(12, 12);
  c.disc(6, 6, 5, ink(gold, 10));
  const double a = state * pi / 4;
  c.line(6, 6, 6 + round_to(std::cos(a) * 4), 6 + round_to(std::sin(a) * 4), ink(gold, 4), 2);
  // The hot spot lies 12 rows below the hub's centre, outside the canvas. rotator_arm uses the
  // same distance, so pivot and arm turn about one point when both are placed at the same
  // position; change the two together.
  return {c, 6, 6 + 12};
}

mask_art rotator_arm(int frame) {
  canvas c(48, 52);
  // Sixteen frames make a full turn. The tip follows an ellipse of 20 by 24, a cell's width and
  // height, so in the level frame 0 reaches one column to the side and frame 4 one row down. At
  // frame 2 the offset is (14, 17).
  const double a = frame * pi / 8;
  c.line(24, 26, 24 + round_to(std::cos(a) * 20), 26 + round_to(std::sin(a) * 24), ink(stone, 12), 4);
  c.disc(24 + round_to(std::cos(a) * 20), 26 + round_to(std::sin(a) * 24), 3, ink(red, 10));
  return {c, 24, 26 + 12};
}

// Pipe picture t (0-6) of piece p: 0-3 filling from side A, 4-6 from side B.
mask_art pipe_picture(int t, int p) {
  canvas c(cell_w, cell_h);
  // Pictures 0 to 3 fill a quarter, a half, three quarters and the whole; 4 to 6 repeat the first
  // three from the other side. A full pipe looks much the same from either side, so it has no
  // seventh stage of its own.
  const double fill = t < 4 ? (t + 1) / 4.0 : (t - 3) / 4.0;
  pipe_piece(c, p, fill, t < 4 ? 0 : 1);
  return in_cell(c);
}

mask_art vent(int d) {
  canvas c(cell_w, cell_h);
  c.disc(10, 12, 8, ink(grey, 10));
  c.ring(10, 12, 8, ink(grey, 5));
  // Directions are numbered like the pipe sides: 0 left, 1 up, 2 right, 3 down.
  static constexpr int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
  c.line(10, 12, 10 + dx[d] * 9, 12 + dy[d] * 9, ink(red, 11), 3);
  return in_cell(c);
}

// Stream segment of variant v (0 straight, 1 poured left, 2 poured right).
mask_art stream(int v, int frame, int kind) {
  canvas c(cell_w, cell_h);
  // A poured stream starts 4 pixels off centre and drifts back as it falls: for v = 1 the offset
  // is -4 at row 0, -2 at row 12 and 0 from row 19 on. Its columns stay between 3 and 16, inside
  // the cell.
  const int shift = v == 1 ? -4 : v == 2 ? 4 : 0;
  // Kind 0 is the whole stream, kind 1 grows down from the top by 6 rows a frame, kind 2 is whole
  // with a splash at the foot, and kind 3 loses 6 rows a frame from the top.
  const int top = kind == 0 ? 0 : kind == 3 ? frame * 6 : 0;
  const int bottom = kind == 1 ? std::min(cell_h, 6 + frame * 6) : cell_h;
  for (int y = top; y < bottom; ++y)
    for (int x = 7; x < 13; ++x)
      c.put(x + shift * (cell_h - y) / cell_h, y, static_cast<uint8_t>(252 + (x + y + frame) % 3));
  if (kind == 2) c.ellipse(10, cell_h - 2, 6 + frame % 2, 2, 254);   // the head splashing
  return in_cell(c);
}

mask_art tank(int level) {
  canvas c(cell_w + 4, cell_h + 8);
  c.rect(0, 2, 24, 30, ink(grey, 9));
  c.rect(2, 4, 20, 26, ink(grey, 2));
  // `level` counts how far the tank is drained: 0 gives all 26 rows, 8 gives 13 and 16 none. The
  // colour bands are counted from the surface, so they sink with it.
  const int h = 26 * (16 - level) / 16;
  for (int y = 0; y < h; ++y) c.rect(2, 30 - h + y, 20, 1, static_cast<uint8_t>(252 + y % 3));
  c.rect(0, 0, 24, 3, ink(grey, 13));
  return {c, 12, cell_h + 7};
}

mask_art loose_block(int frame) {
  canvas c(cell_w, cell_h);
  blocks(c, 0, cell_h, stone, 10, 0);
  // Each frame adds three cracks to those of the frame before, since i starts again at 0 with the
  // same end points: none in frame 0, nine in frame 3.
  for (int i = 0; i < frame * 3; ++i) c.line(10, 0, (i * 7) % 20, 23 - (i * 5) % 12, ink(stone, 3));
  if (frame == 3) c.thin(8);
  return in_cell(c);
}

// Appends an animation, its frames made to differ.
void append(std::vector<mask_art>& to, std::vector<mask_art> run) {
  make_distinct(run);
  to.insert(to.end(), run.begin(), run.end());
}

template <class F>
std::vector<mask_art> frames(int count, F draw) {
  std::vector<mask_art> run;
  for (int f = 0; f < count; ++f) run.push_back(draw(f));
  return run;
}

// The order of these calls fixes each picture's index. The part up to heavy_door is common to all
// zones and takes 0 to 32; adding or removing a picture there shifts everything after it,
// including the numbers noted below.
std::vector<mask_art> mechanisms(int zone) {
  std::vector<mask_art> m;
  append(m, frames(8, cage));
  m.push_back(isle_half(false));
  m.push_back(isle_half(true));
  m.push_back(lift_platform());
  append(m, frames(8, [zone](int f) { return decoration(f, zone); }));
  append(m, frames(3, growing_ladder));
  m.push_back(lever(false));
  m.push_back(lever(true));
  m.push_back(push_block());
  m.push_back(switcher(false));
  m.push_back(switcher(true));
  append(m, frames(6, heavy_door));
  const mask_art blank{canvas(1, 1), 0, 0};
  if (zone == 4) {
    for (int t = 0; t < 7; ++t) append(m, frames(6, [t](int p) { return pipe_picture(t, p); }));
    m.push_back(blank);                                                  // 75
    append(m, frames(4, vent));                                          // 76-79
    for (int v = 0; v < 3; ++v) {                                        // 80-103
      // The eight pictures of a variant go through one append, because the still stream and the
      // first frame of kind 3 are drawn alike and have to be told apart.
      std::vector<mask_art> run = frames(3, [v](int f) { return stream(v, f, 1); });
      run.push_back(stream(v, 0, 0));
      for (int f = 0; f < 4; ++f) run.push_back(stream(v, f, 3));
      append(m, run);
    }
    for (int v = 0; v < 3; ++v) append(m, frames(4, [v](int f) { return stream(v, f, 2); }));   // 104-115
    append(m, frames(17, tank));                                         // 116-132
  } else {
    // Four quarters of 11 frames take 33 to 76. The rotators need only 33 to 56 and are padded
    // with blanks up to 76, so loose_block starts at 77 in both cases.
    if (zone % 2 == 0) {
      for (int q = 0; q < 4; ++q) append(m, frames(11, [q](int k) { return sphere_hole(q, k); }));
    } else {
      append(m, frames(8, rotator_pivot));
      append(m, frames(16, rotator_arm));
      while (m.size() < 77) m.push_back(blank);
    }
    append(m, frames(4, loose_block));                                   // 77-80
  }
  while (m.size() < static_cast<size_t>(mechanism_masks)) m.push_back(blank);
  return m;
}

}  // namespace

fixtures::bytes cells_file(int zone_index) {
  // Every code gets an entry, a single-pixel blank where the zone does not use it, so that a
  // picture's place in the group equals its cell code. Codes must stay below cell_masks.
  std::vector<mask_art> cells(cell_masks, mask_art{canvas(1, 1), 0, 0});
  for (const cell_code& code : zone_cell_codes(zone_index)) cells[code.code] = cell_picture(code, zone_index);
  cells[0] = {canvas(1, 1), 0, 0};   // code 0 is drawn on border cells: transparent
  set_builder set;
  for (const mask_art& m : cells) set.add(m);
  set.next_group();
  for (const mask_art& a : mechanisms(zone_index)) set.add(a);
  // Padding can only lengthen the list, so this catches a zone whose mechanisms outgrow
  // mechanism_masks.
  if (set.group_size() != mechanism_masks) throw std::logic_error("cells: wrong mechanism count");
  return set.file(zone_palette(zone_index));
}

}  // namespace sample

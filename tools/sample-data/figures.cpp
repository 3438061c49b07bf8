/*
 * Builds a person from lines, rectangles and discs on a small canvas, with the pose turned into
 * joint positions measured from the feet. The look functions supply colours, size and gear;
 * draw_figure combines one of them with a pose and returns the picture with its hot spot at the
 * feet. Parts are painted from back to front, so the order of the drawing calls decides what
 * covers what. Outline, squash, tilt and fade then work on the whole picture.
 */
#include "tools/sample-data/figures.h"

#include "tools/sample-data/palettes.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

// The height must leave room for raised gear: with the patroller's 38 rows, a fully raised hand
// facing the player is at row 9 and the club's end at row 1.
constexpr int canvas_w = 32, canvas_h = 44;
constexpr double pi = 3.14159265358979323846;

// lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and left and right offsets
// stay symmetrical.
int round_to(double v) { return static_cast<int>(std::lround(v)); }

// Squashes the canvas towards its bottom row by `amount` (0..1).
canvas squashed(const canvas& c, double amount) {
  if (amount <= 0) return c;
  canvas out(c.width, c.height);
  const double scale = 1.0 - 0.75 * std::min(amount, 1.0);
  for (int y = 0; y < c.height; ++y) {
    // Works backwards from each target row to its source row, so no gaps appear. At full squash
    // the scale is 0.25: row 33 reads row 3, while row 32 would read row -1 and stays blank.
    const int from = c.height - 1 - static_cast<int>((c.height - 1 - y) / scale);
    if (from < 0) continue;
    for (int x = 0; x < c.width; ++x) {
      // Flattened figures spread sideways a little.
      const int sx = c.width / 2 + static_cast<int>((x - c.width / 2) * scale * 0.8 + (x - c.width / 2) * 0.2);
      out.put(x, y, c.at(sx, from));
    }
  }
  return out;
}

}  // namespace

mask_art draw_figure(const figure_look& look, const figure_pose& pose) {
  canvas c(canvas_w, canvas_h);
  const int cx = canvas_w / 2, foot_y = canvas_h - 1;
  const double angle = pose.facing * pi / 180.0;
  const double side = std::sin(angle), front = std::cos(angle);
  const int dir = side >= 0 ? 1 : -1;
  // Profile begins about 33 degrees off the front or back view. It can hold together with `back`:
  // at 135 degrees the limbs are posed from the side while the head shows only hair.
  const bool profile = std::fabs(side) > 0.55;
  const bool back = front < -0.3;

  const int height = look.height;
  const int head_r = height >= 30 ? 4 : 3;
  const int drop = round_to(pose.crouch * height * 0.18);
  // Rows grow downwards, so the crouch's drop is added to head and hip alike while the feet stay
  // put. At height 34, standing, the head centre is row 13 and the hip row 29.
  const int head_y = foot_y - height + head_r + drop;
  const int neck_y = head_y + head_r + 1;
  const int leg_len = round_to(height * 0.42);
  const int hip_y = foot_y - leg_len + drop;
  const int half_w = 2 + round_to(2.5 * std::fabs(front)) + (look.helmet ? 1 : 0);

  // Legs first, the far one darker.
  const double spread = pose.stride * 5.0 * std::fabs(side);
  // A stride seen from the front has no sideways spread, so it shows as a foot lifted by up to 3
  // pixels; the sign of the stride picks the foot.
  const int lift_a = round_to(std::max(0.0, pose.stride) * 3.0 * std::fabs(front));
  const int lift_b = round_to(std::max(0.0, -pose.stride) * 3.0 * std::fabs(front));
  const int knee_out = round_to(pose.crouch * 4);
  auto leg = [&](int hip_x, int foot_x, int lift, uint8_t colour) {
    const int knee_x = (hip_x + foot_x) / 2 + (hip_x < cx ? -knee_out : knee_out) * (profile ? 0 : 1) +
                       (profile ? dir * knee_out : 0);
    const int knee_y = (hip_y + foot_y - lift) / 2;
    c.line(hip_x, hip_y, knee_x, knee_y, colour, 2);
    c.line(knee_x, knee_y, foot_x, foot_y - lift - 1, colour, 2);
    c.rect(foot_x - 1 + (profile ? dir : 0), foot_y - lift - 1, 3, 2, look.boots);
  };
  const int hip_gap = profile ? 1 : 2;
  leg(cx + hip_gap, cx + hip_gap + round_to(-spread) + (profile ? 0 : 1), lift_b, look.legs);
  leg(cx - hip_gap, cx - hip_gap + round_to(spread) - (profile ? 0 : 1), lift_a,
      profile ? look.tunic_dark : look.legs);

  // Far arm behind the body.
  const int shoulder_y = neck_y + 1;
  const int arm_len = round_to(height * 0.3);
  auto hand_of = [&](int sign) {
    const double swing = pose.swing * sign * 5.0 * std::fabs(side);
    const double up = pose.raise * sign;
    int hx = round_to(swing + dir * 7.0 * pose.reach * std::fabs(side));
    // The offset is measured down from the shoulder. At height 34 the arm is 10 long: a resting
    // hand is 10 rows below, and a full reach or raise gives 10 - 16, 6 rows above.
    int hy = round_to(arm_len - (arm_len + 6) * std::max(pose.reach, std::max(up, 0.0)) +
                      std::max(-up, 0.0) * 2);
    if (!profile) hx += sign * round_to(pose.reach * 2 + std::max(up, 0.0) * 2);
    return std::pair<int, int>{hx, hy};
  };
  const int shoulder_far = profile ? cx - dir : cx + half_w;
  const auto far_hand = hand_of(-1);
  c.line(shoulder_far, shoulder_y, shoulder_far + far_hand.first + (profile ? 0 : 1), shoulder_y + far_hand.second,
         look.tunic_dark, 2);

  // Body, belt and head.
  c.rect(cx - half_w, neck_y, 2 * half_w + 1, hip_y - neck_y + 1, look.tunic);
  c.rect(cx - half_w, neck_y, 1, hip_y - neck_y + 1, look.tunic_dark);
  c.rect(cx - half_w, hip_y - 1, 2 * half_w + 1, 2, look.belt);
  // Bit 0 is the leftmost belt pixel, so mark 5 darkens pixels 0 and 2. The belt's width limits
  // the bits: a pure side view without a helmet has room for five.
  if (pose.mark >= 0)
    for (int bit = 0; bit < 2 * half_w + 1 && bit < 8; ++bit)
      if ((pose.mark >> bit) & 1) c.put(cx - half_w + bit, hip_y - 1, look.tunic_dark);
  c.disc(cx, head_y, head_r, look.skin);
  if (back) {
    c.disc(cx, head_y, head_r, look.hair);
  } else {
    c.rect(cx - head_r, head_y - head_r, 2 * head_r + 1, 2, look.hair);
    const uint8_t eye = ink(grey, 1);
    if (profile) {
      c.put(cx + dir * 2, head_y, eye);
      c.put(cx + dir * (head_r + 1), head_y + 1, look.skin);
      c.rect(dir > 0 ? cx - head_r : cx + head_r - 1, head_y - head_r, 2, head_r + 1, look.hair);
    } else {
      const int shift = round_to(side * 2);
      c.put(cx - 2 + shift, head_y, eye);
      c.put(cx + 2 + shift, head_y, eye);
      c.put(cx + shift, head_y + 2, ink(red, 6));
    }
  }
  if (look.helmet) {
    c.rect(cx - head_r - 1, head_y - head_r - 1, 2 * head_r + 3, head_r, look.gear);
    c.rect(cx - head_r - 2, head_y - 1, 2 * head_r + 5, 1, look.gear);
  }

  // Near arm in front.
  const int shoulder_near = profile ? cx + dir : cx - half_w;
  const auto near_hand = hand_of(1);
  const int hand_x = shoulder_near + near_hand.first - (profile ? 0 : 1), hand_y = shoulder_y + near_hand.second;
  c.line(shoulder_near, shoulder_y, hand_x, hand_y, look.tunic, 2);
  c.rect(hand_x, hand_y, 2, 2, look.skin);
  if (look.club) c.line(hand_x, hand_y, hand_x + dir * 3, hand_y - 8, look.gear, 2);

  // The outline comes before the fade, so that it rims the whole figure and not the holes of the
  // dither; fading last also keeps the pattern from being resampled by squash or tilt.
  c.outline(ink(grey, 0));
  canvas out = squashed(c, pose.squash);
  if (pose.tilt != 0) out = rotated(out, pose.tilt, cx, foot_y - height / 2.0);
  out.thin(pose.fade);
  return {out, cx, foot_y};
}

figure_look player_look(int number) {
  figure_look l;
  l.skin = ink(skin, 11);
  l.hair = number ? ink(gold, 9) : ink(brown, 6);
  l.tunic = number ? ink(red, 11) : ink(blue, 11);
  l.tunic_dark = number ? ink(red, 7) : ink(blue, 7);
  l.belt = ink(gold, 12);
  l.legs = number ? ink(grey, 6) : ink(brown, 8);
  l.boots = ink(brown, 4);
  return l;
}

figure_look captive_look() {
  figure_look l;
  l.skin = ink(skin, 12);
  l.hair = ink(gold, 13);
  l.tunic = ink(green, 11);
  l.tunic_dark = ink(green, 7);
  l.belt = ink(brown, 9);
  l.legs = ink(green, 5);
  l.boots = ink(brown, 5);
  // Below the limit of 30 in draw_figure, so the head radius is 3 instead of 4.
  l.height = 26;
  return l;
}

figure_look patroller_look(int variant) {
  figure_look l;
  l.skin = variant ? ink(green, 8) : ink(skin, 8);
  l.hair = ink(grey, 3);
  l.tunic = variant ? ink(purple, 10) : ink(orange, 9);
  l.tunic_dark = variant ? ink(purple, 6) : ink(orange, 5);
  l.belt = ink(grey, 10);
  l.legs = ink(grey, 5);
  l.boots = ink(grey, 3);
  l.height = 38;
  l.helmet = true;
  l.club = true;
  l.gear = ink(grey, 12);
  return l;
}

}  // namespace sample

/*
 * Turns a palette fade into repeated 16-bit additions. fade_load puts the 8-bit components in the
 * high bytes, fade_prepare works out a delta per component from those current values, and
 * fade_step adds the deltas and hands back the high bytes. The three share one fade_work, so
 * loading comes first, and a fade prepared for n steps takes n calls of fade_step on the same
 * range.
 */
#include "common/fade_math.h"

#include <algorithm>

#include "common/fixed.h"
#include "common/palette_span.h"

namespace common {

namespace {

// Rounds the component to the middle of its integer step, so that truncating
// deltas still land on the target's integer part.
uint16_t centred(uint16_t v) { return static_cast<uint16_t>((v & 0xFF00) | 0x80); }

// A negative delta is stored by wrap-around: diff -25600 over 10 steps at amount 0x8000 gives
// -1280, kept as 64256, and adding that takes 5 levels off.
uint16_t scaled_delta(int diff, int steps, int32_t amount) {
  return static_cast<uint16_t>(fix_mul(diff / steps, amount));
}

void clip(int& first, int& count) {
  int end = palette_end(first, count);
  first = std::max(first, 0);
  count = std::max(end - first, 0);
}

}  // namespace

void fade_load(fade_work& w, const uint8_t* palette) {
  for (int i = 0; i < 768; ++i) w.current[i] = static_cast<uint16_t>(palette[i] << 8);
}

void fade_prepare(fade_work& w, int first, int count, int steps, int32_t amount,
                  fade_kind kind, const uint8_t* target) {
  int skipped = std::max(-first, 0);
  clip(first, count);
  steps = std::max(steps, 1);
  for (int e = first + count - 1; e >= first; --e) {
    uint16_t* cur = w.current + 3 * e;
    uint16_t* del = w.delta + 3 * e;
    switch (kind) {
      case fade_towards_color: {
        const uint8_t* t = target + 3 * (e - first + skipped);
        for (int c = 2; c >= 0; --c) {
          cur[c] = centred(cur[c]);
          int want = (t[c] << 8) | 0x80;
          del[c] = scaled_delta(want - cur[c], steps, amount);
        }
        break;
      }
      case fade_towards_grey: {
        for (int c = 0; c < 3; ++c) cur[c] = centred(cur[c]);
        int grey = centred(static_cast<uint16_t>((3 * cur[0] + 6 * cur[1] + cur[2]) / 10));
        for (int c = 2; c >= 0; --c) del[c] = scaled_delta(grey - cur[c], steps, amount);
        break;
      }
      case fade_brighter: {
        for (int c = 2; c >= 0; --c) {
          cur[c] = static_cast<uint16_t>(cur[c] & 0xFF00);
          int64_t grow = (int64_t{cur[c]} * amount + 0x8000) >> 16;
          // The cap at 0xFF00 keeps the summed steps from wrapping round to black.
          int64_t want = std::clamp<int64_t>(cur[c] + grow, 0, 0xFF00);
          del[c] = static_cast<uint16_t>((want - cur[c]) / steps);
        }
        break;
      }
    }
  }
}

void fade_step(fade_work& w, int first, int count, uint8_t* out) {
  // Must come before clip, which raises first: with first = -2 the output moves on 6 bytes.
  out += 3 * std::max(-first, 0);
  clip(first, count);
  for (int i = 3 * first; i < 3 * (first + count); ++i) {
    w.current[i] = static_cast<uint16_t>(w.current[i] + w.delta[i]);
    *out++ = static_cast<uint8_t>(w.current[i] >> 8);
  }
}

}  // namespace common

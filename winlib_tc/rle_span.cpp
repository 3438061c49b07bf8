#include "winlib_tc/rle_span.h"

#include "common/pixel_convert.h"
#include "common/rle.h"
#include "winlib_tc/rgb_conversion.h"

namespace winlib_tc {

namespace {

template <int Bpp>
uint32_t get(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < Bpp; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

template <int Bpp>
void put(uint8_t* p, uint32_t v) {
  for (int i = 0; i < Bpp; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The operations, each on n literal pixels s over n screen pixels d; the row
// hook runs after every row.
struct row_plain {
  void end_row() {}
};

template <int Bpp>
struct copy_op : row_plain {
  void run(uint8_t* d, const uint8_t* s, int n) { common::rle_copy(d, s, size_t(n) * Bpp); }
};

struct remap_op : row_plain {
  const uint8_t* table;
  void run(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) d[i] = table[s[i]];
  }
};

struct glass8_op : row_plain {
  const uint8_t* table;
  void run(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) d[i] = table[s[i] * 256 + d[i]];
  }
};

// Every second screen pixel, the phase inverted after each row: a
// checkerboard that stays aligned to the screen rows.
struct half8_op {
  uint8_t phase;
  void run(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
      if ((reinterpret_cast<uintptr_t>(d + i) & 1) == (phase & 1u)) d[i] = s[i];
  }
  void end_row() { phase = uint8_t(~phase); }
};

// The average of screen and sprite, channel by channel through the masks.
struct average16_op : row_plain {
  uint32_t masks[3];
  void run(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) {
      const uint32_t a = get<2>(d + 2 * i), b = get<2>(s + 2 * i);
      uint32_t v = a & ~(masks[0] | masks[1] | masks[2]);
      for (uint32_t m : masks) v |= (((a & m) + (b & m)) >> 1) & m;
      put<2>(d + 2 * i, v);
    }
  }
};

// The average of each colour byte; a fourth byte is the screen's.
template <int Bpp>
struct average_bytes_op : row_plain {
  void run(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) d[Bpp * i + c] = uint8_t((d[Bpp * i + c] + s[Bpp * i + c]) / 2);
  }
};

// Each colour byte of the screen pixel through the sprite value's row of the
// table.
template <int Bpp>
struct glass_bytes_op : row_plain {
  const uint8_t* table;
  void run(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) {
      const uint8_t* row = table + s[i] * 256;
      for (int c = 0; c < 3; ++c) d[Bpp * i + c] = row[d[Bpp * i + c]];
    }
  }
};

// Each channel of a 16-bit pixel, aligned to 8 bits, through the table, and
// packed again; bits outside the channels are kept.
struct glass16_op : row_plain {
  const uint8_t* table;
  const C_rgb_conversion* format;
  void run(uint8_t* d, const uint8_t* s, int n) {
    const uint32_t* m = format->masks;
    const uint8_t* sh = format->shifts;
    for (int i = 0; i < n; ++i) {
      const uint8_t* row = table + s[i] * 256;
      const uint32_t v = get<2>(d + 2 * i);
      uint32_t out = v & ~(m[0] | m[1] | m[2]);
      for (int c = 0; c < 3; ++c) out |= common::channel_bits(row[common::channel_of(v, m[c], sh[c])], m[c], sh[c]);
      put<2>(d + 2 * i, out);
    }
  }
};

// Light levels on a 16-bit screen: the sprite's low six bits choose a block
// of three 256-byte tables that relight the pixel's low and high bytes.
struct light16_op : row_plain {
  const uint8_t* table;
  void run(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) {
      const uint8_t* l = table + size_t(s[i] & 0x3F) * 1024;
      const uint8_t lo = d[2 * i], hi = d[2 * i + 1];
      const unsigned sum = unsigned(l[lo]) + l[512 + hi];
      d[2 * i] = uint8_t(sum);
      d[2 * i + 1] = uint8_t(l[256 + hi] + (sum >> 8));
    }
  }
};

struct nothing_op : row_plain {
  void run(uint8_t*, const uint8_t*, int) {}
};

template <int SpriteBpp, int ScreenBpp, bool Left, bool Right, class Op>
void walk(const span_args& a, Op op) {
  const uint8_t* entry = a.row;
  uint8_t* dest = a.dest;
  const int skip = Left ? a.left_skip : 0;
  for (int r = 0; r < a.rows; ++r, entry += 4, dest += a.pitch) {
    const uint8_t* codes = a.block + common::rle_row_offset(entry, 0);
    common::rle_walk_row<Left, Right>(codes, SpriteBpp, skip, a.width, [&](int dx, const uint8_t* p, int n) {
      op.run(dest + dx * ScreenBpp, p, n);
    });
    op.end_row();
  }
}

constexpr int sprite_bpp_of[7] = {1, 2, 3, 4, 1, 1, 1};
constexpr int screen_bpp_of[7] = {1, 2, 3, 4, 2, 3, 4};

template <int Member, int Variant>
void span(const span_args& a) {
  constexpr int sprite = sprite_bpp_of[Member - 1], screen = screen_bpp_of[Member - 1];
  constexpr bool left = Variant & clip_left, right = Variant & clip_right;
  auto go = [&](auto op) { walk<sprite, screen, left, right>(a, op); };
  if (!span_has(Member, a.op)) return go(nothing_op{});
  if (a.op == span_copy) return go(copy_op<sprite>{});
  if constexpr (Member == 1) {
    if (a.op == span_remap) return go(remap_op{{}, a.param});
    if (a.op == span_glass) return go(glass8_op{{}, a.param});
    return go(half8_op{a.param ? *a.param : uint8_t(0)});
  } else if constexpr (Member == 2) {
    return go(average16_op{{}, {a.format->masks[0], a.format->masks[1], a.format->masks[2]}});
  } else if constexpr (Member <= 4) {
    return go(average_bytes_op<screen>{});
  } else if constexpr (Member == 5) {
    if (a.op == span_light) return go(light16_op{{}, a.param});
    return go(glass16_op{{}, a.param, a.format});
  } else {
    return go(glass_bytes_op<screen>{{}, a.param});
  }
}

}  // namespace

int span_member(int sprite_bpp, int screen_bpp) {
  for (int m = 0; m < 7; ++m)
    if (sprite_bpp_of[m] == sprite_bpp && screen_bpp_of[m] == screen_bpp) return m + 1;
  return 0;
}

bool span_has(int member, int op) {
  switch (member) {
    case 1: return op == span_copy || op == span_remap || op == span_glass || op == span_half;
    case 2: case 3: case 4: return op == span_copy || op == span_half;
    case 5: return op == span_glass || op == span_light;
    case 6: case 7: return op == span_glass;
    default: return false;
  }
}

const span_fn rle_span[7][4] = {
    {span<1, clip_none>, span<1, clip_left>, span<1, clip_right>, span<1, clip_both>},
    {span<2, clip_none>, span<2, clip_left>, span<2, clip_right>, span<2, clip_both>},
    {span<3, clip_none>, span<3, clip_left>, span<3, clip_right>, span<3, clip_both>},
    {span<4, clip_none>, span<4, clip_left>, span<4, clip_right>, span<4, clip_both>},
    {span<5, clip_none>, span<5, clip_left>, span<5, clip_right>, span<5, clip_both>},
    {span<6, clip_none>, span<6, clip_left>, span<6, clip_right>, span<6, clip_both>},
    {span<7, clip_none>, span<7, clip_left>, span<7, clip_right>, span<7, clip_both>},
};

}  // namespace winlib_tc

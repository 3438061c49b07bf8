/*
 * Turns bytes of text into placed glyphs and hands them to a drawing callback. A pen walks along
 * the line, and each letter is set as close to the previous one as their row outlines allow.
 * Placement is done unscaled; the scale is applied to the width and to each glyph's offset when
 * drawing. Whole texts are split into lines here, and the caret positions come from the same pen
 * step as the drawn letters.
 */
#include "common/text_layout.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace common {

namespace {

// Letters, base glyphs and accents of the composed code page 852 letters.
struct accent_entry {
  uint8_t letter, base, accent;
};
// Searched from the top by letter, so the order of rows carries no meaning. 0xA1 maps to a glyph
// of its own, 0x7F, with accent 0, so nothing is drawn above it.
constexpr accent_entry accent_table[] = {
    {0xA0, 'a', accent_acute},      {0xB5, 'A', accent_acute},
    {0x84, 'a', accent_diaeresis},  {0x8E, 'A', accent_diaeresis},
    {0x9F, 'c', accent_caron},      {0xAC, 'C', accent_caron},
    {0xD4, 'd', accent_apostrophe}, {0xD2, 'D', accent_caron},
    {0x82, 'e', accent_acute},      {0x90, 'E', accent_acute},
    {0xD8, 'e', accent_caron},      {0xB7, 'E', accent_caron},
    {0xA1, 0x7F, 0},                {0xD6, 'I', accent_acute},
    {0x96, 'l', accent_apostrophe}, {0x95, 'L', accent_apostrophe},
    {0x92, 'l', accent_acute},      {0x91, 'L', accent_acute},
    {0xE5, 'n', accent_caron},      {0xD5, 'N', accent_caron},
    {0xA2, 'o', accent_acute},      {0xE0, 'O', accent_acute},
    {0x93, 'o', accent_circumflex}, {0xE2, 'O', accent_circumflex},
    {0x94, 'o', accent_diaeresis},  {0x99, 'O', accent_diaeresis},
    {0xFD, 'r', accent_caron},      {0xFC, 'R', accent_caron},
    {0xEA, 'r', accent_acute},      {0xE8, 'R', accent_acute},
    {0xE7, 's', accent_caron},      {0xE6, 'S', accent_caron},
    {0x9C, 't', accent_apostrophe}, {0x9B, 'T', accent_caron},
    {0xA3, 'u', accent_acute},      {0xE9, 'U', accent_acute},
    {0x85, 'u', accent_ring},       {0xDE, 'U', accent_ring},
    {0x81, 'u', accent_diaeresis},  {0x9A, 'U', accent_diaeresis},
    {0xEC, 'y', accent_acute},      {0xED, 'Y', accent_acute},
    {0xA7, 'z', accent_caron},      {0xA6, 'Z', accent_caron},
};

const glyph_info& glyph_of(const font_layout& f, uint8_t code) {
  static const glyph_info none;
  // The cast wraps codes below 0x20 to large indexes, so one comparison rejects both ends: 0x10
  // becomes 240, past the 102 glyphs.
  const unsigned i = static_cast<uint8_t>(code - font_first_code);
  return i < static_cast<unsigned>(f.count) ? f.glyphs[i] : none;
}

// The pen of a line: where the next glyph goes and the glyph it kerns against.
struct pen {
  int x = 0;
  uint8_t prev = ' ';
};

// Moves the pen over a printable or composed letter (c > ' ') the way a line
// is laid out; false for a dropped byte, which moves nothing.
bool place_letter(const font_layout& f, pen& p, uint8_t c, glyph_place* out) {
  uint8_t base = c, accent = 0;
  if ((c & 0x80) && !accent_lookup(c, &base, &accent)) return false;
  // The kerning value is the distance from the previous glyph's x to this one, so the pen stands
  // at a letter's left position and its width is not yet added.
  p.x += glyph_kern(f, p.prev, base, 0) + f.letter_gap;
  if (out) *out = {p.x, base, accent};
  p.prev = base;
  // The apostrophe stands beside the letter and takes room of its own.
  if (accent == accent_apostrophe) p.x += glyph_of(f, accent_apostrophe).width;
  return true;
}

}  // namespace

bool accent_lookup(uint8_t letter, uint8_t* base, uint8_t* accent) {
  for (const accent_entry& e : accent_table) {
    if (e.letter == letter) {
      *base = e.base;
      *accent = e.accent;
      return true;
    }
  }
  return false;
}

int glyph_kern(const font_layout& f, uint8_t a, uint8_t b, int dy) {
  const unsigned i = static_cast<uint8_t>(a - font_first_code);
  const unsigned j = static_cast<uint8_t>(b - font_first_code);
  if (i >= static_cast<unsigned>(f.count) || j >= static_cast<unsigned>(f.count)) return 0;
  const glyph_info& ga = f.glyphs[i];
  const glyph_info& gb = f.glyphs[j];
  // INT_MIN marks that no row was shared, which must stay distinct from a real result below zero
  // that is raised to 0.
  int best = INT_MIN, widest = 0;
  for (int r = 0; r < ga.height; ++r) {
    widest = std::max(widest, ga.rows[r].right);
    // With hot spots at rows 10 and 8 and dy 0, row 5 of a lies beside row 3 of b. If a reaches 7
    // there and b starts at 1, that row asks for 6, and the largest such value wins.
    const int s = r - ga.hot_y + gb.hot_y + dy;  // b's row beside a's row r
    if (s >= 0 && s < gb.height) best = std::max(best, ga.rows[r].right - gb.rows[s].left);
  }
  if (best == INT_MIN) return widest;
  return std::max(best, 0);
}

int layout_line(const font_layout& f, const uint8_t* text, size_t n, glyph_place* places,
                size_t* placed) {
  pen p;
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = text[i];
    if (c <= ' ') {
      // `prev` stays on the letter before the space, because the pen has not passed that letter's
      // width yet; the next letter's kerning accounts for it. A gap of 2 and a space width of 4
      // advance 8.
      if (c == ' ') p.x += f.letter_gap * f.space_width;
      continue;
    }
    // A dropped byte leaves its slot to be used by the next letter.
    if (place_letter(f, p, c, places + k)) ++k;
  }
  if (p.prev > ' ') p.x += glyph_of(f, p.prev).width;
  *placed = k;
  return p.x;
}

int text_line(const font_layout& f, const text_cursor& at, const uint8_t* text, size_t n,
              int32_t scale, glyph_draw_fn draw, void* context) {
  // A byte yields at most one placed glyph, so n entries are enough.
  std::vector<glyph_place> places(n);
  size_t count = 0;
  const int width = fix_mul(layout_line(f, text, n, places.data(), &count), scale);
  if (draw == nullptr) return width;
  int g = at.x;
  // Uses the scaled width, so alignment holds at any scale: x 100 and width 40 start the line at
  // 80 when centred and at 60 when right-aligned.
  if (at.align == align_centre) g -= width / 2;
  if (at.align == align_right) g -= width;
  const bool plain = scale == scale_one;
  auto put = [&](uint8_t code, int dx, int dy) {
    const int glyph = code - font_first_code;
    if (plain)
      draw(context, glyph, g + dx, at.y - dy, scale);
    else
      draw(context, glyph, g + fix_mul(dx, scale), at.y - fix_mul(dy, scale), scale);
  };
  for (size_t k = 0; k < count; ++k) {
    const glyph_place& pl = places[k];
    if (pl.accent != 0) {
      const glyph_info& base = glyph_of(f, pl.base);
      int lift, shift;
      if (pl.accent == accent_apostrophe) {
        lift = base.hot_y - glyph_of(f, accent_apostrophe).height;
        shift = glyph_kern(f, pl.base, accent_apostrophe, -lift) + 1;
      } else {
        // Other accents start at half the base's width and one row above its hot spot height:
        // width 9 and hot_y 12 give shift 4 and lift 13.
        shift = base.width / 2;
        lift = base.hot_y + 1;
      }
      put(pl.accent, shift + pl.x, lift);
    }
    put(pl.base, pl.x, 0);
  }
  return width;
}

int text_draw(const font_layout& f, text_cursor& at, const char* text, int32_t scale,
              glyph_draw_fn draw, void* context) {
  if (f.count == 0 || text == nullptr) return 0;
  int widest = 0, last = 0;
  bool ended = false;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p != 0) {
    const uint8_t* e = p;
    while (*e != 0 && *e != '\n') ++e;
    // An empty line measures 0 and is not drawn, yet its '\n' still moves the cursor down.
    last = e > p ? text_line(f, at, p, static_cast<size_t>(e - p), scale, draw, context) : 0;
    widest = std::max(widest, last);
    ended = *e == '\n';
    if (ended) {
      at.y += fix_mul(f.line_height, scale);
      ++e;
    }
    p = e;
  }
  // The cursor's x is held still until here so that the lines share one starting point. After
  // "AB\nC" it has moved by the width of "C".
  if (at.align == align_left && !ended) at.x += last;
  return widest;
}

int text_height(const font_layout& f, const char* text) {
  if (f.count == 0 || text == nullptr) return 0;
  int lines = 0;
  const char* p = text;
  for (; *p != 0; ++p)
    if (*p == '\n') ++lines;
  // Counts a last line without '\n', so "a\nb" and "a\nb\n" both give 2. The first test keeps
  // p[-1] inside the text.
  if (p > text && p[-1] != '\n') ++lines;
  return lines * f.line_height;
}

int* text_caret(const font_layout& f, const char* text, int* positions, size_t n) {
  if (n == 0 || f.count == 0 || text == nullptr) return nullptr;
  pen p;
  size_t i = 0;
  // Stops one entry early to keep room for the final one. "AB" with n = 4 fills entries 0 and 1,
  // then 2 as the final.
  for (; i + 1 < n && text[i] != 0; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < ' ') {
      if (c == '\n' || c == '\r') p.x = 0;
      p.prev = ' ';
    } else if (c == ' ') {
      p.x += f.letter_gap * f.space_width;
    } else {
      place_letter(f, p, c, nullptr);
    }
    // Written for dropped bytes too, so entries stay in step with the characters.
    positions[i] = p.x;
  }
  positions[i] = p.x + glyph_of(f, p.prev).width;
  return positions + i;
}

}  // namespace common

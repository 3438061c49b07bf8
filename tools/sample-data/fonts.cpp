#include "tools/sample-data/fonts.h"

#include "platform/host/dialog.h"
#include "tools/sample-data/palettes.h"
#include "tools/sample-data/sprite_sets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace sample {
namespace {

// A glyph as rendered: 1 where the letter is, with its baseline row.
struct glyph_bits {
  canvas bits{1, 1};
  int baseline = 0;
};

struct rendered_font {
  std::vector<glyph_bits> glyphs;   // codes 0x21..0x85, index code - 0x21
  int line_skip = 0;
};

// The character each code stands for.
uint32_t character_of(int code) {
  static constexpr uint32_t extra[7] = {0x00ED, 0x00B4, 0x02C7, 0x2019, 0x00A8, 0x02C6, 0x02DA};
  return code < 0x7F ? static_cast<uint32_t>(code) : extra[code - 0x7F];
}

bool is_accent(int code) { return code >= 0x80; }

// SDL_ttf is started once for the whole program; fonts are rendered once
// per size.
class ttf_session {
 public:
  ttf_session() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) throw font_error(std::string("TTF_Init: ") + TTF_GetError());
  }
  ttf_session(const ttf_session&) = delete;
  ttf_session& operator=(const ttf_session&) = delete;
  ~ttf_session() { TTF_Quit(); }

  const rendered_font& at_size(int size) {
    auto it = cache_.find(size);
    if (it == cache_.end()) it = cache_.emplace(size, render(size)).first;
    return it->second;
  }

 private:
  static rendered_font render(int size) {
    const std::string path = host::system_font_path();
    if (path.empty()) throw font_error("no DejaVu Sans font found (set KORVA_FONT)");
    std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(TTF_OpenFont(path.c_str(), size), TTF_CloseFont);
    if (!font) throw font_error("TTF_OpenFont " + path + ": " + TTF_GetError());
    TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
    rendered_font out;
    out.line_skip = TTF_FontLineSkip(font.get());
    const int ascent = TTF_FontAscent(font.get());
    for (int code = 0x21; code <= 0x85; ++code) {
      const SDL_Color ink_colour{255, 255, 255, 255};
      std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
          TTF_RenderGlyph32_Solid(font.get(), character_of(code), ink_colour), SDL_FreeSurface);
      if (!s) throw font_error("TTF_RenderGlyph32_Solid: " + std::string(TTF_GetError()));
      glyph_bits g;
      g.bits = canvas(s->w, s->h);
      SDL_LockSurface(s.get());
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
          if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x]) g.bits.put(x, y, 1);
      SDL_UnlockSurface(s.get());
      g.baseline = ascent;
      out.glyphs.push_back(std::move(g));
    }
    return out;
  }

  std::map<int, rendered_font> cache_;
};

ttf_session& ttf() {
  static ttf_session session;
  return session;
}

// How a kind of font looks.
struct font_style {
  int size;
  int rim;            // pixels of rim (outline or glow) round each letter
  bool palette;
};

font_style style_of(font_kind kind) {
  switch (kind) {
    // The panel sets its texts 84 pixels apart and three caption lines
    // between y 555 and the screen's bottom: small letters.
    case font_kind::captions: return {13, 1, true};
    case font_kind::caption_glow: return {13, 2, false};
    case font_kind::titles: case font_kind::title_shadow: return {34, 2, kind == font_kind::titles};
    case font_kind::launcher: return {15, 1, true};
    case font_kind::logo: return {24, 1, true};
    case font_kind::shell: return {14, 1, true};
    case font_kind::notice: case font_kind::notice_shadow: return {13, 1, kind == font_kind::notice};
    case font_kind::menu: return {28, 1, false};
  }
  return {16, 1, true};
}

// The pixel of a letter pixel at row y of h (0 top), for each kind.
uint8_t letter_pixel(font_kind kind, int y, int h) {
  const int down = h > 1 ? y * 7 / (h - 1) : 0;
  switch (kind) {
    case font_kind::captions: return ink(gold, 15 - down);
    case font_kind::titles: return ink(orange, 15 - down);
    case font_kind::launcher: return ink(cyan, 15 - down);
    case font_kind::logo: return ink(grey, 15 - down);
    case font_kind::shell: return ink(blue, 15 - down / 2);
    case font_kind::notice: return ink(gold, 14 - down / 2);
    case font_kind::menu: return static_cast<uint8_t>(17 - down / 2);
    default: return 16;
  }
}

uint8_t rim_pixel(font_kind kind, int distance) {
  switch (kind) {
    case font_kind::captions: return ink(brown, 3);
    case font_kind::titles: return ink(red, 4);
    case font_kind::launcher: return ink(blue, 4);
    case font_kind::logo: return ink(grey, 4);
    case font_kind::shell: return ink(grey, 2);
    case font_kind::notice: return ink(brown, 3);
    case font_kind::menu: return 6;
    // Glows and shadows fade out over the rim: darkest next to the letter.
    default: return static_cast<uint8_t>(std::max(2, 12 - 5 * (distance - 1)));
  }
}

bool shadow_kind(font_kind kind) {
  return kind == font_kind::caption_glow || kind == font_kind::title_shadow || kind == font_kind::notice_shadow;
}

// The glyph with its rim, cropped to the rows that hold ink; (left, top) is
// where the rendered bitmap's corner went.
mask_art styled(const glyph_bits& g, font_kind kind, int rim, int code) {
  int top = g.bits.height, bottom = -1;
  for (int y = 0; y < g.bits.height; ++y)
    for (int x = 0; x < g.bits.width; ++x)
      if (g.bits.at(x, y)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (bottom < 0) return {canvas(1, 1), 0, 0};
  const int h = bottom - top + 1;
  canvas c(g.bits.width + 2 * rim, h + 2 * rim);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < g.bits.width; ++x)
      if (g.bits.at(x, top + y)) c.put(x + rim, y + rim, shadow_kind(kind) ? 16 : letter_pixel(kind, y, h));
  for (int d = 1; d <= rim; ++d) c.outline(rim_pixel(kind, d));
  if (is_accent(code)) return {c, c.width / 2, c.height - 1};
  return {c, 0, g.baseline - top + rim};
}

palette font_palette(font_kind kind) {
  palette p = shared_palette();
  if (kind != font_kind::launcher) return p;
  // The launcher's window hands out one screen entry per non-black colour:
  // keep only the entries its letters use.
  palette only{};
  for (uint8_t i : {ink(cyan, 8), ink(cyan, 9), ink(cyan, 10), ink(cyan, 11), ink(cyan, 12), ink(cyan, 13),
                    ink(cyan, 14), ink(cyan, 15), ink(blue, 4)})
    for (int k = 0; k < 3; ++k) only[3 * i + k] = p[3 * i + k];
  return only;
}

}  // namespace

void draw_text(canvas& c, std::string_view text, int size, int x, int y, uint8_t colour, bool centred) {
  const rendered_font& font = ttf().at_size(size);
  auto glyph = [&](char ch) -> const glyph_bits* {
    const int code = static_cast<unsigned char>(ch);
    return code > 0x20 && code < 0x7F ? &font.glyphs[code - 0x21] : nullptr;
  };
  const int space = size / 3;
  int width = 0;
  for (char ch : text) width += glyph(ch) ? glyph(ch)->bits.width + 1 : space;
  int pen = centred ? x - width / 2 : x;
  for (char ch : text) {
    const glyph_bits* g = glyph(ch);
    if (!g) {
      pen += space;
      continue;
    }
    for (int v = 0; v < g->bits.height; ++v)
      for (int u = 0; u < g->bits.width; ++u)
        if (g->bits.at(u, v)) c.put(pen + u, y - g->baseline + v, colour);
    pen += g->bits.width + 1;
  }
}

fixtures::bytes font_file(font_kind kind) {
  const font_style style = style_of(kind);
  const rendered_font& font = ttf().at_size(style.size);
  set_builder set;
  const int letter_gap = std::max(1, style.size / 12);
  set.add(canvas(letter_gap, font.line_skip + 2 * style.rim), 0, 0);
  for (int code = 0x21; code <= 0x85; ++code) set.add(styled(font.glyphs[code - 0x21], kind, style.rim, code));
  return style.palette ? set.file(font_palette(kind)) : set.file();
}

}  // namespace sample

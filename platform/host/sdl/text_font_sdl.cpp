// The monospace font through SDL2_ttf: each glyph rendered solid (no
// blending), so that a text screen keeps to its sixteen colours.
#include "platform/host/text_font.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace host::sdl {

namespace {

constexpr int font_points = 16;

// Opened on first use and kept; null when there is no font.
TTF_Font* mono_font() {
  static TTF_Font* font = [] {
    std::string path = system_monospace_font_path();
    if (path.empty() || (!TTF_WasInit() && TTF_Init() != 0)) return static_cast<TTF_Font*>(nullptr);
    return TTF_OpenFont(path.c_str(), font_points);
  }();
  return font;
}

}  // namespace

size text_cell_size() {
  TTF_Font* font = mono_font();
  int advance = 0;
  if (!font || TTF_GlyphMetrics32(font, 'M', nullptr, nullptr, nullptr, nullptr, &advance) != 0 || advance <= 0)
    return size{8, 16};
  return size{advance, TTF_FontHeight(font)};
}

glyph_mask text_glyph(char32_t ch) {
  const size cell = text_cell_size();
  glyph_mask g;
  g.width = cell.width;
  g.height = cell.height;
  g.on.assign(size_t(g.width) * g.height, 0);
  TTF_Font* font = mono_font();
  if (!font || ch == U' ' || !TTF_GlyphIsProvided32(font, uint32_t(ch))) return g;
  SDL_Surface* s = TTF_RenderGlyph32_Solid(font, uint32_t(ch), SDL_Color{255, 255, 255, 255});
  if (!s) return g;
  // A solid glyph is 8 bits a pixel, index 0 the background.
  if (SDL_LockSurface(s) == 0) {
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < std::min(s->h, g.height); ++y)
      for (int x = 0; x < std::min(s->w, g.width); ++x)
        g.on[size_t(y) * g.width + x] = px[y * s->pitch + x] ? 1 : 0;
    SDL_UnlockSurface(s);
  }
  SDL_FreeSurface(s);
  return g;
}

}  // namespace host::sdl

// Widgets drawn over a window's frame with the renderer, texts with
// SDL2_ttf in the message boxes' font.
#include "platform/host/dialog.h"
#include "platform/host/sdl/latin1.h"
#include "platform/host/sdl/state.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace host::sdl::detail {
namespace {

constexpr int font_points = 11;     // its line box is widget_text_height
constexpr size_t max_cached_texts = 256;

// Opened on first use and kept; null when there is no font, and the texts
// are then left out.
TTF_Font* widget_font() {
  static TTF_Font* font = [] {
    std::string path = system_font_path();
    if (path.empty() || (!TTF_WasInit() && TTF_Init() != 0)) return static_cast<TTF_Font*>(nullptr);
    return TTF_OpenFont(path.c_str(), font_points);
  }();
  return font;
}

void colour(SDL_Renderer* r, rgb c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255); }

SDL_Rect sdl_rect(const rect& a) { return SDL_Rect{a.x, a.y, a.w, a.h}; }

// A disc of the area's inscribed circle (outline only when `ring`).
void disc(SDL_Renderer* r, const rect& a, bool ring) {
  const double cx = a.x + (a.w - 1) / 2.0, cy = a.y + (a.h - 1) / 2.0;
  const double radius = std::min(a.w, a.h) / 2.0;
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) {
      double d = std::hypot(x - cx, y - cy);
      if (ring ? (d <= radius - 0.2 && d > radius - 1.4) : d <= radius - 0.2) SDL_RenderDrawPoint(r, x, y);
    }
}

void tick(SDL_Renderer* r, const rect& a) {
  // Down to the lower third, then up to the top right, two pixels thick.
  const int x0 = a.x + a.w / 5, y0 = a.y + a.h / 2, x1 = a.x + a.w * 2 / 5, y1 = a.y + a.h * 4 / 5;
  const int x2 = a.x + a.w * 4 / 5, y2 = a.y + a.h / 5;
  for (int t = 0; t < 2; ++t) {
    SDL_RenderDrawLine(r, x0, y0 + t, x1, y1 + t);
    SDL_RenderDrawLine(r, x1, y1 + t, x2, y2 + t);
  }
}

// Seven pixels wide, four rows high, centred, the point down or up.
void arrow(SDL_Renderer* r, const rect& a, bool up) {
  const int left = a.x + (a.w - 7) / 2, top = a.y + (a.h - 4) / 2;
  for (int row = 0; row < 4; ++row) {
    const int y = up ? top + 3 - row : top + row;
    SDL_RenderDrawLine(r, left + row, y, left + 6 - row, y);
  }
}

void focus(SDL_Renderer* r, const rect& a) {
  for (int x = a.x; x < a.x + a.w; x += 2) {
    SDL_RenderDrawPoint(r, x, a.y);
    SDL_RenderDrawPoint(r, x, a.y + a.h - 1);
  }
  for (int y = a.y; y < a.y + a.h; y += 2) {
    SDL_RenderDrawPoint(r, a.x, y);
    SDL_RenderDrawPoint(r, a.x + a.w - 1, y);
  }
}

SDL_Texture* text_texture(window& w, const widget& it) {
  char key[8];
  std::snprintf(key, sizeof key, "%02x%02x%02x", it.colour.r, it.colour.g, it.colour.b);
  std::string id = key + it.text;
  if (auto found = w.texts.find(id); found != w.texts.end()) return found->second;
  TTF_Font* font = widget_font();
  if (!font) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, latin1_to_utf8(it.text).c_str(),
                                          SDL_Color{it.colour.r, it.colour.g, it.colour.b, 255});
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(w.ren, s);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  if (w.texts.size() >= max_cached_texts) forget_widget_texts(w);
  w.texts[id] = t;
  return t;
}

// The text cut at the area's edges: the renderer clips to the area.
void text(window& w, const widget& it) {
  if (it.text.empty()) return;
  SDL_Texture* t = text_texture(w, it);
  if (!t) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  SDL_Rect area = sdl_rect(it.area);
  SDL_Rect to{it.centred ? area.x + (area.w - tw) / 2 : area.x, area.y + (area.h - th) / 2, tw, th};
  SDL_RenderSetClipRect(w.ren, &area);
  SDL_RenderCopy(w.ren, t, nullptr, &to);
  SDL_RenderSetClipRect(w.ren, nullptr);
}

}  // namespace

void forget_widget_texts(window& w) {
  for (auto& [id, t] : w.texts) SDL_DestroyTexture(t);
  w.texts.clear();
}

void draw_widgets(window& w) {
  SDL_Renderer* r = w.ren;
  for (const widget& it : w.widgets) {
    if (it.area.w <= 0 || it.area.h <= 0) continue;
    colour(r, it.colour);
    SDL_Rect a = sdl_rect(it.area);
    switch (it.kind) {
      case widget_kind::box: SDL_RenderFillRect(r, &a); break;
      case widget_kind::frame: SDL_RenderDrawRect(r, &a); break;
      case widget_kind::text: text(w, it); break;
      case widget_kind::mark:
        switch (it.mark) {
          case widget_mark::radio: disc(r, it.area, true); break;
          case widget_mark::radio_dot: disc(r, it.area, false); break;
          case widget_mark::tick: tick(r, it.area); break;
          case widget_mark::drop_arrow: arrow(r, it.area, false); break;
          case widget_mark::up_arrow: arrow(r, it.area, true); break;
          case widget_mark::focus: focus(r, it.area); break;
        }
        break;
    }
  }
}

}  // namespace host::sdl::detail

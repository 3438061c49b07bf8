// Windows with a renderer: the frame is kept in its own format and turned
// into 32-bit pixels through the palette: what a present changed, or all of
// it at a palette change and when the window lost its pixels. The texture
// keeps the rest between presents.
#include "platform/host/sdl/ops.h"
#include "platform/host/sdl/state.h"

namespace host::sdl::detail {

namespace {

int scaled(int v, int scale_percent) { return std::max(1, v * scale_percent / 100); }

void set_window_size(window& w) {
  SDL_SetWindowSize(w.win, scaled(w.desc.width, w.desc.scale_percent), scaled(w.desc.height, w.desc.scale_percent));
}

// The texture and logical size follow the frame's size; the renderer
// scales it to whatever the window (or the full screen) is.
bool make_texture(window& w) {
  if (w.tex) SDL_DestroyTexture(w.tex);
  w.tex = SDL_CreateTexture(w.ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w.desc.width,
                            w.desc.height);
  SDL_RenderSetLogicalSize(w.ren, w.desc.width, w.desc.height);
  host::detail::frame_init(w.frame, w.desc.width, w.desc.height, w.desc.format);
  w.shown.assign(size_t(w.desc.width) * w.desc.height, 0);
  if (!w.tex) return false;
  // Presents upload only what they change: the texture starts as the frame.
  host::detail::frame_to_xrgb(w.frame, w.shown.data(), w.desc.width);
  SDL_UpdateTexture(w.tex, nullptr, w.shown.data(), w.desc.width * 4);
  return true;
}

// Full screen covers the desktop. A window manager does that when asked;
// without one the request goes unheard while SDL takes the window for the
// desktop's size, so the window is also placed over the desktop by hand.
void apply_fullscreen(window& w) {
  if (!w.desc.fullscreen) {
    SDL_SetWindowFullscreen(w.win, 0);
    set_window_size(w);
    SDL_SetWindowPosition(w.win, w.desc.x, w.desc.y);
    return;
  }
  SDL_Rect desktop;
  const int screen = SDL_GetWindowDisplayIndex(w.win);
  if (screen >= 0 && SDL_GetDisplayBounds(screen, &desktop) == 0) {
    SDL_SetWindowPosition(w.win, desktop.x, desktop.y);
    SDL_SetWindowSize(w.win, desktop.w, desktop.h);
  }
  SDL_SetWindowFullscreen(w.win, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void destroy(window& w) {
  forget_widget_texts(w);
  if (w.tex) SDL_DestroyTexture(w.tex);
  if (w.ren) SDL_DestroyRenderer(w.ren);
  if (w.win) SDL_DestroyWindow(w.win);
  w.tex = nullptr;
  w.ren = nullptr;
  w.win = nullptr;
}

void render(window& w) {
  SDL_RenderClear(w.ren);
  SDL_RenderCopy(w.ren, w.tex, nullptr, nullptr);
  draw_widgets(w);
  SDL_RenderPresent(w.ren);
}

void show(window& w) {
  host::detail::frame_to_xrgb(w.frame, w.shown.data(), w.desc.width);
  w.stale = false;
  SDL_UpdateTexture(w.tex, nullptr, w.shown.data(), w.desc.width * 4);
  render(w);
}

// Only the areas a present changed are converted and uploaded.
void show_areas(window& w, const std::vector<rect>& areas) {
  for (const rect& a : areas) {
    host::detail::frame_area_to_xrgb(w.frame, a, w.shown.data(), w.desc.width);
    const SDL_Rect r{a.x, a.y, a.w, a.h};
    SDL_UpdateTexture(w.tex, &r, &w.shown[size_t(a.y) * w.desc.width + a.x], w.desc.width * 4);
  }
  render(w);
}

template <typename F>
void with_window(display_id id, F change) {
  displays& d = disp();
  std::lock_guard lock(d.m);
  auto it = d.table.find(id);
  if (it != d.table.end()) change(it->second);
}

}  // namespace

displays& disp() {
  // Never destroyed: the host's stop at exit may run after the program's
  // statics are gone, and it still needs this.
  static displays& d = *new displays;
  return d;
}

display_id display_of(uint32_t sdl_window_id) {
  displays& d = disp();
  std::lock_guard lock(d.m);
  for (auto& [id, w] : d.table)
    if (SDL_GetWindowID(w.win) == sdl_window_id) return id;
  return 0;
}

display_id display_open(const display_desc& desc) {
  if (!host::detail::valid_size(desc.width, desc.height) || !host::detail::valid_scale(desc.scale_percent))
    return 0;
  window w;
  w.desc = desc;
  w.win = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, scaled(desc.width, desc.scale_percent),
                           scaled(desc.height, desc.scale_percent),
                           desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  if (w.win && desc.fullscreen) apply_fullscreen(w);
  if (w.win) w.ren = SDL_CreateRenderer(w.win, -1, 0);
  if (w.win && !w.ren) w.ren = SDL_CreateRenderer(w.win, -1, SDL_RENDERER_SOFTWARE);
  if (!w.ren || !make_texture(w)) {
    destroy(w);
    return 0;
  }
  displays& d = disp();
  std::lock_guard lock(d.m);
  display_id id = d.next++;
  d.table.emplace(id, std::move(w));
  return id;
}

void display_close(display_id id) {
  displays& d = disp();
  std::lock_guard lock(d.m);
  auto it = d.table.find(id);
  if (it == d.table.end()) return;
  destroy(it->second);
  d.table.erase(it);
}

void close_all_displays() {
  displays& d = disp();
  std::lock_guard lock(d.m);
  for (auto& [id, w] : d.table) destroy(w);
  d.table.clear();
}

void display_set_title(display_id id, const std::string& title) {
  with_window(id, [&](window& w) {
    w.desc.title = title;
    SDL_SetWindowTitle(w.win, title.c_str());
  });
}

void display_move(display_id id, int x, int y) {
  with_window(id, [&](window& w) {
    w.desc.x = x;
    w.desc.y = y;
    SDL_SetWindowPosition(w.win, x, y);
  });
}

void display_resize(display_id id, int width, int height) {
  if (!host::detail::valid_size(width, height)) return;
  with_window(id, [&](window& w) {
    w.desc.width = width;
    w.desc.height = height;
    set_window_size(w);
    make_texture(w);
  });
}

void display_set_scale(display_id id, int scale_percent) {
  if (!host::detail::valid_scale(scale_percent)) return;
  with_window(id, [&](window& w) {
    w.desc.scale_percent = scale_percent;
    set_window_size(w);
  });
}

void display_set_fullscreen(display_id id, bool fullscreen) {
  with_window(id, [&](window& w) {
    w.desc.fullscreen = fullscreen;
    apply_fullscreen(w);
  });
}

void display_show(display_id id, bool visible) {
  with_window(id, [&](window& w) {
    w.desc.visible = visible;
    if (!visible) SDL_HideWindow(w.win);
    else {
      SDL_ShowWindow(w.win);
      SDL_RestoreWindow(w.win);
    }
  });
}

void display_minimize(display_id id) {
  with_window(id, [&](window& w) { SDL_MinimizeWindow(w.win); });
}

display_desc display_get(display_id id) {
  display_desc out{};
  with_window(id, [&](window& w) { out = w.desc; });
  return out;
}

// Shown at once on the display thread; from another (the fade timer) the
// window is marked and the display thread woken to show it.
void display_set_palette(display_id id, int first, int count, const rgb* entries) {
  bool wake_display_thread = false;
  with_window(id, [&](window& w) {
    host::detail::palette_set(w.frame, first, count, entries);
    if (w.frame.format != pixel_format::indexed8) return;
    if (on_display_thread()) {
      show(w);
    } else {
      wake_display_thread = !w.stale;
      w.stale = true;
    }
  });
  if (wake_display_thread) wake();
}

void display_get_palette(display_id id, int first, int count, rgb* entries) {
  with_window(id, [&](window& w) { host::detail::palette_get(w.frame, first, count, entries); });
}

void display_present(display_id id, const void* pixels, int pitch, const rect* rects, int count) {
  with_window(id, [&](window& w) {
    std::vector<rect> changed;
    if (!host::detail::frame_copy(w.frame, pixels, pitch, rects, count, &changed)) return;
    // A palette changed on another thread has not been shown yet.
    if (w.stale) show(w);
    else show_areas(w, changed);
  });
}

}  // namespace host::sdl::detail

namespace host::sdl {

void display_set_widgets(display_id id, const std::vector<widget>& widgets) {
  detail::with_window(id, [&](detail::window& w) {
    w.widgets = widgets;
    detail::show(w);
  });
}

}  // namespace host::sdl

namespace host::sdl::detail {

void reshow(uint32_t sdl_window_id) {
  displays& d = disp();
  std::lock_guard lock(d.m);
  for (auto& [id, w] : d.table)
    if (SDL_GetWindowID(w.win) == sdl_window_id) show(w);
}

void reshow_stale() {
  displays& d = disp();
  std::lock_guard lock(d.m);
  for (auto& [id, w] : d.table)
    if (w.stale) show(w);
}

size desktop_size() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return size{0, 0};
  return size{mode.w, mode.h};
}

// The desktop's refresh rate, 60 Hz when the driver does not say; the wait
// ends at the next whole period of the host's clock.
void wait_refresh() {
  SDL_DisplayMode mode;
  const int hz = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  const uint64_t period = 1000000 / uint64_t(hz);
  wait_until((now_us() / period + 1) * period);
}

std::vector<uint32_t> read_window(display_id id, int& width, int& height) {
  std::vector<uint32_t> out;
  width = height = 0;
  with_window(id, [&](window& w) {
    SDL_RenderClear(w.ren);
    SDL_RenderCopy(w.ren, w.tex, nullptr, nullptr);
    draw_widgets(w);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(w.ren, &ow, &oh) != 0) return;
    out.resize(size_t(ow) * oh);
    if (SDL_RenderReadPixels(w.ren, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), ow * 4) != 0) {
      out.clear();
      return;
    }
    width = ow;
    height = oh;
  });
  return out;
}

}  // namespace host::sdl::detail

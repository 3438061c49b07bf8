// The screens' text, their sprite scene with its drawing routines and the
// screen with its background, over the Windows library.
#include "flow/screen_library.h"

#include "flow/win/screen_parts.h"
#include "flow/win/shadow_text.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/i_session.h"
#include "winlib/screen.h"
#include "winlib/spriteput.h"
#include "winlib/text.h"

#include <algorithm>

namespace flow::policy {
namespace {

// The middle of the 800 by 600 text target, which leaves room on both sides for any alignment.
// text_mask prints here and gives the same point to the grab.
constexpr int text_x = 400, text_y = 300;
// The number of user values draw_text_blend tells apart, 0 to 15.
constexpr int blend_users = 16;

::rd* text_target = nullptr;
// Remembers whether the swap is in effect, as swap_bgnd is a toggle and a second call would undo
// the first.
bool on_background = false;

winlib::i_session scene;
// Indexed by screen_drawer. The tables belong to the caller, and a null entry makes its routine
// draw nothing.
const uint8_t* glass_tables[5] = {};

screen_box captured(int16_t x, int16_t y, int16_t w, int16_t h) { return {x, y, w, h}; }

// ---- the drawing routines of the scene's sprites

void draw_text_blend(winlib::spritemask& m, int x, int y, winlib::i_sprite& s) {
  // The user value moves the start of the table on by rows of 256 bytes: user 3 starts at byte
  // 768, and values outside 0 to 15 take the nearest end.
  const uint8_t* rows = glass_tables[size_t(screen_drawer::text_blend)];
  if (rows) winlib::spriteput_glass(m, x, y, rows + std::clamp<int32_t>(s.user, 0, blend_users - 1) * 256);
}

// Ignores the sprite's own mask and draws one of the 16 that start at s.mask. The user value
// counts backwards: 15 gives s.mask itself, 12 gives s.mask + 3 and 0 gives s.mask + 15.
void draw_icon_frame(winlib::spritemask&, int x, int y, winlib::i_sprite& s) {
  const int32_t mask = s.mask + 15 - std::clamp<int32_t>(s.user, 0, 15);
  // The frame number is computed here, so it is checked against the scene's masks before it is
  // used as an index.
  if (mask >= 0 && uint32_t(mask) < scene.mask_count) winlib::spritemask::draw(scene.masks[mask], x, y);
}

void draw_glass_fog(winlib::spritemask& m, int x, int y, winlib::i_sprite&) {
  if (const uint8_t* t = glass_tables[size_t(screen_drawer::glass_fog)]) winlib::spriteput_glass(m, x, y, t);
}

void draw_glass_shade(winlib::spritemask& m, int x, int y, winlib::i_sprite&) {
  if (const uint8_t* t = glass_tables[size_t(screen_drawer::glass_shade)]) winlib::spriteput_glass(m, x, y, t);
}

winlib::drawer_fn routine_of(screen_drawer d) {
  switch (d) {
    case screen_drawer::text_blend: return draw_text_blend;
    case screen_drawer::icon_frames: return draw_icon_frame;
    case screen_drawer::glass_fog: return draw_glass_fog;
    case screen_drawer::glass_shade: return draw_glass_shade;
    case screen_drawer::plain: break;
  }
  // Plain has no routine; the null tells put_sprite to leave the drawer slot at 0.
  return nullptr;
}

// The inverse of routine_of, found by comparing the registered function. Slot 0, or a routine that
// is none of these four, reads as plain.
screen_drawer kind_of(uint8_t slot) {
  for (screen_drawer d : {screen_drawer::text_blend, screen_drawer::icon_frames, screen_drawer::glass_fog,
                          screen_drawer::glass_shade})
    if (slot && winlib::drawer_table[slot] == routine_of(d)) return d;
  return screen_drawer::plain;
}

// A bad slot, or a scene that is not open, gets a shared spare sprite that is cleared on each
// call. get_sprite then reports an empty sprite, and what put_sprite writes is lost.
winlib::i_sprite& sprite_at(int slot) {
  if (!scene.sprites || slot < 0 || uint32_t(slot) >= scene.capacity) {
    static winlib::i_sprite none;
    none = {};
    return none;
  }
  return scene.sprites[slot];
}

}  // namespace

// ---- text

void use_font(sprite_set* font, int align, int space_width) {
  winlib::setfont(library_set(font));
  winlib::text_align(align);
  // Comes after setfont, because making a font current resets the space width.
  winlib::font_state.layout.space_width = space_width;
}

void print_text(const char* text, int x, int y, int32_t scale) { winlib::text_print_at(text, x, y, scale); }
int text_width(const char* text) { return winlib::text_width(text); }
int text_height(const char* text) { return winlib::text_height(text); }

screen_box draw_shadow_text(const shadow_font& f, const char* text, int x, int y) {
  use_font(f.font, f.align, f.space_width);
  const shadow_text_font font{&library_set(f.font), &library_set(f.shadow), f.glass, f.dx, f.dy, f.space_width};
  // The capture spans both passes, so the box covers the glyphs and their shadow. It is passed to
  // add_dirty and also returned, for callers that need the area the text took.
  dirty_capture_begin();
  draw_shadowed(font, text, x, y);
  int16_t bx, by, bw, bh;
  dirty_capture_end(&bx, &by, &bw, &bh);
  add_dirty(bx, by, bw, bh);
  return captured(bx, by, bw, bh);
}

void open_text_target() {
  // Frees an earlier target first, so opening twice does not leak one.
  close_text_target();
  text_target = create_rd(800, 600, 1);
}

void close_text_target() {
  free_rd(text_target);
  text_target = nullptr;
}

// Replaces one mask of the set with a picture of the text, in the font and alignment that are
// current. Without an open text target, or with a place outside the set, the old mask stays.
void text_mask(sprite_set* s, int place, const char* text, int32_t scale) {
  winlib::spriteset& set = library_set(s);
  if (!text_target || place < 0 || place >= set.count()) return;
  winlib::spritemask& mask = set.masks[size_t(place)];
  // select_rd sends the drawing to the hidden target; the state saved here brings the caller's
  // target back at the end.
  savegpxstate();
  select_rd(text_target);
  dirty_capture_begin();
  winlib::text_print_at(text, text_x, text_y, scale);
  int16_t x, y, w, h;
  dirty_capture_end(&x, &y, &w, &h);
  // Text that draws nothing, such as an empty string, still gets a 4 by 4 box at (400, 296), so
  // the place ends up with a mask.
  if (w <= 0 || h <= 0) x = text_x, y = text_y - 4, w = h = 4;
  // The old mask is released before the grab fills the same object again.
  winlib::spritemask::destroy(mask);
  winlib::spritemask::grab(mask, x, y, w, h, text_x, text_y, 1);
  // Wipes just the box that was used, so the next text starts on an empty target without clearing
  // all of it.
  rectangle(x, y, w, h, 0);
  restgpxstate();
}

// ---- the screen

void clear_screen() { ::clear_screen(); }
void present() { dodraws(); }
void copy_to_background(const screen_box& b) { copy_to_bgnd(b.x, b.y, b.w, b.h); }

void draw_on_background(bool on) {
  if (on == on_background || !graph_state.bgnd) return;
  swap_bgnd();
  on_background = on;
}

// Copies single pixels of row y from the background to the screen, at x, x + step, x + 2 * step
// and so on before x_end. Calls with different starting x can thus uncover a row bit by bit.
void reveal_points(int y, int x, int x_end, int step) {
  if (!graph_state.bgnd || step <= 0 || y < clip_rect.y1 || y >= clip_rect.y2) return;
  const int from = std::max(x, int(clip_rect.x1)), to = std::min(x_end, int(clip_rect.x2));
  if (from >= to) return;
  ddraw::DDSURFACEDESC back{};
  // Both surfaces must be locked while their memory is used. The background comes first, so a
  // failure here leaves nothing to unlock.
  if (graph_state.bgnd->Lock(nullptr, &back, ddraw::DDLOCK_WAIT, nullptr) != ddraw::DD_OK) return;
  lock_vscreen();
  const uint8_t* source = static_cast<const uint8_t*>(back.lpSurface) + y * back.lPitch;
  uint8_t* target = vscreen_ptr() + y * vscreen_pitch();
  // Clipping must not shift the pattern, so the first point is rounded up to the grid counted from
  // x. With x = 10, step = 4 and from = 17 this is 10 + (7 + 3) / 4 * 4 = 18.
  for (int u = x + (from - x + step - 1) / step * step; u < to; u += step) target[u] = source[u];
  unlock_vscreen();
  graph_state.bgnd->Unlock(nullptr);
  // Pixels written straight to memory pass by the drawing calls, so the row is reported by hand.
  if (dirty_mode != dirty_off) add_dirty(from, y, to - from, 1);
}

// ---- the scene

void open_scene(int capacity, sprite_set* s) {
  winlib::i_session::create(scene, nullptr, uint32_t(std::max(capacity, 0)), 0);
  winlib::i_session::attach(scene, library_set(s));
}

void close_scene() {
  winlib::i_session::destroy(scene);
  // Forgets the borrowed tables, so a later scene cannot draw through one that belonged to an
  // earlier screen.
  std::fill(std::begin(glass_tables), std::end(glass_tables), nullptr);
}

int take_sprite() { return winlib::i_session::geti(scene); }
void free_sprite(int slot) { winlib::i_session::freei(scene, slot); }

screen_sprite get_sprite(int slot) {
  const winlib::i_sprite& s = sprite_at(slot);
  return {s.x, s.y, s.z, s.mask, s.user, kind_of(s.drawer), (s.flags & winlib::sprite_visible) != 0};
}

void put_sprite(int slot, const screen_sprite& r) {
  winlib::i_sprite& s = sprite_at(slot);
  s.x = r.x;
  s.y = r.y;
  s.z = r.z;
  s.mask = r.mask;
  // The scene sees moves and new masks; a new user value or routine draws
  // the same mask otherwise, so it asks for the redraw itself.
  const uint8_t drawer = s.drawer;
  // Compared before the next line overwrites the old value.
  if (s.user != r.user || r.redraw) s.flags |= winlib::sprite_redraw;
  s.user = r.user;
  // Cleared so that a plain sprite ends with slot 0; the comparison with the saved slot below then
  // notices a change in either direction.
  s.drawer = 0;
  if (winlib::drawer_fn f = routine_of(r.drawer)) winlib::register_drawer(s, f);
  if (s.drawer != drawer) s.flags |= winlib::sprite_redraw;
  s.flags = uint8_t(r.visible ? s.flags | winlib::sprite_visible : s.flags & ~winlib::sprite_visible);
  // A sprite drawn through a glass table shows what lies below it, which
  // must be complete before it is drawn.
  const bool glass = r.drawer != screen_drawer::plain && r.drawer != screen_drawer::icon_frames;
  s.flags = uint8_t(glass ? s.flags | winlib::sprite_translucent : s.flags & ~winlib::sprite_translucent);
}

winlib::i_session& screen_scene() { return scene; }

void free_mask(int mask) { winlib::i_session::freem(scene, mask); }
// Keeps only the pointer: the table must stay loaded until another is bound or the scene is
// closed.
void bind_glass(screen_drawer d, const uint8_t* table) { glass_tables[size_t(d)] = table; }
void redraw_scene() { winlib::i_session::redraw(scene); }

}  // namespace flow::policy

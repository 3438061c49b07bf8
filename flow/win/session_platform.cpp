// The zone session's platform over the Windows library: the zone's files
// and sets, the level, panel and backdrop scenes of `i_session`, drawing
// into the back buffer, the DirectSound music and samples, the palette
// fades, the game clock and the keyboard hook.
#include "flow/session_platform.h"

#include "flow/policy.h"
#include "flow/win/panel_text.h"
#include "flow/win/zone_resources.h"
#include "winlib/clock.h"
#include "winlib/draw_state.h"
#include "winlib/fade.h"
#include "winlib/i_session.h"
#include "winlib/input.h"
#include "winlib/music.h"
#include "winlib/palette.h"
#include "winlib/screen.h"
#include "winlib/text.h"
#include "world/level_statics.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/win/drawers.h"
#include "world/win/panel_binding.h"
#include "world/win/sample_slots.h"
#include "world/win/text_binding.h"
#include "world/win/text_sprite.h"
#include "world/win/winlib_binding.h"
#include "world/zone_remaps.h"

#include <cstring>

namespace flow::win {
namespace {

// The sprite slots of the level scene, and of the backdrop too.
constexpr uint32_t level_capacity = 1584;
constexpr int32_t fade_in_time = 8192;    // 0.125 s
constexpr int32_t fade_out_time = 32768;  // 0.5 s
constexpr int32_t tick_cap = 13107;       // 0.2 s
constexpr int fade_stream = 0;
// Positions in the sprite_files list of zone_resources.cpp; a change to that list's order must be
// repeated here.
constexpr int font_part = 7, shadow_part = 8;   // "f7s.spr", "f7s.shd"

// The scenes, the caption fonts and zone_mask all refer to this one object, so whatever points
// into it has to be unbound before its sets are freed.
zone_resources zone;
winlib::i_sprite level_sprites[level_capacity];
winlib::i_session level_scene, panel_scene, backdrop;
world::win::scene_binding level_binding;
world::win::text_binding text_binding;
world::win::panel_binding panel_binding;
// The source that load_zone replaced, kept for free_zone to put back.
common::rnd_source_fn random_before = nullptr;

// Looks up a mask of the combined set. Null stands for a number out of range, which shape_of turns
// into an empty shape and draw_mask into no drawing.
winlib::spritemask* zone_mask(int mask) {
  return mask >= 0 && size_t(mask) < zone.set.masks.size() ? &zone.set.masks[size_t(mask)] : nullptr;
}

uint32_t music_volume() { return ::music_get_volume(); }
void set_music_volume(uint32_t v) { ::music_set_volume(v); }
uint32_t effects_volume() { return ::effects_get_volume(); }
void set_effects_volume(uint32_t v) { ::effects_set_volume(v); }

void play_music(const char* name) {
  ::music_load(name);
  ::music_play(0);
}

void load_zone(int zone_index, uint32_t effects) {
  world::win::bind_sample_slots();
  flow::load_zone(zone, zone_index, effects);
  // The caption fonts are bound after the load, when the parts hold this zone's glyphs. Both
  // bindings keep pointers into zone, and free_zone drops them again.
  world::win::caption_fonts = {&zone.parts[font_part], &zone.parts[shadow_part], &zone.font};
  bind_shadow_font(&zone.parts[font_part], &zone.parts[shadow_part], &world::zone_remaps.pal[0][0],
                   world::pal_remap_count);
  // A network start seeds the library's generator; the level objects draw
  // from it too, so both machines see the same numbers.
  random_before = world::set_random_source(winlib::rnd_raw);
}

// Undoes load_zone in two stages: first everything that refers to the zone is unhooked, then the
// sets are freed. Freeing first would leave the captions pointing at released masks.
void free_zone() {
  world::set_random_source(random_before);
  bind_shadow_font(nullptr, nullptr, nullptr, 0);
  world::win::caption_fonts = {};
  world::level_module_release();
  world::bind_sample_player(nullptr);
  ::music_free();
  winlib::spriteset::free(zone.set);
  for (winlib::spriteset& part : zone.parts) winlib::spriteset::free(part);
  winlib::spriteset::free(zone.font);
}

int dark_index() { return find_dark_index(zone.palette); }

mask_shape shape_of(int mask) {
  const winlib::spritemask* m = zone_mask(mask);
  return m ? mask_shape{m->width, m->height, m->hot_x, m->hot_y} : mask_shape{};
}

void fill(int x, int y, int w, int h, int colour) {
  // An empty or negative area draws nothing.
  if (w > 0 && h > 0) rectangle(x, y, w, h, uint32_t(colour));
}

void draw_mask(int mask, int x, int y) {
  if (winlib::spritemask* m = zone_mask(mask)) winlib::spritemask::draw(*m, x, y);
}

void draw_caption(const char* text, int x, int y, int offset) {
  // Shadowed text leaves the alignment to its caller, so it is set each time, whatever the last
  // text used.
  winlib::text_align(0);
  draw_shadow_text(text, x, y, offset);
}

// Needs a loaded zone, since all three scenes take their masks from zone.set. The world code is
// bound last, when the scenes it will fill exist.
void open_scenes(int panel_slots) {
  winlib::i_session::attach(level_scene, zone.set);
  winlib::i_session::attach(panel_scene, zone.set);
  winlib::i_session::attach(backdrop, zone.set);
  // The array is reused for every level, so the last level's sprites are wiped before the scene is
  // built on it. The cast to void* marks the bytewise clearing of a class type as intended.
  std::memset(static_cast<void*>(level_sprites), 0, sizeof level_sprites);
  // The level scene runs on the static array; the other two pass null and leave the storage to the
  // session.
  winlib::i_session::create(level_scene, level_sprites, level_capacity, 0);
  winlib::i_session::create(panel_scene, nullptr, uint32_t(panel_slots), 0);
  winlib::i_session::create(backdrop, nullptr, level_capacity, 0);

  level_binding.scene = &level_scene;
  world::win::set_drawers(level_binding);
  world::win::bind_winlib_scene(level_binding);
  // The text goes into the level scene, so one redraw covers objects and text alike; the panel has
  // a scene of its own.
  text_binding.scene = &level_scene;
  world::win::bind_winlib_text(text_binding);
  panel_binding.sprites.scene = &panel_scene;
  world::win::bind_winlib_panel(panel_binding);
}

// Takes a free slot of the backdrop and shows the mask there. It belongs between open_scenes and
// draw_backdrop, which destroys the scene; position and depth are stored in 16 bits.
void backdrop_sprite(int mask, int x, int y, int z) {
  winlib::i_sprite& s = backdrop.sprites[winlib::i_session::geti(backdrop)];
  s.x = int16_t(x);
  s.y = int16_t(y);
  s.z = int16_t(z);
  s.mask = uint16_t(mask);
  s.flags |= winlib::sprite_visible;
}

// The backdrop is drawn once and then dropped. Its picture stays in the buffer, from where
// save_background can copy it for the scenes to be drawn over.
void draw_backdrop() {
  winlib::i_session::redraw(backdrop);
  winlib::i_session::destroy(backdrop);
}

void close_scenes() {
  // The world code is unbound first, so that it holds no scene that has been destroyed.
  world::bind_panel_scene(nullptr);
  world::bind_text_scene(nullptr);
  world::bind_level_scene(nullptr);
  winlib::i_session::destroy(panel_scene);
  winlib::i_session::destroy(level_scene);
  // Also covers a session closed before draw_backdrop ran, when the backdrop still exists.
  winlib::i_session::destroy(backdrop);
}

void save_background() {
  // x2 and y2 lie just past the clip's last pixel, so the differences are its width and height.
  copy_to_bgnd(clip_rect.x1, clip_rect.y1, clip_rect.x2 - clip_rect.x1, clip_rect.y2 - clip_rect.y1);
}

// Only the clip changes around the level scene: a saved drawing state would
// drop the rectangles the scene records, and they must reach the screen.
void redraw(int clip_height, bool panels) {
  const clip_rect_t whole = clip_rect;
  set_clip(40, 12, 720, clip_height);
  winlib::i_session::redraw(level_scene);
  // The panels are drawn under the caller's clip, so it has to be back before their redraw.
  clip_rect = whole;
  if (panels) winlib::i_session::redraw(panel_scene);
}

void present() { dodraws(); }

void fade_in() {
  // The fade covers just the range the game may use. The amount 0x10000 is 1.0 in 16.16, the whole
  // way to the zone's colours.
  const winlib::palette_range_t r = winlib::palette_range;
  winlib::palstream_palette(fade_stream, fade_in_time, zone.palette, 0x10000, r.first, r.count);
}

void fade_out() {
  const winlib::palette_range_t r = winlib::palette_range;
  winlib::palstream_black(fade_stream, fade_out_time, 0x10000, r.first, r.count);
}

void end_fade() {
  // Stopped before the screen goes black, so that a fade still running cannot bring colours back.
  winlib::palstream_stop(fade_stream);
  winlib::setpal_black();
}

void restart_clock() { winlib::clock_reset(); }
// Part ticks are dropped. With ticks of 1114 units the cap of 13107 holds 11 whole ticks, the same
// as policy::max_frame_ticks.
int wait_ticks() { return int(winlib::clock_wait(winlib::clock_tick, tick_cap) / winlib::clock_tick); }
uint8_t take_key() { return winlib::get_key(1); }

uint8_t wait_key(bool* shift) {
  const uint8_t key = winlib::wait_key();
  // Read after the key has arrived, so the state goes with that key; a caller that does not care
  // passes null.
  if (shift) *shift = (winlib::key_modifiers & winlib::mod_shift) != 0;
  return key;
}

// Fills the table of functions through which the shared session code reaches this platform. A
// member added to session_platform needs its line here, or it keeps its default.
session_platform make_platform() {
  session_platform p;
  p.music_volume = music_volume;
  p.set_music_volume = set_music_volume;
  p.effects_volume = effects_volume;
  p.set_effects_volume = set_effects_volume;
  p.play_music = play_music;
  p.load_zone = load_zone;
  p.free_zone = free_zone;
  p.dark_index = dark_index;
  p.mask_shape_of = shape_of;
  p.fill = fill;
  p.draw_mask = draw_mask;
  p.draw_caption = draw_caption;
  p.open_scenes = open_scenes;
  p.backdrop_sprite = backdrop_sprite;
  p.draw_backdrop = draw_backdrop;
  p.close_scenes = close_scenes;
  p.save_background = save_background;
  p.redraw = redraw;
  p.present = present;
  p.fade_in = fade_in;
  p.fade_out = fade_out;
  p.end_fade = end_fade;
  p.restart_clock = restart_clock;
  p.wait_ticks = wait_ticks;
  p.take_key = take_key;
  p.wait_key = wait_key;
  return p;
}

// Built while the program's static objects are set up, so platform() must not be used from another
// file's static initialisers.
const session_platform windows_platform = make_platform();

}  // namespace
}  // namespace flow::win

namespace flow::policy {

const session_platform& platform() { return win::windows_platform; }

}  // namespace flow::policy

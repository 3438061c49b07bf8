/*
 * Runs the map screen for one zone, from loading to clean-up. Set-up opens the shared map scene,
 * draws the two zone texts, prepares the dissolve between them and places the decorations and
 * sparkles. The loop then takes a key and ticks from the shared scene, turns the key into a
 * dissolve or a fade-out, and moves each animation on by those ticks before redrawing. It ends
 * when the shared scene reports the fade-out finished or the link failed.
 */
#include "flow/map_screen.h"

#include "flow/dissolve.h"
#include "flow/glass_rows.h"
#include "flow/map_scene.h"
#include "flow/policy.h"
#include "flow/screen_library.h"
#include "flow/screen_observer.h"
#include "flow/sparkles.h"

#include <algorithm>

namespace flow {
namespace {

constexpr int scene_sprites = 48;
// Each zone has one name and two consecutive texts: zone 3 uses text 47 for its name and texts 78
// and 79 for the dissolve.
constexpr int zone_name_text = 44, first_zone_text = 72;
constexpr int name_x = 220, name_y = 570;
constexpr int text_x = 650, text_centre_offset = 20;
constexpr int text_shadow_dx = 3, text_shadow_dy = 1;
constexpr int map_tables = 16;
constexpr int16_t sparkle_depth = 10;
constexpr int dissolve_steps_per_tick = 3;

// The flicker of palette entries 160-211 while the map shows.
constexpr int flicker_stream = 1, flicker_first = 160, flicker_count = 52;
// The mode names the next fade to start; dim and back alternate, and once off is set nothing turns
// the flicker on again.
enum flicker_mode : uint8_t { flicker_dim = 0, flicker_back = 1, flicker_off = 2 };

struct map_screen {
  map_scene scene;
  dissolve_state dissolve;
  sparkle sparkles[sparkle_count];
  uint8_t flicker = flicker_dim;
  map_screen(game_records& r, lang_texts t) : scene(r, t) {}
};

// The zone texts in "f7s.spr": the first on the screen, the second in the
// background only, at the same place; the region both cover.
dissolve_region draw_zone_texts(map_screen& s, int zone) {
  map_scene& m = s.scene;
  policy::sprite_set* font = load_map_set(m, "f7s.spr", true);
  policy::shadow_font f;
  f.font = font;
  f.shadow = load_map_set(m, "f7s.shd", false);
  f.dx = text_shadow_dx;
  f.dy = text_shadow_dy;
  f.glass = m.shade_glass.data();
  policy::screen_box boxes[2];
  for (int i = 0; i < 2; ++i) {
    const char* text = m.texts[first_zone_text + 2 * zone + i];
    policy::use_font(font, 1, f.space_width);
    // Centres the text on the screen's height and lowers it by 20: a text 200 high has its top at
    // 220.
    const int top = (600 - policy::text_height(text)) / 2 + text_centre_offset;
    const int ascent = policy::mask_of(font, 'A' - ' ').hot_y;
    // Background drawing is switched on only for the second text and switched off after each one,
    // so that later drawing goes to the screen again.
    policy::draw_on_background(i == 1);
    boxes[i] = policy::draw_shadow_text(f, text, text_x, top + ascent);
    policy::draw_on_background(false);
  }
  // Takes the union of both boxes: x 500 width 300 and x 550 width 200 give x 500 width 300.
  const int x1 = std::min(boxes[0].x, boxes[1].x), y1 = std::min(boxes[0].y, boxes[1].y);
  const int x2 = std::max(boxes[0].x + boxes[0].w, boxes[1].x + boxes[1].w);
  const int y2 = std::max(boxes[0].y + boxes[0].h, boxes[1].y + boxes[1].h);
  return {x1, y1, x2 - x1, y2 - y1};
}

void show_sparkle(const sparkle& k) {
  policy::screen_sprite s = policy::get_sprite(k.sprite);
  // Positions are 16.16, so 0x01408000 (320.5) is shown at 320.
  s.x = int16_t(k.x >> 16);
  s.y = int16_t(k.y >> 16);
  s.mask = uint16_t(sparkle_frame(k));
  s.z = sparkle_depth;
  s.visible = true;
  policy::put_sprite(k.sprite, s);
}

void make_sparkles(map_screen& s, int zone) {
  const common::rnd_source_fn random = policy::random_source();
  for (int k = 0; k < sparkle_count; ++k) {
    s.sparkles[k] = make_sparkle(k, zone_records[zone], zone_records[zone + 1], random);
    // The sprite is set after make_sparkle, whose result replaces the whole record.
    s.sparkles[k].sprite = int16_t(policy::take_sprite());
    show_sparkle(s.sparkles[k]);
  }
}

void step_flicker(map_screen& s) {
  // Waits for the screen's own fade and for the previous flicker fade, so the flicker starts only
  // after the fade-in. Returning here also keeps the begin and end calls below paired.
  if (s.flicker == flicker_off || policy::fade_running(0) || policy::fade_running(flicker_stream)) return;
  policy::flicker_random_begin();
  const common::rnd_source_fn random = policy::random_source();
  const int ticks = 30 + int(common::rnd_below(30, random));
  if (s.flicker == flicker_dim) {
    // The strength runs from a quarter to just under a half of full, 0x10000.
    const int32_t amount = 0x4000 + int32_t(common::rnd_below(0x4000, random));
    policy::fade_to_colour(flicker_stream, policy::fade_length(ticks), 48, 48, 48, amount, flicker_first, flicker_count);
    s.flicker = flicker_back;
  } else {
    policy::fade_to_palette(flicker_stream, policy::fade_length(ticks), s.scene.palette, 0x6666, flicker_first,
                            flicker_count);
    s.flicker = flicker_dim;
  }
  policy::flicker_random_end();
}

void reveal(void*, int y, int x, int x_end, int step) { policy::reveal_points(y, x, x_end, step); }

void act(map_screen& s, screen_act a) {
  if (a == screen_act::dissolve) {
    start_dissolve(s.dissolve);
  } else if (a == screen_act::fade_out) {
    // The flicker is stopped before the fade to black and then marked off, or it could go on
    // changing entries 160-211 during that fade.
    policy::stop_fade(flicker_stream);
    fade_out_map();
    s.flicker = flicker_off;
  }
}

void set_up(map_screen& s, int zone) {
  map_scene& m = s.scene;
  open_map_scene(m, "map", "map.pic", map_tables);
  draw_title(m, m.texts[zone_name_text + zone], name_x, name_y);
  // The texts must be drawn first, because the dissolve is built over the region they cover.
  const dissolve_region region = draw_zone_texts(s, zone);
  build_dissolve(s.dissolve, region, policy::random_source());
  m.keys.can_dissolve = zone_records[zone].dissolve != 0;

  policy::open_scene(scene_sprites, m.art);
  policy::bind_glass(policy::screen_drawer::glass_fog, m.fog_glass.data());
  place_decorations(m, map_decorations, map_decoration_count, zone);
  make_sparkles(s, zone);
  fade_in_map(m);
  // The screen after the last zone has no flicker.
  s.flicker = zone == map_zones - 1 ? flicker_off : flicker_dim;
}

void run(map_screen& s) {
  map_scene& m = s.scene;
  // Keeps the time spent loading out of the first pass's ticks.
  policy::restart_clock();
  while (!map_done(m)) {
    uint8_t key;
    int ticks;
    if (!map_pass(m, key, ticks)) return;
    act(s, take_screen_key(m.keys, key));
    for (int k = sparkle_count; k-- > 0;) {
      step_sparkle(s.sparkles[k], ticks);
      show_sparkle(s.sparkles[k]);
    }
    step_decorations(m, ticks);
    step_flicker(s);
    // The dissolve follows the ticks, not the passes: a pass of 4 ticks asks for 12 steps.
    step_dissolve(s.dissolve, dissolve_steps_per_tick * ticks, reveal, nullptr);
    policy::redraw_scene();
    policy::present();
    observe_screen_pass(ticks);
  }
}

}  // namespace

int run_map_screen(game_records& records, lang_texts texts) {
  const int zone = records.settings.zone;
  // Leaves before anything is loaded, and keeps the row zone + 1 inside zone_records.
  if (zone < 0 || zone >= map_zones) return 1;
  map_screen s(records, texts);
  set_up(s, zone);
  run(s);
  // The sparkles' sprites are not in the scene's decoration list, so they are freed here, before
  // close_map_scene closes the scene.
  for (const sparkle& k : s.sparkles) policy::free_sprite(k.sprite);
  close_map_scene(s.scene);
  return s.scene.result;
}

}  // namespace flow

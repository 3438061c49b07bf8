/*
 * Plays the closing scene with the map screen's own state and helpers. set_up loads and draws
 * everything and starts the fade in, run repeats timed passes until the map is done or a pass
 * fails, and close_map_scene follows in either case before the result is answered.
 */
#include "flow/end_screen.h"

#include "flow/map_scene.h"
#include "flow/screen_library.h"
#include "flow/screen_observer.h"

namespace flow {
namespace {

constexpr int scene_sprites = 32;
constexpr int first_line = 49, second_line = 50;
constexpr int line_x = 400, first_y = 120, second_y = 530;
constexpr int shade_places = 32;
constexpr int picture_x = 400, picture_y = 300, picture_group = 2, picture_mask = 8;
constexpr int16_t picture_depth = 32000;

void set_up(map_scene& m) {
  // "map.xrf" fills the first 16 of the picture's 32 tables; the rest are clear.
  open_map_scene(m, "the_end", "end.pic", shade_places);
  // This set has to be appended before open_scene receives m.art and before group_first looks up
  // the picture's mask in it.
  policy::append_set(m.art, load_map_set(m, "help.spr", false));
  draw_title(m, m.texts[first_line], line_x, first_y);
  draw_title(m, m.texts[second_line], line_x, second_y);

  policy::open_scene(scene_sprites, m.art);
  policy::bind_glass(policy::screen_drawer::glass_fog, m.fog_glass.data());
  policy::bind_glass(policy::screen_drawer::glass_shade, m.shade_glass.data());
  place_decorations(m, end_decorations, end_decoration_count, -1);
  policy::screen_sprite picture;
  picture.x = picture_x;
  picture.y = picture_y;
  picture.z = picture_depth;
  picture.mask = uint16_t(policy::group_first(m.art, picture_group) + picture_mask);
  picture.drawer = policy::screen_drawer::glass_shade;
  picture.visible = true;
  const int sprite = policy::take_sprite();
  policy::put_sprite(sprite, picture);
  m.decorations.push_back({nullptr, int16_t(sprite), 0});
  fade_in_map(m);
}

void run(map_scene& m) {
  policy::restart_clock();
  while (!map_done(m)) {
    uint8_t key;
    int ticks;
    // A failed pass leaves at once without a fade; the caller still closes the scene and answers
    // m.result.
    if (!map_pass(m, key, ticks)) return;
    // The key only starts the fade. The loop goes on, so the flames keep moving until map_done
    // ends it.
    if (take_screen_key(m.keys, key) == screen_act::fade_out) fade_out_map();
    step_decorations(m, ticks);
    policy::redraw_scene();
    policy::present();
    observe_screen_pass(ticks);
  }
}

}  // namespace

int run_end_screen(game_records& records, lang_texts texts) {
  map_scene m(records, texts);
  set_up(m);
  run(m);
  close_map_scene(m);
  return m.result;
}

}  // namespace flow

/*
 * Holds the resources and per-pass steps that the map and the ending share. Opening the scene
 * loads the picture, fonts, sprite sets and glass tables, which the titles and decorations then
 * draw on, so it must come first. In each pass map_pass supplies a key and ticks, and map_done
 * decides whether a started fade-out has finished. Closing releases everything gathered in the
 * scene's lists.
 */
#include "flow/map_scene.h"

#include "flow/cd_path.h"
#include "flow/glass_rows.h"
#include "flow/policy.h"
#include "flow/screen_link.h"
#include "world/fatal.h"
#include "world/policy.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace flow {
namespace {

constexpr int fade_in_ticks = 10, fade_out_ticks = 40;
constexpr int title_shadow_dx = 8, title_shadow_dy = 4, title_space_width = 16;
constexpr int table_size = 256;
constexpr int map_tables = 16;   // in each of "map.xrf" and "map_fog.xrf"

int wait_map_clock() { return policy::wait_ticks(policy::map_tick_cap); }

// The glass rows of an ".xrf" file of up to `tables` tables, read into the
// first of `places` tables (the others cleared).
std::vector<uint8_t> map_glass(const char* name, int tables, int places) {
  std::vector<uint8_t> read;
  world::policy::read_file(name, read, size_t(tables) * table_size);
  // Brings the buffer to exactly `places` tables, zero-filled past what was read, because
  // glass_rows is told to expect that many: 16 places make 4096 bytes.
  read.resize(size_t(places) * table_size);
  return glass_rows(glass_rows_full, read.data(), places);
}

void show_map_picture(map_scene& m, const char* name) {
  policy::reset_palette_pool();
  policy::picture* picture = policy::open_picture(name, false);
  // A picture without colours leaves has_palette false, and then the sets are not remapped and
  // fade_in_map starts no fade.
  if (const uint8_t* colours = policy::picture_colours(picture)) {
    std::memcpy(m.palette, colours, sizeof m.palette);
    m.has_palette = true;
  }
  policy::clear_screen();
  policy::present();
  policy::draw_picture(picture, 0, 0);
  policy::copy_to_background({0, 0, 800, 600});
  policy::close_picture(picture);
}

}  // namespace

// The scene owns the set from here on: close_map_scene frees all that is in m.sets, so a caller
// must not free the pointer it gets.
policy::sprite_set* load_map_set(map_scene& m, const char* name, bool fit) {
  policy::sprite_set* s = policy::load_set(name);
  if (fit && m.has_palette) policy::remap_set(s, m.palette);
  m.sets.push_back(s);
  return s;
}

void open_map_scene(map_scene& m, const char* tune, const char* picture, int shade_places) {
  if (!policy::open_archive(archive_path("vmmap.dta").c_str())) world::fatal("unable to open file 'vmmap.dta'");
  policy::load_music((std::string(tune) + policy::music_extension).c_str());
  policy::play_music();
  // Must come before the sets are loaded, because load_map_set fits them to the palette taken from
  // this picture.
  show_map_picture(m, picture);
  m.titles = load_map_set(m, "g_font.spr", true);
  m.title_shadows = load_map_set(m, "g_font.shd", false);
  m.art = load_map_set(m, "map.spr", true);
  policy::append_set(m.art, load_map_set(m, "m_help.spr", false));
  m.shade_glass = map_glass("map.xrf", map_tables, shade_places);
  m.fog_glass = map_glass("map_fog.xrf", map_tables, map_tables);
}

policy::screen_box draw_title(map_scene& m, const char* text, int x, int y) {
  policy::shadow_font f;
  f.font = m.titles;
  f.shadow = m.title_shadows;
  f.dx = title_shadow_dx;
  f.dy = title_shadow_dy;
  f.glass = m.shade_glass.data();
  f.space_width = title_space_width;
  const policy::screen_box box = policy::draw_shadow_text(f, text, x, y);
  policy::copy_to_background(box);
  return box;
}

void place_decorations(map_scene& m, const decoration* table, int count, int zone) {
  const common::rnd_source_fn random = policy::random_source();
  for (int i = 0; i < count; ++i) {
    const decoration& d = table[i];
    // A negative zone is tested first, so it never reaches the shift. With zones 0x1F and zone 5
    // the bit is 0 and the decoration is skipped.
    if (zone >= 0 && !(d.zones >> zone & 1)) continue;
    // The entry keeps a pointer into the table, so the table must outlive the scene. The phase is
    // 16.16: a random frame 7 is stored as 0x70000 and shows the mask 7 after the first.
    map_scene::placed p{&d, int16_t(policy::take_sprite()), int32_t(common::rnd_below(d.frames, random) << 16)};
    policy::screen_sprite s;
    s.x = d.x;
    s.y = d.y;
    s.z = d.z;
    s.drawer = d.mode == drawn_translucent ? policy::screen_drawer::glass_fog : policy::screen_drawer::plain;
    s.visible = true;
    s.mask = uint16_t(policy::group_first(m.art, d.group) + d.first_mask + (p.phase >> 16));
    policy::put_sprite(p.sprite, s);
    m.decorations.push_back(p);
  }
}

void step_decorations(map_scene& m, int ticks) {
  for (map_scene::placed& p : m.decorations) {
    if (!p.record || !p.record->frames) continue;
    const decoration& d = *p.record;
    // The sum is made in 64 bits so that a long pass cannot overflow it, then wrapped at the frame
    // count. With 10 frames, phase 0x9F000 plus one tick of 0x1999 is 0xA0999, which wraps to
    // 0x0999, frame 0.
    p.phase = int32_t((int64_t(p.phase) + int64_t(d.speed) * ticks) % (int64_t(d.frames) << 16));
    policy::screen_sprite s = policy::get_sprite(p.sprite);
    s.mask = uint16_t(policy::group_first(m.art, d.group) + d.first_mask + (p.phase >> 16));
    policy::put_sprite(p.sprite, s);
  }
}

void fade_in_map(const map_scene& m) {
  const policy::palette_span_t r = policy::usable_palette();
  if (m.has_palette) policy::fade_to_palette(0, policy::fade_length(fade_in_ticks), m.palette, 0x10000, r.first, r.count);
}

void fade_out_map() {
  const policy::palette_span_t r = policy::usable_palette();
  policy::fade_to_colour(0, policy::fade_length(fade_out_ticks), 0, 0, 0, 0x10000, r.first, r.count);
}

bool in_network_game(const map_scene& m) { return policy::network_games && m.records.settings.network; }

bool map_pass(map_scene& m, uint8_t& key, int& ticks) {
  key = pass_key(policy::take_key(), policy::modifier_held());
  if (!in_network_game(m)) {
    ticks = wait_map_clock();
  } else if (!exchange_screen_pass(key, ticks, wait_map_clock)) {
    // The result is set before leaving, so the caller only has to end its loop and close the
    // scene.
    m.result = 0;
    return false;
  }
  if (m.keys.phase == keys_fading) m.faded_ticks += ticks;
  return true;
}

bool map_done(map_scene& m) {
  if (m.keys.phase != keys_fading) return m.keys.phase == keys_done;
  if (!in_network_game(m)) {
    // On a single machine the palette fade itself decides the end.
    if (!policy::fade_running(0)) m.keys.phase = keys_done;
  } else if (m.faded_ticks >= fade_out_ticks) {
    // The agreed tick count has run out, but this machine's own fade may lag, so it is waited for.
    // With passes of 3 ticks the limit of 40 is met on the 14th counted pass, at 42.
    policy::wait_fade(0);
    m.keys.phase = keys_done;
  }
  return m.keys.phase == keys_done;
}

// Both fade streams are stopped, since the map screen flickers on stream 1. Sprites go before the
// scene they belong to, and the sets after it, because the scene draws from them.
void close_map_scene(map_scene& m) {
  policy::stop_fade(0);
  policy::stop_fade(1);
  for (const map_scene::placed& p : m.decorations) policy::free_sprite(p.sprite);
  m.decorations.clear();
  policy::close_scene();
  for (policy::sprite_set* s : m.sets) policy::free_set(s);
  m.sets.clear();
  policy::free_music();
  policy::close_archive();
}

}  // namespace flow

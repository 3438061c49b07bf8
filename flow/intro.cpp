/*
 * Runs the title screen from loading to release. set_up opens the archive, loads sounds, tables
 * and pictures, shows the picture with its notice and opens either the main menu or a greeting for
 * new hall-of-fame entries. run then steps the stars and the menu pages and hands keys to
 * handle_intro_key until nothing is left moving, and tear_down frees what was loaded. The three
 * share one intro_screen, whose result is answered at the end.
 */
#include "flow/intro.h"

#include "flow/cd_path.h"
#include "flow/glass_rows.h"
#include "flow/hall_of_fame.h"
#include "flow/intro_screen.h"
#include "flow/menu_tree.h"
#include "flow/policy.h"
#include "flow/screen_library.h"
#include "flow/screen_observer.h"
#include "world/fatal.h"
#include "world/policy.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace flow {
namespace {

constexpr char archive_name[] = "vmintro.dta";
constexpr char notice[] = "Copyright Kestrandel. All rights reserved.";
constexpr int notice_x = 400, notice_y = 580;
constexpr int text_places = menu_slot_count;
constexpr int scene_sprites = 168;
constexpr int start_wait_ticks = 30;
constexpr int table_size = 256;
constexpr int shade_tables = 32, fog_tables = 16, identity_tables = 16;
// The menu texts' tint rows: an identity row, the 16 identity tables and
// the 16 fog tables, then identity up to the row a glyph pixel of 255 at
// user value 15 reads (15 + 255).
constexpr int blend_rows = 15 + 255 + 1;

// A remap file of up to `tables` tables: the tables it holds whole.
int read_tables(const char* name, int tables, std::vector<uint8_t>& out) {
  out.clear();
  world::policy::read_file(name, out, size_t(tables) * table_size);
  // An incomplete last table is dropped: 700 bytes keep 512, which makes two tables.
  out.resize(out.size() / table_size * table_size);
  return int(out.size() / table_size);
}

void load_sounds() {
  static const char* const samples[] = {"i_tick.wav", "i_end.wav", "i_press.wav"};
  for (int i = 0; i < 3; ++i) policy::load_sample(i, samples[i]);
  policy::load_music((std::string("intro") + policy::music_extension).c_str());
}

// The menu texts are drawn through rows from (user value - 1) x 256 on of
// 16 identity tables and then the fog tables, so a glyph pixel p takes
// table user - 1 + p: the lower the user value, the fainter the text.
void make_blend_rows(intro_screen& s) {
  std::vector<uint8_t> fog;
  const int fogs = read_tables("i_fog.xrf", fog_tables, fog);
  std::vector<uint8_t> tables = glass_rows(identity_tables, nullptr, 0);
  tables.insert(tables.end(), fog.begin(), fog.end());
  // glass_rows puts its own identity row in front, so table t lands in row t + 1 and the first fog
  // table, 16, in row 17. A glyph pixel of 4 reaches that table at user value 13, since 13 - 1 + 4
  // = 16.
  s.blend_rows = glass_rows(blend_rows, tables.data(), identity_tables + fogs);
}

void load_pictures(intro_screen& s, const std::vector<uint8_t>& shades) {
  policy::reset_palette_pool();
  policy::picture* picture = policy::open_picture("intro.pic", true);
  if (const uint8_t* colours = policy::picture_colours(picture)) {
    // Copied because the picture is closed further down, while the colours are still needed at the
    // end of set_up. Without colours the notice font is not remapped and no palette is set.
    std::memcpy(s.palette, colours, sizeof s.palette);
    s.has_palette = true;
  }
  s.notice_font = policy::load_set("i_font.spr");
  if (s.has_palette) policy::remap_set(s.notice_font, s.palette);
  s.notice_shadow = policy::load_set("i_font.shd");
  s.menu_font = policy::load_set("i_font1.spr");
  policy::use_font(s.notice_font, 1, 4);
  s.combined = policy::create_set(text_places);
  s.sprites = policy::load_set("intro.spr");
  policy::remap_set_shared(s.sprites);
  policy::append_set(s.combined, s.sprites);
  s.help = policy::load_set("i_help.spr");
  policy::append_set(s.combined, s.help);
  // These masks are positions in the combined set, so they are looked up after both sets have been
  // appended.
  s.device_mask = uint16_t(policy::group_first(s.combined, 1) + 8);
  s.scale_mask = uint16_t(policy::group_first(s.combined, 2));
  s.knob_mask = uint16_t(s.scale_mask + 1);

  policy::draw_picture(picture, 0, 0);
  policy::close_picture(picture);

  // Must live until draw_shadow_text is done, as f is given only a pointer to its bytes.
  const std::vector<uint8_t> glass = glass_rows(glass_rows_full, shades.data(), int(shades.size() / table_size));
  policy::shadow_font f;
  f.font = s.notice_font;
  f.shadow = s.notice_shadow;
  f.dx = policy::notice_shadow_dx;
  f.dy = policy::notice_shadow_dy;
  f.glass = glass.data();
  policy::draw_shadow_text(f, notice, notice_x, notice_y);
  // Copied after the notice is drawn, so that the notice becomes part of the background.
  policy::copy_to_background({0, 0, 800, 600});
  policy::present();
}

// The main menu comes first unless the flag is set and at least one player entered. With two
// entries the page depends on the higher score, and a tie counts for player one.
const menu_item* first_page(const intro_screen& s, int fame_flag) {
  if (!fame_flag || (s.fame_result & (fame_player_one | fame_player_two)) == 0) return main_menu();
  if (!fame_both_entered(s.fame_result)) return greeting_page_one();
  const game_settings& g = s.records.settings;
  return greeting_page_both(g.score[0] >= g.score[1] ? 0 : 1);
}

// Restarts the clock so that time spent loading does not count. The last wait may run past the
// wanted number of ticks.
void wait_ticks(int ticks) {
  policy::restart_clock();
  for (int waited = 0; waited < ticks;) waited += policy::wait_ticks(0);
}

void set_up(intro_screen& s, int fame_flag) {
  // Opened ahead of all the loading and closed last in tear_down; without the archive the program
  // cannot go on.
  if (!policy::open_archive(archive_path(archive_name).c_str()))
    world::fatal("unable to open file \"vmintro.dta\"\n");
  // Clears the network choice of an earlier game, which would otherwise still count in game_mode.
  if (policy::network_games) s.records.settings.network = 0;
  policy::open_text_target();
  load_sounds();
  std::vector<uint8_t> shades;
  read_tables("i_pal.xrf", shade_tables, shades);
  make_blend_rows(s);
  load_pictures(s, shades);

  policy::open_scene(scene_sprites, s.combined);
  policy::bind_glass(policy::screen_drawer::text_blend, s.blend_rows.data());
  s.stars.first_mask = uint16_t(policy::group_first(s.combined, 1));
  s.stars.random = policy::random_source();
  open_page(s, first_page(s, fame_flag), -1);
  policy::play_music();
  wait_ticks(start_wait_ticks);
  // The picture was already presented while loading, but its own colours are set only now, after
  // the wait of 30 ticks.
  if (s.has_palette) policy::set_palette(s.palette);
}

// A page that is fading out or a star still active keeps the loop running, so closing animations
// play to their end.
bool still_running(const intro_screen& s) {
  return s.current.live() || s.fading.live() || any_star_active(s.stars);
}

void run(intro_screen& s) {
  policy::restart_clock();
  while (still_running(s)) {
    const int ticks = policy::wait_ticks(policy::menu_tick_cap);
    policy::present();
    star_step(s.stars, ticks);
    menu_items_step(s.slots, s.fading, ticks);
    menu_items_step(s.slots, s.current, ticks);
    policy::redraw_scene();
    const uint8_t key = policy::take_key();
    // The key is taken on every pass but dropped while a page fades or the screen is ending, so
    // such a press is not acted on later.
    if (!s.fading.live() && !s.ending) handle_intro_key(s, key);
    observe_screen_pass(ticks);
  }
  policy::wait_fade(0);
}

void tear_down(intro_screen& s) {
  policy::stop_fade(0);
  stars_release(s.stars);
  policy::close_scene();
  // Freed only after the scene that was opened on the combined set is closed.
  for (policy::sprite_set* set : {s.combined, s.sprites, s.help, s.menu_font, s.notice_shadow, s.notice_font})
    policy::free_set(set);
  policy::close_text_target();
  policy::free_samples();
  policy::free_music();
  policy::close_archive();
}

}  // namespace

int intro(game_records& records, lang_texts texts, int fame_flag, uint32_t fame_result) {
  intro_screen s(records, texts);
  s.fame_result = fame_result;
  set_up(s, fame_flag);
  run(s);
  tear_down(s);
  return s.result;
}

}  // namespace flow

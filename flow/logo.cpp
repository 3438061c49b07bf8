/*
 * Plays the logo as one straight sequence: a picture and then a line of text, each faded in, held
 * and faded out. A small run state turns a key caught in a wait into a flag, and while that flag
 * is set the guarded steps fall through to the last fade-out. The font and picture stay loaded for
 * the whole sequence and are released once the fade is stopped.
 */
#include "flow/logo.h"

#include "flow/policy.h"
#include "flow/screen_library.h"

namespace flow {
namespace {

constexpr int screen_width = 800, screen_height = 600;
constexpr int words_x = 400, words_y = 310;
constexpr int32_t scale_one = 0x10000;

struct logo_run {
  const policy::logo_timing& times = policy::logo_times;
  bool skipping = false;   // a key jumped to the last fade-out

  // Whether the steps go on; a key typed in a wait may end them.
  bool on() const { return !skipping; }
  // The flag is only ever set, so one key is enough to drop every later guarded step.
  void waited(bool key) { skipping |= key && times.key_ends_logo; }

  void fade_in(const uint8_t* palette) {
    const policy::palette_span_t r = policy::usable_palette();
    if (palette) policy::fade_to_palette(0, times.fade_in, palette, scale_one, r.first, r.count);
    waited(policy::wait_fade_or_key(0));
  }
  void hold() { waited(policy::wait_or_key(times.hold)); }
  void fade_out() {
    const policy::palette_span_t r = policy::usable_palette();
    policy::fade_to_colour(0, times.fade_out, 0, 0, 0, scale_one, r.first, r.count);
  }
};

}  // namespace

void run_logo() {
  logo_run run;
  policy::clear_screen();
  policy::present();
  policy::picture* picture = policy::open_picture("kklogo.pcx", false);
  policy::sprite_set* font = policy::load_set("logofont.spr");
  policy::use_font(font, 1, 4);
  // Centres the picture: one 640 wide would start at x = (800 - 640) / 2 = 80.
  policy::draw_picture(picture, (screen_width - policy::picture_width(picture)) / 2,
                       (screen_height - policy::picture_height(picture)) / 2);
  policy::present();
  policy::start_logo_clock();
  policy::wait_for(run.times.first_wait);

  run.fade_in(policy::picture_colours(picture));
  if (run.on()) run.hold();
  if (run.on()) {
    run.fade_out();
    run.waited(policy::wait_fade_or_key(0));
  }
  if (run.on()) {
    policy::clear_screen();
    policy::print_text("Presents...", words_x, words_y, scale_one);
    policy::present();
    run.fade_in(policy::set_colours(font));
  }
  if (run.on()) run.hold();
  // The last fade-out; a key jumped here from a fade that may still run.
  if (!run.on()) policy::stop_fade(0);
  run.fade_out();
  // With key_ends_logo set, the last fade runs to its end whatever is typed; otherwise a key may
  // cut the wait short.
  if (run.times.key_ends_logo) policy::wait_fade(0);
  else policy::wait_fade_or_key(0);

  policy::stop_fade(0);
  policy::free_set(font);
  policy::close_picture(picture);
}

}  // namespace flow

// The screens' palette and fades, music and samples, clock, keys and random
// numbers over the Windows library.
#include "flow/screen_library.h"

#include "winlib/clock.h"
#include "winlib/fade.h"
#include "winlib/input.h"
#include "winlib/music.h"
#include "winlib/palette.h"
#include "winlib/sample.h"

#include <algorithm>

namespace flow::policy {
namespace {

constexpr int sample_slots = 4;
sample samples[sample_slots];

// Guards the index into palstreams; through it fade_running reports a stream outside the range as
// not running.
bool valid_stream(int stream) { return stream >= 0 && stream < winlib::palstream_count; }

}  // namespace

palette_span_t usable_palette() { return {winlib::palette_range.first, winlib::palette_range.count}; }
void set_palette(const uint8_t* palette) { winlib::setpal(palette); }
void set_black() { winlib::setpal_black(); }
// Turns ticks into the clock units that the fades and waits take as their length.
int32_t fade_length(int ticks) { return ticks * winlib::clock_tick; }

void fade_to_palette(int stream, int32_t length, const uint8_t* palette, int32_t amount, int first, int count) {
  winlib::palstream_palette(stream, length, palette, amount, first, count);
}

void fade_to_colour(int stream, int32_t length, int r, int g, int b, int32_t amount, int first, int count) {
  winlib::palstream_color(stream, length, r, g, b, amount, first, count);
}

bool fade_running(int stream) { return valid_stream(stream) && winlib::palstreams[stream].steps_left.load() > 0; }
void wait_fade(int stream) { winlib::palstream_wait(stream); }
void stop_fade(int stream) { winlib::palstream_stop(stream); }

void load_music(const char* name) { ::music_load(name); }
void play_music() { ::music_play(0); }
void free_music() { ::music_free(); }

void load_sample(int slot, const char* name) {
  // A slot outside 0 to 3 is passed over, here and in play_sample.
  if (slot >= 0 && slot < sample_slots) sample_load(&samples[slot], name);
}

void play_sample(int slot) {
  if (slot >= 0 && slot < sample_slots) sample_play(&samples[slot], sample_new_voice);
}

void free_samples() {
  for (sample& s : samples) sample_free(&s);
}

void restart_clock() { winlib::clock_reset(); }

// Waits for at least one tick to pass and returns the whole ticks that did. A cap of 0 or less
// goes to the clock as 0, as in wait_for.
int wait_ticks(int cap) {
  const int32_t waited = winlib::clock_wait(winlib::clock_tick, cap > 0 ? cap * winlib::clock_tick : 0);
  // The division drops a part tick, so 2.5 ticks count as 2. The result is at least 1, so a caller
  // that steps by it keeps moving.
  return std::max(1, int(waited / winlib::clock_tick));
}

void wait_for(int32_t length) {
  // Starts the count at this call; otherwise time since the last reading would be part of the
  // wait.
  winlib::clock_reset();
  winlib::clock_wait(length, 0);
}

// True when a key arrives before the time is up, false when it runs out. The key itself is not
// handed on, and a length of 0 returns false without looking for one.
bool wait_or_key(int32_t length) {
  winlib::clock_reset();
  int64_t reading = 0;
  while (winlib::clock_elapsed(&reading) < length)
    if (winlib::get_key(1) != winlib::no_key) return true;
  return false;
}

// Returns false at once when the stream is not running. A key ends only the waiting: the fade is
// left as it stands, and stopping it is up to the caller.
bool wait_fade_or_key(int stream) {
  while (fade_running(stream)) {
    // Called on every turn, as this loop takes the place of palstream_wait and has to serve the
    // fade itself while it looks for keys.
    winlib::palstream_check();
    if (winlib::get_key(1) != winlib::no_key) return true;
    winlib::clock_raw();   // a poll: the clock moves on towards the next step
  }
  return false;
}

uint8_t take_key() { return winlib::get_key(1); }
bool shift_held() { return (winlib::key_modifiers & winlib::mod_shift) != 0; }
bool modifier_held() {
  return (winlib::key_modifiers & (winlib::mod_shift | winlib::mod_ctrl | winlib::mod_alt)) != 0;
}
common::rnd_source_fn random_source() { return winlib::rnd_source; }

}  // namespace flow::policy

// What the screens around the game (title menu, map, ending, logo) ask of
// the build's library: their archive, pictures and sprite sets, one sprite
// scene with its drawing routines, text, the screen and its background, the
// palette and its fades, music and samples, the clock and the keyboard.
// Each build defines every name once (flow/win/ over the Windows library;
// the DOS library's are still to come, tests/link lists them). The screens
// are shared code and reach their library only through these.
#pragma once

#include "common/rnd.h"
#include "flow/session_platform.h"

#include <cstdint>

namespace flow::policy {

// ---- the screen's archive (one at a time): false when it cannot be opened
bool open_archive(const char* path);
void close_archive();

// ---- pictures: an 8-bit picture read through the archive layer
struct picture;
// Null when the file is missing or not a picture. `fit` gives the picture
// entries of the shared palette pool (its palette is then in screen order).
picture* open_picture(const char* name, bool fit);
void close_picture(picture* p);
int picture_width(const picture* p);
int picture_height(const picture* p);
// Its 768-byte palette, or null.
const uint8_t* picture_colours(const picture* p);
void draw_picture(picture* p, int x, int y);
void reset_palette_pool();

// ---- sprite sets. Never null: a file the library refuses gives an empty set.
struct sprite_set;
sprite_set* load_set(const char* name);
// A set of `count` empty masks in one group.
sprite_set* create_set(int count);
void free_set(sprite_set* s);
// Appends the other set's masks and groups; the other must outlive the set.
void append_set(sprite_set* s, const sprite_set* other);
// Remaps the set from its own palette onto a 768-byte palette.
void remap_set(sprite_set* s, const uint8_t* palette);
// Gives the set entries of the shared palette pool.
void remap_set_shared(sprite_set* s);
// The set's own 768-byte palette, or null.
const uint8_t* set_colours(const sprite_set* s);
int mask_count(const sprite_set* s);
// First mask of a group; the mask count for a group the set lacks.
int group_first(const sprite_set* s, int group);
mask_shape mask_of(const sprite_set* s, int mask);

// ---- text, in the current font
// Makes the set the font (it must stay loaded while it is), with the
// alignment (0 left, 1 centred, 2 right) and a space `space_width` letter
// gaps wide.
void use_font(sprite_set* font, int align, int space_width);
void print_text(const char* text, int x, int y, int32_t scale);
int text_width(const char* text);
int text_height(const char* text);

struct screen_box {
  int x = 0, y = 0, w = 0, h = 0;
};

// A text drawn twice: first each glyph's companion in `shadow` (the same
// glyph order) at (dx, dy) from it through a glass table (256 rows of 256:
// shadow pixel p turns the screen pixel s into glass[p x 256 + s]), then the
// glyphs themselves. The font is made current as use_font does.
struct shadow_font {
  sprite_set* font = nullptr;
  sprite_set* shadow = nullptr;
  int dx = 0, dy = 0;
  const uint8_t* glass = nullptr;
  int align = 1;
  int space_width = 4;
};
// The box the text and its shadow cover.
screen_box draw_shadow_text(const shadow_font& f, const char* text, int x, int y);

// Texts made into masks: the 800 x 600 buffer they are drawn in first.
void open_text_target();
void close_text_target();
// Draws the text centred at (400, 300) in the current font at `scale` into
// the buffer, packs its box (a 4 x 4 box at (400, 296) when nothing was
// drawn) into mask `place` of the set with the hot spot at (400, 300), and
// clears the box again.
void text_mask(sprite_set* s, int place, const char* text, int32_t scale);

// ---- the screen and its background
void clear_screen();
// Copies what changed since the last frame to the screen.
void present();
void copy_to_background(const screen_box& box);
// Draw into the background instead of the screen (and back).
void draw_on_background(bool on);
// Copies every `step`-th pixel of row y from x up to x_end from the
// background to the screen, and records the row's span as changed.
void reveal_points(int y, int x, int x_end, int step);

// ---- one sprite scene on a set
// The glass kinds draw over what lies below them, which the scene completes
// first.
enum class screen_drawer : uint8_t {
  plain,
  // Through glass table rows from user value x 256 on (text_glass).
  text_blend,
  // The mask (15 - user value) places after the sprite's own.
  icon_frames,
  // Through the glass tables bound to the two kinds.
  glass_fog,
  glass_shade,
};
struct screen_sprite {
  int16_t x = 0, y = 0, z = 0;
  uint16_t mask = 0;
  int32_t user = 0;
  screen_drawer drawer = screen_drawer::plain;
  bool visible = false;
  bool redraw = false;   // drawn again at the next redraw (its mask's pixels changed)
};
void open_scene(int capacity, sprite_set* s);
void close_scene();
// A free sprite (hidden, plain, user 0); none left is fatal.
int take_sprite();
void free_sprite(int slot);
screen_sprite get_sprite(int slot);
void put_sprite(int slot, const screen_sprite& s);
// Gives the mask's pixels back (its place can be drawn into again).
void free_mask(int mask);
// The glass table a drawer reads (at least 256 rows; text_blend 271), kept
// by the caller while the scene draws with it.
void bind_glass(screen_drawer d, const uint8_t* table);
void redraw_scene();

// ---- the palette: fades run on their own; lengths in the build's units
// (fade_length). Streams are 0-3.
struct palette_span_t {
  int first = 0, count = 0;
};
// The entries the screens fade.
palette_span_t usable_palette();
void set_palette(const uint8_t* palette);
void set_black();
// The build's length of `ticks` game ticks.
int32_t fade_length(int ticks);
void fade_to_palette(int stream, int32_t length, const uint8_t* palette, int32_t amount, int first, int count);
void fade_to_colour(int stream, int32_t length, int r, int g, int b, int32_t amount, int first, int count);
bool fade_running(int stream);
void wait_fade(int stream);
void stop_fade(int stream);

// ---- sound: one tune, and the screen's samples by slot
void load_music(const char* name);
void play_music();
void free_music();
void load_sample(int slot, const char* name);
void play_sample(int slot);
void free_samples();

// ---- clock, keys and random numbers
void restart_clock();
// Waits for at least one tick: the ticks since the last wait or restart,
// at most `cap` (0: no cap).
int wait_ticks(int cap);
// Waits `length` (fade_length units).
void wait_for(int32_t length);
// Waits `length` or until a key is typed: true for a key.
bool wait_or_key(int32_t length);
// Waits until the fade has finished or a key is typed: true for a key.
bool wait_fade_or_key(int stream);
// The key typed since the last call (after pumping the window), 255 none.
uint8_t take_key();
bool shift_held();
// Shift, Ctrl or Alt held.
bool modifier_held();
// The library's current random source.
common::rnd_source_fn random_source();

}  // namespace flow::policy

// What the zone session asks of the platform library: the zone's files, the
// sound volumes and music, drawing on the screen, the level and panel
// scenes, the palette fades, the game clock and the keyboard. Each build
// supplies its own (policy::platform()); tests bind a recording one.
#pragma once

#include <cstdint>

namespace flow {

// A mask of the zone's combined set: its size and hot spot.
struct mask_shape {
  int width = 0, height = 0, hot_x = 0, hot_y = 0;
};

struct session_platform {
  // ---- sound: volumes 0-255; a tune by name, played from its start.
  uint32_t (*music_volume)() = nullptr;
  void (*set_music_volume)(uint32_t volume) = nullptr;
  uint32_t (*effects_volume)() = nullptr;
  void (*set_effects_volume)(uint32_t volume) = nullptr;
  void (*play_music)(const char* name) = nullptr;

  // ---- the zone: palette, remap tables, the combined sprite set, the
  // caption fonts and (effects volume not 0) the level samples, bound for
  // the world; freed again with the music.
  void (*load_zone)(int zone_index, uint32_t effects_volume) = nullptr;
  void (*free_zone)() = nullptr;
  // The colour of the screen's empty areas in the zone's palette.
  int (*dark_index)() = nullptr;
  mask_shape (*mask_shape_of)(int mask) = nullptr;

  // ---- drawing straight onto the screen's static picture
  void (*fill)(int x, int y, int w, int h, int colour) = nullptr;
  void (*draw_mask)(int mask, int x, int y) = nullptr;
  // A left-aligned caption in the zone's caption font with its shadow
  // `offset` pixels right and below.
  void (*draw_caption)(const char* text, int x, int y, int offset) = nullptr;

  // ---- the scenes of one level: level_scene (with the text scene over its
  // free masks), panel_scene of `panel_slots` sprites, and the backdrop
  // scene that draws the static picture once.
  void (*open_scenes)(int panel_slots) = nullptr;
  void (*backdrop_sprite)(int mask, int x, int y, int z) = nullptr;
  void (*draw_backdrop)() = nullptr;   // draws and destroys it
  void (*close_scenes)() = nullptr;    // panel_scene; level_scene stays for the next level

  // ---- frames
  void (*save_background)() = nullptr;   // the screen as it stands, behind the sprites
  // level_scene clipped to x 40..760, y 12..12 + clip height, then (when
  // asked) panel_scene.
  void (*redraw)(int clip_height, bool panels) = nullptr;
  void (*present)() = nullptr;

  // ---- the palette
  void (*fade_in)() = nullptr;    // to the zone's palette over 0.125 s
  void (*fade_out)() = nullptr;   // to black over 0.5 s
  void (*end_fade)() = nullptr;   // stops the fade; the palette black

  // ---- clock and keyboard
  void (*restart_clock)() = nullptr;
  // Waits for the game clock: the ticks since the last wait or restart.
  int (*wait_ticks)() = nullptr;
  // The key typed last (after pumping the window's messages), 255 for none.
  uint8_t (*take_key)() = nullptr;
  // Waits for a key; `shift` tells whether Shift was held.
  uint8_t (*wait_key)(bool* shift) = nullptr;
};

// Binds the platform the session uses (null: the build's own) and answers
// the one bound before.
const session_platform* bind_session_platform(const session_platform* platform);
const session_platform& current_platform();

}  // namespace flow

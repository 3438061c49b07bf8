// What the map screen and the ending share: their archive, picture and
// working palette, the fonts and sets of "vmmap.dta" with the remap tables,
// the shadowed titles, the animated decorations, and a pass's keys and
// ticks (exchanged with the other machine in a network game).
#pragma once

#include "flow/game_records.h"
#include "flow/map_records.h"
#include "flow/screen_keys.h"
#include "flow/screen_library.h"
#include "flow/zone_session.h"

#include <cstdint>
#include <vector>

namespace flow {

struct map_scene {
  game_records& records;
  lang_texts texts;
  uint8_t palette[768] = {};       // the picture's: the working palette
  bool has_palette = false;
  std::vector<policy::sprite_set*> sets;   // everything loaded, freed at the end
  policy::sprite_set* titles = nullptr;          // "g_font.spr"
  policy::sprite_set* title_shadows = nullptr;   // "g_font.shd"
  policy::sprite_set* art = nullptr;             // "map.spr" with its appended sets
  std::vector<uint8_t> shade_glass;   // "map.xrf": the titles' shadows (and the ending's picture)
  std::vector<uint8_t> fog_glass;     // "map_fog.xrf": the translucent decorations
  // The scene's sprites: the decorations and (no record) any other.
  struct placed {
    const decoration* record;
    int16_t sprite;
    int32_t phase;
  };
  std::vector<placed> decorations;
  screen_keys keys;
  int faded_ticks = 0;   // run since the fade-out started
  int result = 1;

  map_scene(game_records& r, lang_texts t) : records(r), texts(t) {}
};

// Opens "%svmmap.dta" (its absence is fatal) and starts the tune; opens
// the picture and takes its palette as the working palette, clears and
// shows the screen, draws the picture and keeps it as the background; loads
// the title font with its shadows and "map.spr" with "m_help.spr" appended
// (fitted to the working palette where they have colours of their own);
// reads "map.xrf" into the first of `shade_places` tables and "map_fog.xrf".
void open_map_scene(map_scene& m, const char* tune, const char* picture, int shade_places);
// Loads a set fitted to the working palette (or as it is).
policy::sprite_set* load_map_set(map_scene& m, const char* name, bool fit);
// A title in "g_font.spr", centred, its shadow 8 right and 4 lower through
// "map.xrf"; its box is kept in the background.
policy::screen_box draw_title(map_scene& m, const char* text, int x, int y);
// Places the decorations shown on this screen (bit `zone` of their zone
// masks; -1 places all) at a random frame of their run.
void place_decorations(map_scene& m, const decoration* table, int count, int zone);
void step_decorations(map_scene& m, int ticks);
// Fades the usable palette in from black to the working palette.
void fade_in_map(const map_scene& m);
// Starts the fade of the usable palette to black.
void fade_out_map();
// The pass's key and ticks: this machine's, or in a network game those both
// machines run. False when the link failed (the screen ends with result 0).
bool map_pass(map_scene& m, uint8_t& key, int& ticks);
// The loop ends once a fade-out has finished. In a network game both
// machines judge that by the ticks they both ran, so they leave on the same
// pass (the palette's own timer may end a step apart on the two); the screen
// is black before it closes either way.
bool map_done(map_scene& m);
// Frees the decorations, the scene, the sets, the tune and the archive.
void close_map_scene(map_scene& m);

}  // namespace flow

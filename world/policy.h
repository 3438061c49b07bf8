// Everything in which the world differs between the Windows and the DOS
// build, in one list: each build defines every name below once, the Windows
// build in win/ over the Windows library, the DOS build in dos/. The shared
// code names the policy, never the numbers or the library behind it. The
// link check of each build's library (tests/link) fails on a name a build
// leaves undefined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace world::policy {

// ---- Numbers of the platform

// Bits of a sprite record's flags byte in the platform's sprite scene.
struct sprite_flag_bits {
  uint8_t allocated;
  uint8_t visible;
  uint8_t redraw;
  uint8_t translucent;
};
extern const sprite_flag_bits sprite_flags;

// Whether taking a sprite slot (`i_session::geti`) leaves its visible flag as
// it was (DOS) instead of clearing it (Windows).
extern const bool geti_keeps_visible;

// The 16 watched keys of the level's key map in mask-bit order: bits 0-4 are
// the first keyboard set (left, up, right, down, fire), bits 8-12 the second;
// 0 watches nothing. Windows virtual keys or DOS key codes.
extern const uint8_t control_keys[16];

// Extension of the level's sample files (".waw" under Windows, ".wav" DOS).
extern const char* const sample_extension;

// ---- Files

// Reads a data file whole: an archive member, else a plain file (Windows:
// through `arc_handle`; DOS: through its file services). False when it cannot
// be opened or read completely or is larger than `limit`.
bool read_file(const char* name, std::vector<uint8_t>& out, size_t limit);

// The 768-byte palette of a picture file; false when it cannot be read.
bool picture_palette(const char* name, uint8_t* palette);

// ---- Colours

// The entry of the screen's changeable palette range nearest to (r, g, b).
int nearest_color(const uint8_t* palette, int r, int g, int b);

// ---- Input (the player controls, world/controls.h)

// Bit i set while watched key i (0..15) of the level's key map is held.
uint32_t key_mask();
// Gives the keyboard module the 16 watched keys in mask-bit order.
void set_key_map(const uint8_t map[16]);

// One reading of the joystick, the same in both builds: x and y -128..127
// (left and up negative), answers the button bits with button 1 at bit 0.
// No joystick, or a failed read, is centred with no buttons. (The DOS game
// port keeps its buttons in the high nibble; its reading shifts them down so
// that the controls' shift by 4 puts button 1 on the fire bit.)
int joystick_read(int8_t* x, int8_t* y);

// ---- Sound (the zone's sample slots, world/sample_slots.h)

// The build's sample of one slot (0..63): load it from a file (false leaves
// it empty), or free it.
bool sample_slot_load(int slot, const char* name);
void sample_slot_free(int slot);

// ---- Clock

// The clock a key's glint follows: the unscaled game clock in the Windows
// build, the timer interrupt's tick count in the DOS build.
uint32_t key_glint_clock();

// ---- Lifetime (world/level_state.h)

// What only this build keeps beyond a level, back to its state at program
// start: part of reset_world_state.
void reset_build_state();

// ---- Errors

// The platform's fatal-error path, the default handler of world::fatal:
// Windows shows the "Program error" box, DOS prints the text; both end the
// program.
[[noreturn]] void platform_fatal(const char* text);

}  // namespace world::policy

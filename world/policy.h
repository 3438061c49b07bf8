// The few things in which the world differs between the Windows and the DOS
// build. Each build defines them once (win/policy.cpp, dos/policy.cpp); the
// shared code names the policy, never the numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace world::policy {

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

// Reads a data file whole: an archive member, else a plain file (Windows:
// through `arc_handle`; DOS: through its file services). False when it cannot
// be opened or read completely or is larger than `limit`.
bool read_file(const char* name, std::vector<uint8_t>& out, size_t limit);

// The platform's fatal-error path, the default handler of world::fatal:
// Windows shows the "Program error" box, DOS prints the text; both end the
// program.
[[noreturn]] void platform_fatal(const char* text);

}  // namespace world::policy

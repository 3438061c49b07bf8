/*
 * Sets the Windows build's constants, among them the sprite flag bits, two rows of eight control
 * keys and the sample extension.
 */
#include "world/policy.h"

namespace world::policy {

const sprite_flag_bits sprite_flags = {1, 2, 4, 8};
const bool geti_keeps_visible = false;
const uint8_t control_keys[16] = {0x25, 0x26, 0x27, 0x28, 0x11, 0, 0, 0,
                                  0x41, 0x57, 0x44, 0x53, 0x12, 0, 0, 0};
const char* const sample_extension = ".waw";

}  // namespace world::policy

/*
 * Gives the DOS values of the policy constants, such as the sprite flag bits that world code
 * combines into sprite records.
 */
#include "world/policy.h"

namespace world::policy {

const sprite_flag_bits sprite_flags = {4, 8, 16, 32};
const bool geti_keeps_visible = true;
const uint8_t control_keys[16] = {0x4B, 0x48, 0x4D, 0x50, 0x74, 0, 0, 0,
                                  0x1E, 0x11, 0x20, 0x1F, 0x38, 0, 0, 0};
const char* const sample_extension = ".wav";

}  // namespace world::policy

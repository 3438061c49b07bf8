// SDL's keys as Windows virtual keys and set-1 scan codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host::sdl::detail {

struct key_code {
  uint8_t vk = 0;         // 0: a key the game's keyboard does not have
  uint16_t set1 = 0;
};

// The keypad gives digits while Num Lock is on and navigation keys otherwise,
// as a PC keyboard does.
key_code translate_key(SDL_Scancode sc, bool num_lock);

// The SDL key that produces `vk` (its first one), for tests that push keys.
SDL_Scancode scancode_of(uint8_t vk);

}  // namespace host::sdl::detail

// The keys of the map screen and the ending: a key ends the wait once, a
// held Shift, Ctrl or Alt counts as Space, and keys are ignored until a pass
// without one, so a key held down is one press.
#pragma once

#include <cstdint>

namespace flow {

enum screen_key_phase : uint8_t {
  keys_waiting = 0,
  keys_fading = 1,   // the screen fades out; its loop ends with the fade
  keys_done = 2,
  keys_taken = 3,    // a key was just taken: keys wait for a pass without one
};

enum class screen_act : uint8_t { none, dissolve, fade_out };

struct screen_keys {
  uint8_t phase = keys_waiting;
  bool can_dissolve = false;   // the map: the first key dissolves the second text in
  bool dissolved = false;
};

// The key of a pass: the key typed, else Space while a modifier is held,
// else none (255).
uint8_t pass_key(uint8_t typed, bool modifier_held);

// Takes the pass's key: in the waiting phase a key is taken and acts (Esc
// fades out at once; any other key dissolves when the screen can and has not
// yet, else fades out); in the taken phase a pass without key waits again.
screen_act take_screen_key(screen_keys& k, uint8_t key);

}  // namespace flow

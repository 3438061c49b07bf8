// The message vocabulary through which objects, the player characters and the
// zone session act on one another. Arguments and answers are intptr_t, so an
// object may pass or answer a pointer to itself.
#pragma once

#include <cstdint>

namespace world {

enum message_type : uint8_t {
  msg_hit = 1,     // hit, kill or remove
  msg_wake = 2,    // make a hidden or dormant object appear
  msg_lift = 3,    // call a lift; a moving lift sends it to each rider with its speed
  msg_nudge = 4,   // nudge one cell (+1/-1) or notify
  msg_open = 5,    // open, pull, switch on, hatch
  msg_close = 6,
  msg_query = 7,   // a question; the answer is the result
  msg_push = 8,    // push with a signed speed
  msg_raise = 9,   // push up or request a state change
};

// Arguments of the base handlers.
enum : intptr_t {
  hit_remove = 100,     // free the sprite and delete the object
  hit_fly_off = 101,    // death flight
  hit_crush = 200,      // crushed from above
  hit_wilt = 201,       // state 45
  hit_wilt_other = 202, // state 46
};

}  // namespace world

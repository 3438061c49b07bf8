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

// The questions of msg_query that many classes answer. A class answers the
// ones it knows; the base handler answers 1 to query_blocks_move and
// query_opens_doors and 0 to the rest.
// It stands in the way of a step, a push, a roll or a growing bridge.
constexpr intptr_t query_blocks_move = 400;
// A thing, not a figure: it keeps a moving cell down, and a lever from
// calling one back.
constexpr intptr_t query_blocks_cell = 401;
// A body with weight: it presses a switch, stops an isle, is crushed from above.
constexpr intptr_t query_body = 402;
// It swings a door open.
constexpr intptr_t query_opens_doors = 403;
// It sets off a loose block.
constexpr intptr_t query_sets_off = 404;
// A live figure that a snapper snaps at.
constexpr intptr_t query_snappable = 405;
// It counts as inside a house once the cover watches every figure.
constexpr intptr_t query_counts_inside = 406;

}  // namespace world

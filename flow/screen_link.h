// The map screen's and the ending's side of a network game: every pass the
// guest sends its key (`screen_input`) and the host answers with the key
// both machines act on and the ticks both run (`screen_state`).
#pragma once

#include <cstdint>

namespace flow {

// Runs the pass's exchange over the bound frame link. The host takes the
// guest's key when the guest typed one, waits for its clock
// (`wait_clock`, at least one tick) and sends key and ticks; the guest sends
// its key and takes the host's key and ticks. False when the link failed,
// when no link is bound, or when the host asks for ticks outside 1..11.
bool exchange_screen_pass(uint8_t& key, int& ticks, int (*wait_clock)());

}  // namespace flow

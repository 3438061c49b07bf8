// The game flow's mutable state back to its state at program start, for the
// flow as the Windows build links it (flow/ and flow/win/): the test kit
// calls it before every test, beside world::reset_world_state. Whoever adds
// a mutable global to the flow adds it here (flow_state.cpp).
#pragma once

namespace flow {

void reset_flow_state();

}  // namespace flow

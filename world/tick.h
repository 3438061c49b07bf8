// The minimal tick loop standing in for the zone session's: contact
// detection, then the update of every active object in ascending slot order;
// objects removed during the tick are deleted at its end.
#pragma once

namespace world {

void run_tick();

}  // namespace world

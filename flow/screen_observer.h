// Watches the screens around the game: called at the end of every pass of
// the title menu, the map screen and the ending with the ticks the pass ran.
// Nothing watches in the game; tests and tools bind one.
#pragma once

namespace flow {

using screen_observer = void (*)(int ticks);
// Binds the observer (null: none) and answers the one bound before.
screen_observer bind_screen_observer(screen_observer observer);
void observe_screen_pass(int ticks);

}  // namespace flow

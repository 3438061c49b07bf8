// The main function of the Windows game: the language texts once, then a
// game for every choice made in the launcher, with the records read before
// and written after each game.
#pragma once

#include <cstddef>

namespace flow {

// 0 when the launcher is quit or the network link cannot be opened; 1
// after a "Game error" box.
int game_main();

// The run time's out-of-memory hook: quiet (0, the allocation fails) until
// the start-up memory test has passed, then the end of the program through
// the fatal error "Not enough memory\n".
int mem_need_hook(size_t size);

}  // namespace flow

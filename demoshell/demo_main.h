// The demo launcher: a notice in the game's font in a small window, then,
// on any key but Esc, the Windows game started beside it.
#pragma once

// Called by the application frame with the program's folder current;
// always 0.
int demo_main();

// Opening the game screen on the headless host for the palette, fade, clock
// and input tests.
#pragma once

#include <cstdint>

namespace test_screen {

void open_full();     // 800 x 600 full screen at 8 bits, as the game opens it
void open_window();   // the launcher's 320 x 280 window
void close();
void pump();
// The application gains or loses the focus (WM_ACTIVATEAPP).
void activate(bool active);
void set_speed(int index);
// Changes every entry of the screen palette behind the library's back.
void scribble_palette(uint8_t value);

}  // namespace test_screen

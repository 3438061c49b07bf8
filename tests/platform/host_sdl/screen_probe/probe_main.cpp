// Opens the game's screen (800 x 600 full screen at 8 bits, with the flags of
// the command line, the game's own by default) and shows what a screen of the
// game shows: entries set with setpal and drawn in, and an entry drawn while
// black and then faded in by the fade timer, after the last present.
//   red    the left half of the top       (entry 1, set before drawing)
//   green  the right half of the top      (entry 2, set before drawing)
//   blue   the bottom                     (entry 3, faded in afterwards)
// With "wait <folder>" it then writes "ready" in that folder and keeps the
// screen until a file "done" appears there (at most a minute); it ends by
// returning from its main.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "winlib/app_frame.h"
#include "winlib/draw_state.h"
#include "winlib/fade.h"
#include "winlib/palette.h"
#include "winlib/screen.h"

namespace {

int flags = 0xE3;
std::filesystem::path handshake;   // empty: end at once

int probe() {
  if (!initgraph(800, 600, flags, 8)) return 1;
  uint8_t palette[768] = {};
  palette[3 * 1] = 255;
  palette[3 * 2 + 1] = 255;
  winlib::setpal(palette);
  rectangle(0, 0, 400, 300, 1);
  rectangle(400, 0, 400, 300, 2);
  rectangle(0, 300, 800, 300, 3);
  dodraws();
  palette[3 * 3 + 2] = 255;
  winlib::palstream_palette(0, 0x4000, palette, 0x10000, 3, 1);
  winlib::palstream_wait(0);
  winlib::pump_messages();
  if (handshake.empty()) return 0;
  std::ofstream(handshake / "ready") << "drawn\n";
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(handshake / "done") && std::chrono::steady_clock::now() < end) {
    winlib::pump_messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "wait" && i + 1 < argc) handshake = argv[++i];
    else flags = int(std::strtol(argv[i], nullptr, 0));
  }
  return winlib::run_win_main(1, argv, probe);
}

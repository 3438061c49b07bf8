// The Windows game: the application frame runs the game main, with the
// network game's operations bound in.
#include "flow/win/game_main.h"
#include "net/net_game.h"
#include "winlib/app_frame.h"

int main(int argc, char** argv) {
  net::bind_network_game();
  return winlib::run_win_main(argc, argv, flow::game_main);
}

// The Windows game: the application frame runs the game main.
#include "flow/win/game_main.h"
#include "winlib/app_frame.h"

int main(int argc, char** argv) { return winlib::run_win_main(argc, argv, flow::game_main); }

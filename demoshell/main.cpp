// The demo launcher: the application frame runs its main.
#include "demoshell/demo_main.h"
#include "winlib_tc/app_frame.h"

int main(int argc, char** argv) { return winlib_tc::run_win_main(argc, argv, demo_main); }

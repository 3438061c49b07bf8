/*
 * Defines the library-wide screen state, with the screen closed at start.
 */
#include "winlib_tc/graph_state.h"

namespace winlib_tc {

graph_state_t graph_state;
screen_format_t screen_format;
bool graph_open = false;

}  // namespace winlib_tc

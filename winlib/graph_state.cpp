/*
 * Holds the one shared screen record and tells whether it's open.
 */
#include "winlib/graph_state.h"

graph_state_t graph_state;
screen_format_t screen_format;
bool graph_open = false;

bool screen_is_open() { return graph_open; }

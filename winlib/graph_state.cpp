#include "winlib/graph_state.h"

graph_state_t graph_state;
screen_format_t screen_format;
target_size_t target_size;
bool graph_open = false;

bool screen_is_open() { return graph_open; }

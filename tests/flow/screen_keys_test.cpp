// The keys of the map screen and the ending in the Windows build.
#define SCREEN_SUITE(name) name
#include "tests/flow/screen_keys_cases.h"

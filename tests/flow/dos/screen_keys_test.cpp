// The keys of the map screen and the ending in the DOS build.
#define SCREEN_SUITE(name) Dos##name
#include "tests/flow/screen_keys_cases.h"

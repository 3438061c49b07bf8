// The map screen's sparkles and dissolve in the DOS build.
#define MAP_SUITE(name) Dos##name
#include "tests/flow/map_cases.h"

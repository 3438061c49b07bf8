// The map screen's sparkles and dissolve in the Windows build.
#define MAP_SUITE(name) name
#include "tests/flow/map_cases.h"

// The hall of fame in the Windows build.
#define FAME_SUITE(name) name
#include "tests/flow/fame_cases.h"

// The hall of fame in the DOS build.
#define FAME_SUITE(name) Dos##name
#include "tests/flow/fame_cases.h"

// The title menu's decisions in the Windows build.
#define MENU_SUITE(name) name
#include "tests/flow/menu_rules_cases.h"

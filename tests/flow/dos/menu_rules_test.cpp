// The title menu's decisions in the DOS build.
#define MENU_SUITE(name) Dos##name
#include "tests/flow/menu_rules_cases.h"

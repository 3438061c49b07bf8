// The zone session's decisions in the Windows build.
#define SESSION_SUITE(name) name
#include "tests/flow/session_rules_cases.h"

// The zone session's decisions in the DOS build.
#define SESSION_SUITE(name) Dos##name
#include "tests/flow/session_rules_cases.h"

// The X server the tests that need one run on: the one DISPLAY names. The
// test command starts one (Xvfb) and sets KORVA_REQUIRE_X, so there a missing
// display is a failure; run by hand without a display, those tests skip and
// say why.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace x_display {

inline bool named() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

inline bool required() {
  const char* r = std::getenv("KORVA_REQUIRE_X");
  return r && *r && *r != '0';
}

}  // namespace x_display

// In a test or a SetUp: goes on only with an X display to run on.
#define KORVA_NEED_X_DISPLAY()                                                                   \
  do {                                                                                           \
    if (!x_display::named()) {                                                                   \
      if (x_display::required()) FAIL() << "no X display: DISPLAY is not set";                   \
      GTEST_SKIP() << "needs an X display (DISPLAY is not set); ./test.sh starts one with Xvfb"; \
    }                                                                                            \
  } while (0)

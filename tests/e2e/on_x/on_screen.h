// Finding a window's picture, as the program drew it, in screenshots of
// the X display.
#pragma once

#include "tests/e2e/kit/program_run.h"
#include "tests/platform/host_sdl/screen/x_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace on_screen {

// Where an image lies on the screen: the offset at which most of a sparse
// grid of its pixels match; nothing when no offset matches.
struct placed {
  int x = -1, y = -1;
  double matching = 0;   // of all its pixels there
};

inline double matching_at(const e2e::image& screen, const e2e::image& img, int ox, int oy, int step) {
  int same = 0, all = 0;
  for (int y = 0; y < img.height; y += step)
    for (int x = 0; x < img.width; x += step, ++all) same += screen.at(ox + x, oy + y) == img.at(x, y);
  return all ? double(same) / all : 0;
}

inline placed find_on(const e2e::image& screen, const e2e::image& img) {
  placed best;
  for (int oy = 0; oy + img.height <= screen.height; ++oy)
    for (int ox = 0; ox + img.width <= screen.width; ++ox) {
      if (screen.at(ox + img.width / 2, oy + img.height / 2) != img.at(img.width / 2, img.height / 2)) continue;
      const double m = matching_at(screen, img, ox, oy, 16);
      if (m > best.matching) best = {ox, oy, m};
    }
  if (best.x >= 0) best.matching = matching_at(screen, img, best.x, best.y, 1);
  return best;
}

// The display shows a frame a moment after the program presents it: the
// screenshot is taken again until the image is there, for a few seconds.
inline placed shown(const e2e::image& img, e2e::image& screen) {
  placed at;
  for (int i = 0; i < 20 && at.matching <= 0.95; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    screen = x_screen::shot();
    if (!screen.empty()) at = find_on(screen, img);
  }
  return at;
}

// Whether a window's picture reached the display as the program drew it.
inline ::testing::AssertionResult as_drawn(const e2e::image& img) {
  e2e::image screen;
  const placed at = shown(img, screen);
  if (at.x < 0) return ::testing::AssertionFailure() << "the window is not on the display";
  if (at.matching <= 0.95)
    return ::testing::AssertionFailure() << "only " << at.matching << " of it as the program drew it";
  return ::testing::AssertionSuccess();
}

}  // namespace on_screen

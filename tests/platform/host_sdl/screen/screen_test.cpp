// The game's screen as a person sees it: the probe program opens it on a real
// X server with SDL's x11 driver, and a screenshot of the display must show
// what the same program shows on the headless host; the program ends with
// its own exit code. Without an X server the probe runs on SDL's dummy
// driver, for its threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "fixtures/temp_folder.h"
#include "tests/e2e/kit/program_run.h"
#include "tests/platform/host_sdl/screen/x_screen.h"
#include "tests/platform/host_sdl/x_display.h"

namespace {

namespace fs = std::filesystem;

constexpr int frame_w = 800, frame_h = 600;

// Where a point of the frame lands on a screen the frame is fitted into,
// keeping its shape.
struct fit {
  double scale, left, top;
  fit(int w, int h) : scale(std::min(double(w) / frame_w, double(h) / frame_h)) {
    left = (w - frame_w * scale) / 2;
    top = (h - frame_h * scale) / 2;
  }
  int x(int fx) const { return int(left + (fx + 0.5) * scale); }
  int y(int fy) const { return int(top + (fy + 0.5) * scale); }
};

// Points of each coloured area, near its corners and in its middle.
const struct {
  int x, y;
} points[] = {{4, 4}, {200, 150}, {395, 295}, {404, 4}, {600, 150}, {795, 295},
              {4, 304}, {400, 450}, {795, 595}};

bool wait_for_file(const fs::path& p, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(p)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct sdl_run {
  e2e::run_result result;
  bool drawn = false;
};

// Runs the probe on the SDL back end with a video driver until it has drawn,
// lets `look` see its screen, then lets it end.
sdl_run run_on_sdl(const std::string& flags, const std::string& video, const std::function<void()>& look) {
  temp_folder folder;
  e2e::run_request request;
  request.program = SCREEN_PROBE;
  request.args = {flags, "wait", folder.path()};
  request.env = {{"KORVA_HOST", "sdl"}, {"SDL_VIDEODRIVER", video}, {"SDL_AUDIODRIVER", "dummy"}};
  request.real_seconds = 90;
  sdl_run run;
  std::thread runner([&] { run.result = e2e::run_program(request); });
  run.drawn = wait_for_file(fs::path(folder.path()) / "ready", std::chrono::seconds(60));
  if (run.drawn) look();
  std::ofstream(fs::path(folder.path()) / "done") << "seen\n";
  runner.join();
  return run;
}

class ScreenOnX : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { KORVA_NEED_X_DISPLAY(); }
};

TEST_P(ScreenOnX, ShowsWhatTheHeadlessHostShowsAndEndsCleanly) {
  const std::string flags = std::to_string(GetParam());
  // Headless first: the frame the program leaves is the one to see.
  e2e::run_request request;
  request.program = SCREEN_PROBE;
  request.args = {flags};
  e2e::run_result headless = e2e::run_program(request);
  ASSERT_EQ(headless.exit_code, 0) << headless.summary();
  const auto full = std::find_if(headless.displays.begin(), headless.displays.end(),
                                 [](const e2e::display& d) { return d.fullscreen; });
  ASSERT_NE(full, headless.displays.end()) << headless.summary();
  const e2e::image& frame = full->last;
  ASSERT_EQ(frame.width, frame_w);
  ASSERT_EQ(frame.height, frame_h);
  EXPECT_EQ(frame.at(4, 4), 0xFF0000u);
  EXPECT_EQ(frame.at(600, 150), 0x00FF00u);
  EXPECT_EQ(frame.at(400, 450), 0x0000FFu);

  e2e::image shot;
  const sdl_run on_x = run_on_sdl(flags, "x11", [&] {
    // The display server shows what it was given a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shot = x_screen::shot();
  });
  ASSERT_TRUE(on_x.drawn) << on_x.result.summary();
  EXPECT_EQ(on_x.result.exit_code, 0) << "the program did not end by its main: " << on_x.result.summary();
  ASSERT_FALSE(shot.empty()) << "no screenshot of the X display";
  const fit f(shot.width, shot.height);
  for (const auto& p : points)
    EXPECT_EQ(shot.at(f.x(p.x), f.y(p.y)), frame.at(p.x, p.y))
        << "frame point " << p.x << "," << p.y << " at screen " << f.x(p.x) << "," << f.y(p.y);
}

// The game's flags (software copy), and the same with blits.
INSTANTIATE_TEST_SUITE_P(Copies, ScreenOnX, ::testing::Values(0xE3, 0xA3));

// The same program on the SDL back end without a display server (SDL's dummy
// driver): its fade runs on the host's timer thread while the main thread
// draws and pumps, and it ends by its main. The thread sanitizer run checks
// this one.
TEST(ScreenOnSdl, FadesOnTheTimerThreadAndEndsCleanly) {
  const sdl_run run = run_on_sdl("0xE3", "dummy", [] {});
  EXPECT_TRUE(run.drawn) << run.result.summary();
  EXPECT_EQ(run.result.exit_code, 0) << run.result.summary();
}

}  // namespace

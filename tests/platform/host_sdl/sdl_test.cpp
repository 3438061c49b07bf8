// The SDL back end under SDL's dummy video and audio drivers, through the
// same seam the headless tests use.
#include "platform/host/host.h"
#include "platform/host/sdl/test_hooks.h"
#include "tests/platform/host/present_checks.h"
#include "tests/platform/host_sdl/x_display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// ctest asks for the headless host; this program is about the other one,
// under SDL's dummy video driver, or with KORVA_SDL_TEST_VIDEO=x11 on the X
// server that DISPLAY names (the "X11." tests of ctest).
bool on_x11() {
  const char* video = std::getenv("KORVA_SDL_TEST_VIDEO");
  return video && std::string(video) == "x11";
}

// Each test starts the host (once for the program: init() keeps its answer);
// the program's end stops it.
class SdlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    if (on_x11()) KORVA_NEED_X_DISPLAY();
    setenv("KORVA_HOST", "sdl", 1);
    setenv("SDL_VIDEODRIVER", on_x11() ? "x11" : "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(host::init()) << host::last_error();
    ASSERT_EQ(host::current_backend(), host::backend::sdl);
  }
};

class SdlHostDeathTest : public SdlHost {};

std::vector<uint32_t> window_pixels(host::display_id id) {
  int w = 0, h = 0;
  return host::sdl::read_window(id, w, h);
}

// Real time passes here: wait for a condition, with a generous bound so a
// loaded machine does not fail the test.
template <typename F>
bool eventually(F done) {
  uint64_t end = host::now_us() + 10'000'000;
  while (!done()) {
    if (host::now_us() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

host::event next_event() {
  host::event e;
  EXPECT_TRUE(host::poll_event(e));
  return e;
}

TEST_F(SdlHost, ShowsFramesThroughThePalette) {
  present_checks::palette_change_recolours(window_pixels);
  present_checks::palette_change_shows_without_a_present(window_pixels);
  present_checks::rectangles_present_only_their_area(window_pixels);
  present_checks::separate_rectangles_leave_the_rest_shown(window_pixels);
}

TEST_F(SdlHost, AWindowThatLostItsPixelsShowsItsFrameAgain) {
  host::display_id id = present_checks::open_indexed(8, 4);
  ASSERT_NE(id, 0);
  host::rgb red{255, 0, 0};
  host::display_set_palette(id, 3, 1, &red);
  std::vector<uint8_t> px(32, 3);
  host::display_present(id, px.data(), 8);
  ASSERT_TRUE(host::sdl::lose_pixels(id));
  EXPECT_EQ(window_pixels(id), std::vector<uint32_t>(32, 0)) << "the pixels are gone";
  host::event e;
  while (host::poll_event(e)) {}
  EXPECT_EQ(window_pixels(id), std::vector<uint32_t>(32, 0xFF0000u)) << "shown again without a present";
  host::display_close(id);
}

TEST_F(SdlHost, APaletteChangedOnAnotherThreadWakesTheDisplayThread) {
  host::display_id id = present_checks::open_indexed(8, 4);
  ASSERT_NE(id, 0);
  host::event e;
  while (host::poll_event(e)) {}
  std::thread fader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host::rgb white{255, 255, 255};
    host::display_set_palette(id, 0, 1, &white);
  });
  const uint64_t before = host::now_us();
  host::wait_event(before + 30'000'000);
  EXPECT_LT(host::now_us() - before, 20'000'000u) << "the wait was not woken";
  fader.join();
  host::display_close(id);
}

TEST_F(SdlHost, FullScreenCoversTheDesktop) {
  host::display_desc d;
  d.title = "full";
  d.width = 40;
  d.height = 30;
  d.fullscreen = true;
  host::display_id id = host::display_open(d);
  ASSERT_NE(id, 0);
  host::rgb blue{0, 0, 255};
  host::display_set_palette(id, 1, 1, &blue);
  std::vector<uint8_t> px(40 * 30, 1);
  host::display_present(id, px.data(), 40);
  // What the display server makes of it arrives as events.
  host::event e;
  for (int i = 0; i < 20; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    while (host::poll_event(e)) {}
  int w = 0, h = 0;
  const std::vector<uint32_t> got = host::sdl::read_window(id, w, h);
  const host::size desktop = host::desktop_size();
  EXPECT_EQ(w, desktop.width);
  EXPECT_EQ(h, desktop.height);
  ASSERT_EQ(got.size(), size_t(w) * h);
  // The frame keeps its shape: letterboxed or not, the middle and the
  // middle of each edge it reaches are the frame's colour.
  EXPECT_EQ(got[size_t(h / 2) * w + w / 2], 0x0000FFu);
  const bool wide = w * 30 >= h * 40;   // bars left and right
  EXPECT_EQ(wide ? got[w / 2] : got[size_t(h / 2) * w], 0x0000FFu) << "the frame reaches the screen's edge";
  EXPECT_EQ(wide ? got[size_t(h - 1) * w + w / 2] : got[size_t(h / 2) * w + w - 1], 0x0000FFu);
  host::display_close(id);
}

TEST_F(SdlHost, WindowFollowsItsScale) {
  host::display_desc d;
  d.title = "scaled";
  d.width = 20;
  d.height = 10;
  d.scale_percent = 200;
  host::display_id id = host::display_open(d);
  ASSERT_NE(id, 0);
  std::vector<uint8_t> px(200, 3);
  host::display_present(id, px.data(), 20);
  int w = 0, h = 0;
  auto got = host::sdl::read_window(id, w, h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  host::display_set_scale(id, 50);
  host::display_present(id, px.data(), 20);
  got = host::sdl::read_window(id, w, h);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(host::display_get(id).scale_percent, 50);
  EXPECT_GT(host::desktop_size().width, 0);
  host::display_close(id);
}

TEST_F(SdlHost, DeliversKeysTextAndWindowEvents) {
  host::display_desc d;
  host::display_id id = host::display_open(d);
  ASSERT_NE(id, 0);
  host::event e;
  while (host::poll_event(e)) {}   // what opening the window produced

  struct {
    uint8_t vk;
    uint16_t set1;
  } keys[] = {{'A', 0x1E}, {0x26, 0xE048}, {0x6F, 0xE035}, {0x67, 0x47}};
  for (const auto& k : keys) {
    ASSERT_TRUE(host::sdl::push_key(id, k.vk, true));
    e = next_event();
    EXPECT_EQ(e.type, host::event_type::key_down);
    EXPECT_EQ(e.vk, k.vk);
    EXPECT_EQ(e.scancode, k.set1);
    EXPECT_EQ(e.display, id);
    EXPECT_TRUE(host::key_down(k.vk));
    ASSERT_TRUE(host::sdl::push_key(id, k.vk, false));
    EXPECT_EQ(next_event().type, host::event_type::key_up);
    EXPECT_FALSE(host::key_down(k.vk));
  }

  ASSERT_TRUE(host::sdl::push_text(id, "a\xC3\xA9"));
  EXPECT_EQ(next_event().ch, U'a');
  EXPECT_EQ(next_event().ch, U'é');

  ASSERT_TRUE(host::sdl::push_window_event(id, host::event_type::close));
  e = next_event();
  EXPECT_EQ(e.type, host::event_type::close);
  EXPECT_EQ(e.display, id);
  host::display_close(id);
}

TEST_F(SdlHost, WakeEndsAWaitForEvents) {
  std::thread waker([] { host::wake(); });
  waker.join();
  uint64_t before = host::now_us();
  host::wait_event(before + 30'000'000);
  EXPECT_LT(host::now_us() - before, 20'000'000u) << "wait_event ignored wake()";
}

TEST_F(SdlHost, TimersRunOnTheTimerThreadAndStop) {
  std::atomic<int> count{0};
  std::atomic<bool> inside{false};
  std::atomic<host::timer_id> self{0};
  self = host::timer_start(1000, true, [&] {
    inside = host::in_timer_callback();
    if (++count == 3) host::timer_stop(self);
  });
  ASSERT_NE(self, 0);
  ASSERT_TRUE(eventually([&] { return count >= 3; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(count, 3) << "stopped from inside its callback";
  EXPECT_TRUE(inside);
  EXPECT_FALSE(host::in_timer_callback());

  // Stopping from outside waits for a running callback.
  std::atomic<bool> running{false}, release{false}, returned{false};
  host::timer_id slow = host::timer_start(500, true, [&] {
    running = true;
    while (!release) std::this_thread::yield();
    returned = true;
  });
  ASSERT_TRUE(eventually([&] { return running.load(); }));
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  host::timer_stop(slow);
  EXPECT_TRUE(returned);
  releaser.join();
}

TEST_F(SdlHost, WaitsForTheNextRefresh) {
  // Real time: the wait ends within a refresh period of a slow display,
  // with room for a loaded machine.
  for (int i = 0; i < 3; ++i) {
    const uint64_t before = host::now_us();
    host::wait_refresh();
    const uint64_t after = host::now_us();
    EXPECT_GT(after, before);
    EXPECT_LT(after - before, 250'000u);
  }
}

// A program that ends while the timer thread runs, or from inside one of
// its callbacks, ends with its own exit code: the thread is stopped at
// exit, not found still running by a static destructor.
TEST_F(SdlHostDeathTest, ProgramsEndCleanlyWhileTimersRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::timer_start(1000, true, [] {});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        host::timer_start(1000, false, [] { std::exit(3); });
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      testing::ExitedWithCode(3), "");
}

TEST_F(SdlHost, OpensAnAudioDeviceThatPullsTheCallback) {
  std::atomic<int> calls{0};
  host::audio_format want{22050, 2, host::sample_format::s16, 512}, got;
  ASSERT_TRUE(host::audio_open(
      want,
      [&](uint8_t* out, int bytes) {
        std::fill(out, out + bytes, 0);
        ++calls;
      },
      &got));
  EXPECT_TRUE(host::audio_is_open());
  EXPECT_EQ(got.format, host::sample_format::s16);
  EXPECT_GT(got.rate, 0);
  EXPECT_TRUE(eventually([&] { return calls > 0; }));
  host::audio_lock();
  int seen = calls;
  host::audio_unlock();
  EXPECT_GT(seen, 0);
  host::audio_close();
  EXPECT_FALSE(host::audio_is_open());
}

}  // namespace

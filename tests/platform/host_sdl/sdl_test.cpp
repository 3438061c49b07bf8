// The SDL back end under SDL's dummy video and audio drivers, through the
// same seam the headless tests use.
#include "platform/host/host.h"
#include "platform/host/sdl/test_hooks.h"
#include "tests/platform/host/present_checks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// ctest asks for the headless host; this program is about the other one.
class sdl_host_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("KORVA_HOST", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(host::init()) << host::last_error();
    ASSERT_EQ(host::current_backend(), host::backend::sdl);
  }
  void TearDown() override { host::shutdown(); }
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new sdl_host_environment);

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

TEST(SdlHost, ShowsFramesThroughThePalette) {
  present_checks::palette_change_recolours(window_pixels);
  present_checks::rectangles_present_only_their_area(window_pixels);
}

TEST(SdlHost, WindowFollowsItsScale) {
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

TEST(SdlHost, DeliversKeysTextAndWindowEvents) {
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

TEST(SdlHost, WakeEndsAWaitForEvents) {
  std::thread waker([] { host::wake(); });
  waker.join();
  uint64_t before = host::now_us();
  host::wait_event(before + 30'000'000);
  EXPECT_LT(host::now_us() - before, 20'000'000u) << "wait_event ignored wake()";
}

TEST(SdlHost, TimersRunOnTheTimerThreadAndStop) {
  std::atomic<int> count{0};
  std::atomic<bool> inside{false};
  host::timer_id self = 0;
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

TEST(SdlHost, WaitsForTheNextRefresh) {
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
TEST(SdlHostDeathTest, ProgramsEndCleanlyWhileTimersRun) {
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

TEST(SdlHost, OpensAnAudioDeviceThatPullsTheCallback) {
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

/*
 * Pins down the headless host's virtual clock, which stands still until a wait, a poll or an
 * advance moves it and fires the timers it passes. The start() helper arms a timer that logs its
 * name and the time, so a test can compare the whole sequence at once. Callbacks run on the thread
 * that moves the clock, and the threaded tests check stopping and moving it from two threads at
 * once.
 */
#include "host_fixture.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct fired {
  std::string name;
  uint64_t at;
  bool operator==(const fired&) const = default;
};

std::ostream& operator<<(std::ostream& os, const fired& f) { return os << f.name << "@" << f.at; }

class clock_test : public headless_host {
 protected:
  std::vector<fired> log;
  host::timer_id start(const std::string& name, uint64_t period, bool periodic) {
    // The name is captured by value because the caller's string may be a temporary, gone long
    // before the timer fires.
    return host::timer_start(period, periodic, [this, name] { log.push_back({name, host::now_us()}); });
  }
};

TEST_F(clock_test, moves_only_when_waiting_or_polling) {
  EXPECT_EQ(host::now_us(), 0u);
  EXPECT_EQ(host::now_us(), 0u);
  EXPECT_EQ(host::poll_us(), host::poll_step_us);
  host::wait_until(1000);
  EXPECT_EQ(host::now_us(), 1000u);
  host::wait_until(500);   // the past: no move
  EXPECT_EQ(host::now_us(), 1000u);
  host::headless::advance(5);
  EXPECT_EQ(host::now_us(), 1005u);

  // A busy wait reaches its deadline after a fixed number of reads.
  int reads = 0;
  while (host::poll_us() < 2005) ++reads;
  // From 1005, polls of 10 us reach 2005 on the 100th read, which ends the loop uncounted.
  EXPECT_EQ(reads, 99);
}

TEST_F(clock_test, timers_fire_at_their_instants_in_order) {
  start("a", 300, true);
  start("b", 200, true);
  start("once", 600, false);
  start("c", 600, true);   // shares 600 with "once", started later
  host::wait_until(1300);
  // Timers due at one instant fire in the order they were started, not in the order they were last
  // rearmed: at 1200 "c" comes last although it last fired at 600, before "a" and "b" did.
  std::vector<fired> expect = {{"b", 200},    {"a", 300}, {"b", 400}, {"a", 600}, {"b", 600},
                               {"once", 600}, {"c", 600}, {"b", 800}, {"a", 900}, {"b", 1000},
                               {"a", 1200},   {"b", 1200}, {"c", 1200}};
  EXPECT_EQ(log, expect);
  EXPECT_EQ(host::now_us(), 1300u);
}

TEST_F(clock_test, stop_from_inside_and_outside) {
  int count = 0;
  // Declared before the timer and captured by reference, since the id is known only once
  // timer_start returns. Stopping a timer from its own callback must not wait for that callback to
  // end.
  host::timer_id self = 0;
  self = host::timer_start(100, true, [&] {
    EXPECT_TRUE(host::in_timer_callback());
    if (++count == 3) host::timer_stop(self);
  });
  host::timer_id other = start("other", 150, true);
  host::wait_until(320);
  host::timer_stop(other);
  host::timer_stop(other);   // twice: nothing
  host::timer_stop(9999);    // unknown: nothing
  host::wait_until(2000);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(log, (std::vector<fired>{{"other", 150}, {"other", 300}}));
  EXPECT_FALSE(host::in_timer_callback());
  EXPECT_EQ(host::timer_start(0, true, [] {}), 0) << "a zero period would never let time move";
}

TEST_F(clock_test, callbacks_may_call_the_host) {
  host::display_desc d;
  d.width = 2;
  d.height = 1;
  host::display_id id = host::display_open(d);
  // The callback starts at 50 and waits until 120, so "late", armed there for 10 us, comes at 130.
  // "due_meanwhile" was due at 60 but is held back, so callbacks do not nest.
  host::timer_start(50, false, [&] {
    host::rgb c{10, 20, 30};
    host::display_set_palette(id, 0, 1, &c);
    log.push_back({"start", host::now_us()});
    host::wait_until(host::now_us() + 70);   // a wait inside a callback
    start("late", 10, false);
    log.push_back({"end", host::now_us()});
  });
  start("due_meanwhile", 60, false);
  host::wait_until(200);
  // The timer due during the callback's own wait runs after it, late.
  EXPECT_EQ(log, (std::vector<fired>{{"start", 50}, {"end", 120}, {"due_meanwhile", 120}, {"late", 130}}));
  std::vector<uint8_t> px{0, 0};
  host::display_present(id, px.data(), 2);
  // Index 0 shows 10, 20, 30, the colour set from inside the callback.
  EXPECT_EQ(host::headless::frame_rgb(id)[0], 0x0A141Eu);
}

TEST_F(clock_test, stop_from_another_thread_waits_for_the_callback) {
  std::atomic<bool> inside{false}, release{false}, stopped{false};
  host::timer_id id = host::timer_start(10, true, [&] {
    inside = true;
    while (!release) std::this_thread::yield();
  });
  // This thread moves the clock past 10 and so runs the callback, which spins there until release
  // is set.
  std::thread mover([] { host::wait_until(15); });
  while (!inside) std::this_thread::yield();
  std::thread stopper([&] {
    host::timer_stop(id);
    stopped = true;
  });
  // Gives the stopper a chance to return too early. Release must be set before the joins, or both
  // threads would wait for ever.
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_FALSE(stopped) << "timer_stop returned while its callback ran";
  release = true;
  stopper.join();
  mover.join();
  EXPECT_TRUE(stopped);
}

TEST_F(clock_test, two_threads_moving_the_clock_miss_no_timer) {
  std::atomic<int> count{0};
  host::timer_start(7, true, [&] { ++count; });
  std::thread poller([] {
    while (host::poll_us() < 20000) {}
  });
  for (uint64_t t = 0; t < 20000; t += 13) host::wait_until(t);
  poller.join();
  uint64_t end = host::now_us();
  EXPECT_GE(end, 20000u);
  // One firing for each multiple of 7 passed, whichever thread passed it: an end at 20000 means
  // 2857. The poller is joined first, so neither value still changes.
  EXPECT_EQ(uint64_t(count), end / 7);
}

TEST_F(clock_test, wait_event_jumps_to_what_comes_next) {
  host::headless::script_key(5000, 'A', true);
  host::wait_event(100000);
  EXPECT_EQ(host::now_us(), 5000u);
  host::event e;
  ASSERT_TRUE(host::poll_event(e));
  EXPECT_EQ(e.time_us, 5000u);

  host::wait_event(8000);   // nothing scripted: the deadline
  EXPECT_EQ(host::now_us(), 8000u);

  // Armed at 8000, so the wake comes at 8100, well before the deadline of 20000.
  host::timer_start(100, false, [] { host::wake(); });
  host::wait_event(20000);   // stops at the timer that woke it
  EXPECT_EQ(host::now_us(), 8100u);

  host::wait_event(UINT64_MAX);   // nothing can come: returns in place
  EXPECT_EQ(host::now_us(), 8100u);
}

TEST_F(clock_test, reset_forgets_timers_and_time) {
  start("gone", 100, true);
  host::wait_until(150);
  host::headless::reset();
  EXPECT_EQ(host::now_us(), 0u);
  host::wait_until(1000);
  // Without the reset the periodic timer would have fired again at 200 and added to the log.
  EXPECT_EQ(log, (std::vector<fired>{{"gone", 100}}));
}

}  // namespace

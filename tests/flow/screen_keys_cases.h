// The keys of the map screen and the ending, and their network exchange,
// shared by the Windows and the DOS build's tests: the including file names
// the suites through SCREEN_SUITE.
#pragma once

#include "flow/frame_link.h"
#include "flow/policy.h"
#include "flow/screen_keys.h"
#include "flow/screen_link.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace screen_key_cases {

using flow::screen_act;
// The key value of a pass in which nothing was typed.
constexpr uint8_t none = 255;

// One pass: the key typed and whether a modifier is held, and what it does.
struct pass {
  uint8_t typed;
  bool modifier;
  screen_act act;
  // The phase expected after the pass, not before it.
  uint8_t phase;
};

struct key_case {
  const char* what;
  bool can_dissolve;
  // Played in order on one screen_keys, so each expected act depends on the phase the passes
  // before it left.
  std::vector<pass> passes;
};

// After a key is taken, further keys do nothing until a pass without one brings back the waiting
// phase. From there the next key fades, and once fading no later pass acts. For example a, a,
// none, Esc gives dissolve, nothing, nothing, fade out.
inline std::vector<key_case> key_cases() {
  // Esc skips the dissolve even as the first key; a stands for a key without that privilege.
  const uint8_t esc = flow::policy::session_keys.escape, a = 0x1E;
  using flow::keys_fading;
  using flow::keys_taken;
  using flow::keys_waiting;
  return {
      {"the first key dissolves, the next fades", true,
       {{none, false, screen_act::none, keys_waiting},
        {a, false, screen_act::dissolve, keys_taken},
        {none, false, screen_act::none, keys_waiting},
        {a, false, screen_act::fade_out, keys_fading},
        {a, false, screen_act::none, keys_fading}}},
      {"Esc fades at once", true,
       {{esc, false, screen_act::fade_out, keys_fading}, {none, false, screen_act::none, keys_fading}}},
      {"Esc after the dissolve fades too", true,
       {{a, false, screen_act::dissolve, keys_taken},
        {none, false, screen_act::none, keys_waiting},
        {esc, false, screen_act::fade_out, keys_fading}}},
      {"keys just after a key are ignored", true,
       {{a, false, screen_act::dissolve, keys_taken},
        {a, false, screen_act::none, keys_taken},
        {esc, false, screen_act::none, keys_taken},
        {none, false, screen_act::none, keys_waiting},
        {esc, false, screen_act::fade_out, keys_fading}}},
      {"a held modifier is one press until let go", true,
       {{none, true, screen_act::dissolve, keys_taken},
        {none, true, screen_act::none, keys_taken},
        {none, true, screen_act::none, keys_taken},
        {none, false, screen_act::none, keys_waiting},
        {none, true, screen_act::fade_out, keys_fading}}},
      {"without a dissolve the first key fades", false,
       {{a, false, screen_act::fade_out, keys_fading}, {none, false, screen_act::none, keys_fading}}},
  };
}

// The other machine on the link: answers receives from a queue (empty: the
// link fails) and keeps what was sent.
struct scripted_link {
  std::deque<std::vector<uint8_t>> answers;
  // A message is kept even when send_fails makes the send report failure.
  std::vector<std::vector<uint8_t>> sent;
  bool send_fails = false;
  flow::frame_link link;
  // The link bound before this one, put back by the destructor.
  const flow::frame_link* before = nullptr;

  // The callbacks capture nothing and reach the object through link.self, and the bound link is a
  // member, so the object must stay at its address while it is bound.
  explicit scripted_link(bool host) {
    link.self = this;
    link.is_host = host;
    link.send = [](void* self, const uint8_t* data, size_t size, bool) {
      auto& l = *static_cast<scripted_link*>(self);
      l.sent.emplace_back(data, data + size);
      return !l.send_fails;
    };
    link.receive = [](void* self, uint8_t* data, size_t capacity, bool) {
      auto& l = *static_cast<scripted_link*>(self);
      // An answer larger than the caller's buffer also fails and stays in the queue. A shorter one
      // is delivered with its true size, leaving the code under test to refuse it.
      if (l.answers.empty() || l.answers.front().size() > capacity) return -1;
      // Copied before pop_front, which destroys the element at the front.
      const std::vector<uint8_t> m = l.answers.front();
      l.answers.pop_front();
      std::copy(m.begin(), m.end(), data);
      return int(m.size());
    };
    before = flow::bind_frame_link(&link);
  }
  ~scripted_link() { flow::bind_frame_link(before); }
};

// The exchange takes the clock as a function without arguments, so a test sets the ticks it
// returns through this variable.
inline int clock_ticks = 0;
inline int host_clock() { return clock_ticks; }

}  // namespace screen_key_cases

TEST(SCREEN_SUITE(ScreenKeys), PhasesByPass) {
  for (const auto& c : screen_key_cases::key_cases()) {
    SCOPED_TRACE(c.what);
    // New for each case, so no phase carries over from the case before.
    flow::screen_keys k;
    k.can_dissolve = c.can_dissolve;
    int n = 0;
    for (const auto& p : c.passes) {
      // Counts from 1, so a failure names the pass within its case.
      SCOPED_TRACE(++n);
      // The modifier is folded into the key first; take_screen_key then updates k, whose phase is
      // checked next.
      EXPECT_EQ(flow::take_screen_key(k, flow::pass_key(p.typed, p.modifier)), p.act);
      EXPECT_EQ(k.phase, p.phase);
    }
  }
}

TEST(SCREEN_SUITE(ScreenKeys), AHeldModifierCountsAsSpaceOnlyWithoutAKey) {
  EXPECT_EQ(flow::pass_key(screen_key_cases::none, true), flow::policy::session_keys.space);
  // A typed key wins over a held modifier.
  EXPECT_EQ(flow::pass_key(0x1E, true), 0x1E);
  EXPECT_EQ(flow::pass_key(screen_key_cases::none, false), screen_key_cases::none);
}

TEST(SCREEN_SUITE(ScreenLink), TheHostTakesTheGuestsKeyAndSendsKeyAndTicks) {
  using namespace screen_key_cases;
  scripted_link peer(true);
  // The guest sends one byte, its key: first a typed one, then none.
  peer.answers = {{0x41}, {none}};
  clock_ticks = 30;   // more than 0.2 s: capped
  uint8_t key = none;
  int ticks = 0;
  ASSERT_TRUE(flow::exchange_screen_pass(key, ticks, host_clock));
  EXPECT_EQ(key, 0x41);
  EXPECT_EQ(ticks, 11);
  clock_ticks = 3;
  key = 0x1C;   // the host's own key when the guest typed none
  ASSERT_TRUE(flow::exchange_screen_pass(key, ticks, host_clock));
  EXPECT_EQ(key, 0x1C);
  EXPECT_EQ(ticks, 3);
  // The host answers with two bytes, the key both machines act on and the capped ticks, so 30
  // ticks go out as 11 and 3 as 3.
  EXPECT_EQ(peer.sent, (std::vector<std::vector<uint8_t>>{{0x41, 11}, {0x1C, 3}}));
}

TEST(SCREEN_SUITE(ScreenLink), TheGuestSendsItsKeyAndRunsTheHostsPass) {
  using namespace screen_key_cases;
  scripted_link peer(false);
  peer.answers = {{0x41, 7}};
  uint8_t key = 0x20;
  int ticks = 0;
  // The guest takes its ticks from the host's message, so it passes no clock.
  ASSERT_TRUE(flow::exchange_screen_pass(key, ticks, nullptr));
  EXPECT_EQ(peer.sent, (std::vector<std::vector<uint8_t>>{{0x20}}));
  // The guest's own 0x20 is overwritten by the key the host chose.
  EXPECT_EQ(key, 0x41);
  EXPECT_EQ(ticks, 7);
}

// All cases run as the guest, which accepts a state only with both bytes and ticks from 1 to 11,
// the same cap the host applies.
TEST(SCREEN_SUITE(ScreenLink), FailedOrUnsoundExchangesFail) {
  using namespace screen_key_cases;
  struct failing {
    const char* what;
    std::deque<std::vector<uint8_t>> answers;
    bool send_fails;
  };
  const failing cases[] = {
      {"no answer", {}, false},
      {"a send that fails", {{0x41, 3}}, true},
      {"a short state", {{0x41}}, false},
      {"no ticks", {{0x41, 0}}, false},
      {"more ticks than 0.2 s", {{0x41, 12}}, false},
      {"ticks far out of range", {{0x41, 255}}, false},
  };
  for (const failing& c : cases) {
    SCOPED_TRACE(c.what);
    // Built inside the loop so that its destructor unbinds the link after each case; the last
    // check below relies on that to run without one.
    scripted_link peer(false);
    peer.answers = c.answers;
    peer.send_fails = c.send_fails;
    uint8_t key = none;
    int ticks = 0;
    EXPECT_FALSE(flow::exchange_screen_pass(key, ticks, nullptr));
  }
  uint8_t key = none;
  int ticks = 0;
  EXPECT_FALSE(flow::exchange_screen_pass(key, ticks, nullptr)) << "no link bound";
}

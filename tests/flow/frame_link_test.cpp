// The network steps of a frame with a scripted peer on the link: the order
// of the messages as host and as guest, the tick count and key the host
// decides, message typing, and a peer that breaks the game.
#include "flow/frame_link.h"
#include "flow/policy.h"
#include "tests/flow/session_world.h"
#include "world/level_map.h"
#include "world/object_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace flow_test;
using bytes = std::vector<uint8_t>;

constexpr uint8_t none = 255;

// The other machine: answers each receive from `script` (by the number of
// the receive, from 1; nothing: the link fails) and records what is sent.
struct scripted_peer {
  std::function<std::optional<bytes>(int n)> script;
  std::vector<bytes> sent;
  int received = 0;
  flow_fakes::recording_platform* log = nullptr;
  flow::frame_link link;

  explicit scripted_peer(bool host, flow_fakes::recording_platform& p) : log(&p) {
    link.self = this;
    link.is_host = host;
    link.send = [](void* self, const uint8_t* data, size_t size, bool timeout) {
      auto& peer = *static_cast<scripted_peer*>(self);
      peer.sent.emplace_back(data, data + size);
      peer.log->note(std::string(timeout ? "send" : "send waiting") + " " + std::to_string(size));
      return true;
    };
    link.receive = [](void* self, uint8_t* data, size_t capacity, bool timeout) {
      auto& peer = *static_cast<scripted_peer*>(self);
      peer.log->note(timeout ? "receive" : "receive waiting");
      std::optional<bytes> m = peer.script(++peer.received);
      if (!m || m->size() > capacity) return -1;
      std::copy(m->begin(), m->end(), data);
      return int(m->size());
    };
    before = flow::bind_frame_link(&link);
  }
  ~scripted_peer() { flow::bind_frame_link(before); }
  const flow::frame_link* before = nullptr;
};

// What the observer saw, frame by frame.
struct frame_seen {
  int ticks;
  uint8_t phase;
};
std::vector<frame_seen> frames;
void watch(const flow::zone_session& s, int ticks) { frames.push_back({ticks, s.phase}); }

struct FrameLink : ::testing::Test, session_world {
  void SetUp() override {
    records.settings.players = 2;
    records.settings.network = 1;
    level("l2c01-01.lev", test_level(2));
    frames.clear();
    flow::bind_frame_observer(watch);
    platform.ticks = 9;
  }
  void TearDown() override { flow::bind_frame_observer(nullptr); }
  flow::zone_result play() { return flow::play_zone(records, lang()); }

  // The events of the session's frames: those after the frame loop started.
  std::vector<std::string> frame_events() const {
    auto start = std::find(platform.events.begin(), platform.events.end(), "restart clock");
    return {start == platform.events.end() ? start : start + 1, platform.events.end()};
  }
  void expect_freed() {
    EXPECT_EQ(world::object_table.count, 0);
    EXPECT_EQ(world::level_timer.created, 0);
    EXPECT_FALSE(world::current_map.loaded());
    EXPECT_EQ(platform.count("close scenes"), 1);
    EXPECT_EQ(platform.count("free zone"), 1);
  }
};

// The guest's keys that quit the game: Esc for the caption, Esc once it has
// gone, then Q.
uint8_t guest_quits(int frame) {
  const auto& k = flow::policy::session_keys;
  return frame == 2 || frame == 10 ? k.escape : frame == 11 ? k.quit[2] : none;
}

TEST_F(FrameLink, HostTakesTheGuestsInputThenWaitsForTheClockAndSendsItsState) {
  scripted_peer guest(true, platform);
  guest.script = [](int n) -> std::optional<bytes> { return bytes{guest_quits(n), uint8_t(0xE0 | 0x04)}; };
  EXPECT_EQ(play(), flow::result_quit);
  if (!flow::policy::network_games) GTEST_SKIP();

  // Each frame: the guest's input, the clock, the host's state at the end.
  const std::vector<std::string> ev = frame_events();
  ASSERT_GE(ev.size(), 3u);
  for (size_t i = 0; i + 2 < ev.size() && i < 30; i += 3) {
    EXPECT_EQ(ev[i], "receive") << i;
    EXPECT_EQ(ev[i + 1], "wait") << i;
    EXPECT_EQ(ev[i + 2], "send 4") << i;
  }
  // The state carries the flag of a key from the guest, the key, the host's
  // own controls and the ticks it waited for.
  ASSERT_GE(guest.sent.size(), 11u);
  EXPECT_EQ(guest.sent[0], (bytes{0, none, 0, 9}));
  EXPECT_EQ(guest.sent[1], (bytes{1, flow::policy::session_keys.escape, 0, 9}));
  EXPECT_EQ(frames[0].ticks, 9);
  expect_freed();
}

TEST_F(FrameLink, GuestSendsItsInputAndRunsTheHostsKeyAndTicks) {
  scripted_peer host(false, platform);
  host.script = [](int n) -> std::optional<bytes> {
    const uint8_t ticks = uint8_t(1 + n % 11);
    return bytes{0, guest_quits(n), 0x1F, ticks};
  };
  EXPECT_EQ(play(), flow::result_quit);
  if (!flow::policy::network_games) GTEST_SKIP();
  EXPECT_EQ(platform.count("wait"), 0);   // the host's clock decides
  const std::vector<std::string> ev = frame_events();
  for (size_t i = 0; i + 1 < ev.size() && i < 20; i += 2) {   // up to the quit
    EXPECT_EQ(ev[i], "send 2") << i;
    EXPECT_EQ(ev[i + 1], "receive") << i;
  }
  ASSERT_GE(frames.size(), 11u);
  for (size_t f = 0; f < 11; ++f) EXPECT_EQ(frames[f].ticks, int(1 + (f + 1) % 11)) << f;
  EXPECT_EQ(host.sent[0], (bytes{none, 0}));
  expect_freed();
}

TEST_F(FrameLink, PeerBreakingTheGameEndsItWithEverythingFreed) {
  struct {
    const char* what;
    std::function<std::optional<bytes>(int)> script;
  } cases[] = {
      {"ticks 12", [](int n) -> std::optional<bytes> { return bytes{0, none, 0, uint8_t(n < 5 ? 3 : 12)}; }},
      {"ticks 0", [](int n) -> std::optional<bytes> { return bytes{0, none, 0, uint8_t(n < 5 ? 3 : 0)}; }},
      {"short state", [](int n) -> std::optional<bytes> {
         return n < 5 ? bytes{0, none, 0, 3} : bytes{0, none};
       }},
      {"link down", [](int n) -> std::optional<bytes> {
         if (n < 5) return bytes{0, none, 0, 3};
         return std::nullopt;
       }},
  };
  for (auto& c : cases) {
    session_world fresh;
    fresh.records.settings.players = 2;
    fresh.records.settings.network = 1;
    fresh.level("l2c01-01.lev", test_level(2));
    scripted_peer host(false, fresh.platform);
    host.script = c.script;
    const flow::zone_result r = flow::play_zone(fresh.records, fresh.lang());
    if (!flow::policy::network_games) continue;
    EXPECT_EQ(r, flow::result_link_failed) << c.what;
    EXPECT_EQ(world::object_table.count, 0) << c.what;
    EXPECT_EQ(world::level_timer.created, 0) << c.what;
    EXPECT_EQ(fresh.platform.count("free zone"), 1) << c.what;
  }
}

TEST_F(FrameLink, ControlBytesFromThePeerAreMasked) {
  scripted_peer guest(true, platform);
  guest.script = [](int n) -> std::optional<bytes> { return bytes{guest_quits(n), 0xFF}; };
  flow::zone_session s{records, lang()};
  uint8_t key = none;
  bool from_peer = true;
  int ticks = 0;
  ASSERT_TRUE(flow::exchange_frame_input(s, key, from_peer, ticks));
  EXPECT_EQ(s.remote_controls, 0x1F);
  EXPECT_FALSE(from_peer);
  EXPECT_EQ(ticks, 9);
}

TEST_F(FrameLink, AHeaderTextFillsOnlyTheNameItIsMeantToHold) {
  text_store[84] = "%s sends %n%s%x:";
  text_index[84] = text_store[84].c_str();
  const auto& k = flow::policy::session_keys;
  scripted_peer guest(true, platform);
  guest.script = [&](int n) -> std::optional<bytes> {
    if (n == 2) return bytes{k.space, 0};
    if (n == 3) return bytes{k.escape, 0};
    return bytes{guest_quits(n - 2), 0};
  };
  EXPECT_EQ(play(), flow::result_quit);
  if (!flow::policy::network_games) GTEST_SKIP();
  bool header = false;
  for (const auto& r : texts.renders) header |= r.text == "Gombalo sends %n%s%x:";
  EXPECT_TRUE(header);
}

TEST_F(FrameLink, TextTypedOnTheGuestIsShownOnTheHost) {
  const auto& k = flow::policy::session_keys;
  scripted_peer guest(true, platform);
  // Frame 2: the guest types Space; then the keys of its text arrive one by
  // one; then the guest quits.
  guest.script = [&](int n) -> std::optional<bytes> {
    switch (n) {
      case 2: return bytes{k.space, 0};
      case 3: return bytes{'H', 1};
      case 4: return bytes{'I', 0};
      case 5: return bytes{'X', 0};
      case 6: return bytes{k.backspace, 0};
      case 7: return bytes{k.enter, 0};
      default: return bytes{guest_quits(n - 6), 0};
    }
  };
  EXPECT_EQ(play(), flow::result_quit);
  if (!flow::policy::network_games) GTEST_SKIP();
  // The host sent its state before the typing, took the keys waiting as long
  // as they took, and ended the frame with the empty message.
  const std::vector<std::string> ev = frame_events();
  ASSERT_GE(ev.size(), 13u);
  const std::vector<std::string> typing(ev.begin() + 5, ev.begin() + 13);
  EXPECT_EQ(typing, (std::vector<std::string>{"send 4", "receive waiting", "receive waiting", "receive waiting",
                                              "receive waiting", "receive waiting", "restart clock", "send 1"}));
  bool header = false, text = false;
  for (const auto& r : texts.renders) {
    header |= r.text == "From Gombalo:";
    text |= r.text == "Hi" && r.scale == 0x8000;
  }
  EXPECT_TRUE(header);
  EXPECT_TRUE(text);
}

}  // namespace

// Probes of the map screen and the ending: the scene's sprites, the
// pictures behind them, the palette, and the other machine of a network game.
#pragma once

#include "flow/frame_link.h"
#include "flow/game_records.h"
#include "flow/zone_session.h"
#include "platform/host/headless.h"
#include "tests/flow/screens/screen_driver.h"
#include "winlib/fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace screen_test {

struct sprite_seen {
  int mask, x, y;
};

// The scene's sprites in use now.
std::vector<sprite_seen> sprites_now();
// Marks the pixels the scene's sprites covered in their last frame.
void mark_sprites(std::vector<bool>& covered);
// The pixels of a picture of "vmmap.dta".
std::vector<uint8_t> picture_pixels(const char* name);
std::vector<uint8_t> palette_now();
bool differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int w, int h);
// Entries first..last of two palettes differ somewhere.
bool entries_differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int first, int last);

// The other machine of a network game: each receive answered by `answer`
// (by the receive's number from 1; false: the link fails), each send kept.
struct scripted_peer {
  std::function<bool(int n, std::vector<uint8_t>& message)> answer;
  std::vector<std::vector<uint8_t>> sent;
  int received = 0;
  flow::frame_link link;
  const flow::frame_link* before = nullptr;

  explicit scripted_peer(bool this_machine_hosts) {
    link.self = this;
    link.is_host = this_machine_hosts;
    link.send = [](void* self, const uint8_t* data, size_t size, bool) {
      static_cast<scripted_peer*>(self)->sent.emplace_back(data, data + size);
      return true;
    };
    link.receive = [](void* self, uint8_t* data, size_t capacity, bool) {
      auto& p = *static_cast<scripted_peer*>(self);
      std::vector<uint8_t> m;
      if (!p.answer(++p.received, m) || m.size() > capacity) return -1;
      std::copy(m.begin(), m.end(), data);
      return int(m.size());
    };
    before = flow::bind_frame_link(&link);
  }
  ~scripted_peer() { flow::bind_frame_link(before); }
};

struct pass_seen {
  int ticks;
  bool faded;   // the fade to black has started
  bool operator==(const pass_seen&) const = default;
};

// Notes a pass: its ticks and whether the fade to black has started (the
// fade in is over within the first second). The palette's timer runs the
// fade on, so only its start falls on the same pass on both machines.
inline void note_pass(std::vector<pass_seen>& passes, int ticks) {
  const bool started = screen_driver::now() > 1.0 && winlib::palstreams[0].steps_left > 0;
  passes.push_back({ticks, started || (!passes.empty() && passes.back().faded)});
}

using screen_fn = int (*)(flow::game_records&, flow::lang_texts);

// A screen without its archive ends with the fatal text; without one of its
// members it runs on, and `keys` Space taps end it.
void expect_archive_needed(screen_fn screen);
void expect_runs_without(screen_fn screen, const char* member, int keys);
// Link failures after 19 passes, as host and as guest, end the screen with 0
// and its scene freed.
void expect_failing_exchanges_end(screen_fn screen);

// Runs the screen as the host of a network game, the guest typing Space at
// its 60th and 150th pass, then as the guest with the host's states: both
// run the same passes with the same ticks, the fade-out at the same pass,
// and leave on the same pass.
inline void network_run(screen_fn screen, size_t at_least) {
  std::vector<pass_seen> host_passes, guest_passes;
  std::vector<std::vector<uint8_t>> states;
  {
    screen_driver d;
    d.records.settings.network = 1;
    d.records.settings.players = 2;
    scripted_peer guest(true);
    guest.answer = [](int n, std::vector<uint8_t>& m) {
      m = {uint8_t(n == 60 || n == 150 ? vk_space : 0xFF)};
      return true;
    };
    d.each_pass = [&](int, int ticks) { note_pass(host_passes, ticks); };
    EXPECT_EQ(screen(d.records, d.texts()), 1);
    EXPECT_FALSE(any_lit(d.frame_rgb())) << "the host's screen faded to black";
    states = guest.sent;
    ASSERT_EQ(states.size(), host_passes.size());
  }
  // The guest, the same game from the other side: the host's states, each
  // arriving after the ticks it runs.
  {
    screen_driver d;
    d.records.settings.network = 1;
    d.records.settings.players = 2;
    scripted_peer host(false);
    host.answer = [&](int n, std::vector<uint8_t>& m) {
      m = size_t(n) <= states.size() ? states[size_t(n - 1)] : std::vector<uint8_t>{0xFF, 1};
      host::headless::advance(uint64_t(m[1]) * 1114 * 1000000 / 65536);
      return true;
    };
    d.each_pass = [&](int, int ticks) { note_pass(guest_passes, ticks); };
    EXPECT_EQ(screen(d.records, d.texts()), 1);
    EXPECT_FALSE(any_lit(d.frame_rgb())) << "the guest's screen faded to black";
    // One key a pass went to the host, none typed here.
    EXPECT_EQ(host.sent.size(), guest_passes.size());
    for (const auto& m : host.sent) EXPECT_EQ(m, std::vector<uint8_t>{0xFF});
  }
  // The same passes with the same ticks, the fade-out starting at the same
  // pass, and the last pass the same: a machine that stayed a pass longer
  // would wait for a message the other never sends.
  ASSERT_GT(host_passes.size(), at_least);
  ASSERT_EQ(guest_passes.size(), host_passes.size());
  for (size_t i = 0; i < host_passes.size(); ++i) ASSERT_EQ(guest_passes[i], host_passes[i]) << "pass " << i + 1;
}

}  // namespace screen_test

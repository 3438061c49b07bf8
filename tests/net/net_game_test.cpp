// The network game's screens and its start and close exchanges on the
// headless host, against another real process on the same-machine link
// (link_peer, scripted with the bytes it says).
#include "net/net_game.h"

#include "data/archive.h"
#include "fixtures/bytes.h"
#include "flow/game_records.h"
#include "net/messages.h"
#include "platform/host/dialog.h"
#include "tests/flow/screens/screen_driver.h"
#include "tests/net/peer_process.h"
#include "winlib/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::bytes;
using screen_test::screen_driver;

// Two digits for each byte, high half first, as the peer's from_hex reads them in pairs: 0x0A
// becomes "0a".
std::string hex(const bytes& b) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t v : b) {
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

// The start message as it travels: the name, its NUL, the seed and the settings word. With "Hosty"
// that is 5 + 1 + 4 + 4 = 14 bytes.
bytes start_bytes(const std::string& name, uint32_t seed, uint32_t word) {
  return fixtures::byte_writer().text(name).u8(0).u32(seed).u32(word).take();
}

// Whether the last frame shows anything in the rows around y.
bool text_near(int y) {
  // A frame holds one byte per pixel in rows of 800, and a byte other than 0 counts as drawn. Rows
  // y - 20 to y + 19 are read without a bounds check, so y must keep that span inside the frame.
  // For 260 and 310 the spans are 240 to 279 and 290 to 329, which do not overlap.
  const std::vector<uint8_t> f = screen_driver::frame();
  for (int v = y - 20; v < y + 20; ++v)
    for (int u = 0; u < 800; ++u)
      if (f[size_t(v) * 800 + size_t(u)]) return true;
  return false;
}

// Each test gets its own screen driver, peer and archive, but the link, the records and the random
// generator are shared by the whole process. Tests therefore have to put those back or set them
// anew.
class NetGame : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data::arc_open(archive_, (screen_test::sample_folder() + "vmdemo.dta").c_str()));
    flow::records = flow::start_records();
  }
  void TearDown() override {
    // The link belongs to the process and not to the fixture, so it is closed here for the next
    // test. The peer serves until it is killed, hence end().
    net::dplm_close(net::game_link());
    peer_.end();
    data::arc_close(archive_);
    flow::records = flow::start_records();
  }

  // Opens this copy's side with the peer saying `words`, up to a connected
  // screen.
  void connect_as(uint8_t is_host, const std::vector<std::string>& words) {
    // The peer comes first and looks for this copy for up to ten seconds, which leaves time for
    // the link to be opened and the connect screen to run. The peer's role in `words` must be the
    // opposite of is_host.
    peer_.start(words);
    net::set_game_side(driver_.texts(), is_host);
    ASSERT_TRUE(net::dplm_open(net::game_link(), net::same_machine_mode, is_host));
    ASSERT_TRUE(net::net_connect_screen());
  }
  // The block the peer sends back: what this copy sent it.
  bytes sent_to_peer() {
    // Works with the peer's "say" and "reply" commands, which both send back the block they took.
    // A failed receive gives an empty result, so a comparison with the expected bytes fails
    // instead of reading stale data.
    bytes b(1024);
    const int n = net::dplm_receive(net::game_link(), b.data(), b.size(), 1);
    b.resize(n < 0 ? 0 : size_t(n));
    return b;
  }
  // Draws of the shared generator now, and of one freshly seeded.
  static std::vector<uint32_t> draws() {
    // Drawing moves the shared generator on, so two sequences compare equal only if both start
    // right after seeding.
    std::vector<uint32_t> d;
    for (int i = 0; i < 4; ++i) d.push_back(winlib::rnd(100000));
    return d;
  }
  static std::vector<uint32_t> draws_seeded(uint32_t seed) {
    // This overwrites the state the exchange left behind. Call draws() for that state first.
    winlib::rnd_seed(seed);
    return draws();
  }

  screen_driver driver_;
  net_test::peer_process peer_;
  data::data_archive archive_;
};

TEST_F(NetGame, TheScreensShowTheirTextsAndEscGivesUpWaiting) {
  net::set_game_side(driver_.texts(), 1);
  // The key is given before the call, since the screen runs to its end inside
  // net_connect_screen().
  driver_.tap(0.5, screen_test::vk_space);
  EXPECT_FALSE(net::net_connect_screen()) << "no link";
  EXPECT_TRUE(text_near(260));
  EXPECT_FALSE(text_near(310));

  uint8_t is_host = 1;
  ASSERT_TRUE(net::dplm_open(net::game_link(), net::same_machine_mode, is_host));
  driver_.tap(0.5, screen_test::vk_escape);
  EXPECT_FALSE(net::net_connect_screen()) << "nobody came";
  EXPECT_EQ(net::game_link().connected, 0);
  EXPECT_TRUE(net::game_link().open) << "the link stays open";
  // Esc ended only the waiting, so the link is closed here before connect_as opens it again.
  net::dplm_close(net::game_link());

  connect_as(1, {"client", "echo"});
  EXPECT_TRUE(text_near(310)) << "text 87";
  EXPECT_FALSE(text_near(260));
}

TEST_F(NetGame, TheHostSendsItsSettingsAndTakesTheGuestsName) {
  struct reply_case {
    const char* name;
    bytes reply;
    bool taken;
    const char* guest;
  };
  // A reply is taken only if it is a name with its NUL and nothing after it. "Bo" with a NUL and
  // one more byte is refused as a whole, and the guest's name then reads "Gombalo" and not "Bo".
  // An empty name is a valid one.
  const reply_case cases[] = {
      {"a name", fixtures::byte_writer().text("Ondra").u8(0).take(), true, "Ondra"},
      {"a name of eight letters", fixtures::byte_writer().text("Abcdefgh").u8(0).take(), true, "Abcdefgh"},
      {"an empty name", bytes{0}, true, ""},
      {"a name without its NUL", fixtures::byte_writer().text("Abcdefghi").take(), false, "Gombalo"},
      {"more after the name", fixtures::byte_writer().text("Bo").u8(0).u8(7).take(), false, "Gombalo"},
  };
  for (const reply_case& c : cases) {
    SCOPED_TRACE(c.name);
    flow::game_settings& s = flow::records.settings;
    // The records outlive each case, so they start afresh here. Otherwise the guest's name from
    // one case would still be there in the next.
    s = flow::start_settings();
    std::strcpy(s.names[0], "Hosty");
    // Set to 1 so that the 2 checked below can only come from the exchange, which sets it even
    // when the reply is refused.
    s.players = 1;
    s.zone = 2;
    s.level = 7;
    s.rivalry = 1;
    // With "reply" the peer takes the start message first, answers with these bytes and then
    // returns the message, which sent_to_peer() picks up below.
    connect_as(1, {"client", "reply", hex(c.reply)});
    EXPECT_EQ(net::net_start_exchange(), c.taken);
    EXPECT_STREQ(s.names[1], c.guest);
    EXPECT_EQ(s.players, 2) << "a network game is always two players";
    if (c.taken) {
      // Taken before draws_seeded() below seeds the generator again.
      const std::vector<uint32_t> here = draws();
      net::net_buffer b;
      b.alloc();
      const bytes sent = sent_to_peer();
      std::memcpy(b.base, sent.data(), sent.size());
      // Tells the buffer how many bytes arrived, since gets read no further than that.
      b.received(sent.size());
      net::start_msg m;
      ASSERT_TRUE(net::get_start_msg(b, m));
      EXPECT_STREQ(m.name, "Hosty");
      EXPECT_EQ(m.zone, 2);
      EXPECT_EQ(m.level, 7);
      EXPECT_EQ(m.rivalry, 1);
      EXPECT_EQ(here, draws_seeded(m.seed)) << "seeded with what the guest was sent";
    }
    // Each case needs a new pair, because a peer carries out one command and then only serves its
    // window.
    net::dplm_close(net::game_link());
    peer_.end();
  }
}

TEST_F(NetGame, TheGuestTakesTheHostsSettingsOrRefusesWhatNoHostSends) {
  struct start_case {
    const char* name;
    bytes sent;
    bool taken;
  };
  const uint32_t seed = 0x2468ACE1;
  // Zone and level count from 0 in the settings word and from 1 in the case names, so
  // settings_word(5, 0, 0) is zone 6 and settings_word(0, 10, 0) is level 11. Rivalry is named by
  // its stored value.
  const start_case cases[] = {
      {"the host's settings", start_bytes("Hosty", seed, net::settings_word(3, 4, 1)), true},
      {"a message cut short",
       [&] {
         // Leaves 13 of the 14 bytes, so the settings word lacks its last byte.
         bytes b = start_bytes("Hosty", seed, 0);
         b.pop_back();
         return b;
       }(),
       false},
      {"a message too long", fixtures::byte_writer().raw(start_bytes("Hosty", seed, 0)).u8(0).take(), false},
      {"zone 6", start_bytes("Hosty", seed, net::settings_word(5, 0, 0)), false},
      {"level 11", start_bytes("Hosty", seed, net::settings_word(0, 10, 0)), false},
      {"rivalry 2", start_bytes("Hosty", seed, net::settings_word(0, 0, 2)), false},
      {"a name without its NUL", fixtures::byte_writer().text("Abcdefghijk").u32(seed).u32(0).take(), false},
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.name);
    flow::game_settings& s = flow::records.settings;
    s = flow::start_settings();
    std::strcpy(s.names[0], "Mine");
    // A guest sends names[1], not names[0], so the two differ here to show which one goes out.
    std::strcpy(s.names[1], "Guesty");
    s.players = 1;
    // With "say" the peer speaks first and then returns the one block that answers it, which for a
    // guest is its name.
    connect_as(0, {"server", "say", hex(c.sent)});
    EXPECT_EQ(net::net_start_exchange(), c.taken);
    EXPECT_EQ(s.players, 2);
    if (c.taken) {
      EXPECT_STREQ(s.names[0], "Hosty") << "the host's name overwrites the guest's own";
      EXPECT_STREQ(s.names[1], "Guesty");
      EXPECT_EQ(s.zone, 3);
      EXPECT_EQ(s.level, 4);
      EXPECT_EQ(s.rivalry, 1);
      // The exchange must have seeded the generator with the host's seed, so these draws come
      // before draws_seeded() seeds it again.
      const std::vector<uint32_t> here = draws();
      EXPECT_EQ(sent_to_peer(), fixtures::byte_writer().text("Guesty").u8(0).take());
      EXPECT_EQ(here, draws_seeded(seed));
    }
    net::dplm_close(net::game_link());
    peer_.end();
  }
}

TEST_F(NetGame, AWrongCloseMessageIsReportedAndTheGameGoesOn) {
  struct close_case {
    const char* name;
    bytes sent;
    bool box;
  };
  // A close message is the kind byte followed by the four-byte marker, and both must match. The
  // last row sends the right kind with no marker at all.
  const close_case cases[] = {
      {"the marker", fixtures::byte_writer().u8(net::close_kind).u32(net::close_marker).take(), false},
      {"another marker", fixtures::byte_writer().u8(net::close_kind).u32(net::close_marker + 1).take(), true},
      {"another kind", fixtures::byte_writer().u8(4).u32(net::close_marker).take(), true},
      {"a message cut short", bytes{net::close_kind}, true},
  };
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the boxes of the case before, so the count below belongs to this case alone.
    host::headless::dialog_reset();
    connect_as(0, {"server", "say", hex(c.sent)});
    net::net_close_game();
    const auto boxes = host::headless::message_boxes();
    // An ASSERT, because boxes[0] is read below and must exist.
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].title, "Connection error");
      EXPECT_EQ(boxes[0].text, "can't close connection");
    }
    EXPECT_EQ(net::game_link().connected, 0) << "disconnected either way";
    net::dplm_close(net::game_link());
    peer_.end();
  }
}

}  // namespace

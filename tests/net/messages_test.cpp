// The start and close messages: their bytes, and every way a message from
// the other machine can fail to be one.
#include "net/messages.h"

#include "fixtures/bytes.h"
#include "tests/net/arrival.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fixtures::bytes;

// Spells the message out by hand, so the tests don't rely on put_start_msg for the bytes they
// expect. The word holds the level in its low byte, the zone in the next and rivalry above them:
// 0x00010307 is level 7, zone 3, rivalry 1.
bytes start_bytes(const char* name, uint32_t seed, uint32_t word) {
  fixtures::byte_writer w;
  w.text(name).u8(0).u32(seed).u32(word);
  return w.take();
}

// The buffer must be allocated before arrive copies to its base.
struct buffer_with {
  net::net_buffer b;
  explicit buffer_with(const bytes& in) {
    b.alloc();
    net_test::arrive(b, in);
  }
};

TEST(NetMessages, StartMessageIsNameSeedAndSettingsWord) {
  net::net_buffer b;
  b.alloc();
  net::start_msg m;
  std::strcpy(m.name, "Tarvenzo");
  m.seed = 0x01020304;
  m.zone = 3;
  m.level = 7;
  m.rivalry = 1;
  net::put_start_msg(b, m);
  EXPECT_EQ(bytes(b.base, b.cursor), start_bytes("Tarvenzo", 0x01020304, 0x00010307));
}

struct start_case {
  const char* name;
  bytes in;
  bool read;
};

// Each refused word breaks one limit and leaves the other fields at 0: 0x00000500 is zone 5,
// 0x0000000A level 10, 0x00020000 rivalry 2. The length must match exactly, so one byte less or
// more is refused too.
TEST(NetMessages, StartMessageIsCheckedBeforeItIsTaken) {
  const start_case cases[] = {
      {"a game", start_bytes("Ann", 77, 0x00010409), true},
      {"zone 4 level 9 rivalry 1 is the last", start_bytes("Ann", 1, 0x00010409), true},
      {"zone above 4", start_bytes("Ann", 1, 0x00000500), false},
      {"level above 9", start_bytes("Ann", 1, 0x0000000A), false},
      {"rivalry above 1", start_bytes("Ann", 1, 0x00020000), false},
      {"short by a byte", [] { bytes s = start_bytes("Ann", 1, 0); s.pop_back(); return s; }(), false},
      {"one byte too long", [] { bytes s = start_bytes("Ann", 1, 0); s.push_back(0); return s; }(), false},
      {"name without its NUL", bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 0, 1, 0, 0, 0, 0, 0, 0, 0}, false},
      {"only the name", bytes{'A', 0}, false},
      {"empty", bytes{}, false},
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.name);
    buffer_with in(c.in);
    net::start_msg m;
    EXPECT_EQ(net::get_start_msg(in.b, m), c.read);
    // Checked for refused messages as well: even then the name must end with a NUL inside its
    // array, or strlen would run past it.
    EXPECT_LT(std::strlen(m.name), net::name_size);
  }
}

TEST(NetMessages, StartMessageReadBackGivesWhatWasPut) {
  net::start_msg sent;
  std::strcpy(sent.name, "Gombalo");
  sent.seed = 0xDEADBEEF;
  sent.zone = 2;
  sent.level = 5;
  net::net_buffer b;
  b.alloc();
  net::put_start_msg(b, sent);
  // Turns the bytes just put into a received message in place, with no second buffer.
  b.received(b.length());
  net::start_msg got;
  ASSERT_TRUE(net::get_start_msg(b, got));
  EXPECT_STREQ(got.name, "Gombalo");
  EXPECT_EQ(got.seed, 0xDEADBEEFu);
  EXPECT_EQ(got.zone, 2);
  EXPECT_EQ(got.level, 5);
  // The sender never set rivalry, so this also pins the default of start_msg to 0.
  EXPECT_EQ(got.rivalry, 0);
}

// The reply's single NUL has to be its last byte. A lone NUL is therefore an empty name, while
// HELO, having none, can't pass for a reply.
TEST(NetMessages, StartReplyIsTheNameAlone) {
  struct reply_case {
    const char* name;
    bytes in;
    bool read;
  } const cases[] = {
      {"a name", {'B', 'o', 0}, true},
      {"an empty name", {0}, true},
      {"a name and more", {'B', 0, 'x'}, false},
      {"no NUL", {'B', 'o'}, false},
      {"the hello word", {'H', 'E', 'L', 'O'}, false},
  };
  for (const reply_case& c : cases) {
    SCOPED_TRACE(c.name);
    buffer_with in(c.in);
    net::start_reply r;
    EXPECT_EQ(net::get_start_reply(in.b, r), c.read);
  }
}

TEST(NetMessages, CloseMessageIsKindFiveAndTheMarker) {
  net::net_buffer b;
  b.alloc();
  net::put_close_msg(b);
  const bytes sent(b.base, b.cursor);
  // The bytes are pinned here first, because the table below reuses them as its accepted message
  // and cuts or extends them for the wrong lengths.
  EXPECT_EQ(sent, (fixtures::byte_writer().u8(5).u32(net::close_marker).take()));

  struct close_case {
    const char* name;
    bytes in;
    bool read;
  } const cases[] = {
      {"the message", sent, true},
      {"another kind", fixtures::byte_writer().u8(4).u32(net::close_marker).take(), false},
      {"another marker", fixtures::byte_writer().u8(5).u32(net::close_marker ^ 1).take(), false},
      {"short", bytes(sent.begin(), sent.end() - 1), false},
      {"long", [&] { bytes s = sent; s.push_back(0); return s; }(), false},
      {"one empty byte", {0}, false},
  };
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.name);
    buffer_with in(c.in);
    EXPECT_EQ(net::get_close_msg(in.b), c.read);
  }
}

TEST(NetMessages, HelloAndAnswerWordsHoldNoNulAndDiffer) {
  // Tests the four bytes of each word one by one. A zero byte in the hello or answer word could
  // end a name, and the word might then be read as a start reply.
  for (uint32_t w : {net::hello_word, net::answer_word, net::close_marker})
    for (int i = 0; i < 4; ++i) EXPECT_NE((w >> (8 * i)) & 0xFF, 0u);
  EXPECT_NE(net::hello_word, net::answer_word);
  const uint8_t hello[4] = {'H', 'E', 'L', 'O'};
  EXPECT_TRUE(net::is_hello_or_answer(hello, 4));
  EXPECT_FALSE(net::is_hello_or_answer(hello, 3));
}

}  // namespace

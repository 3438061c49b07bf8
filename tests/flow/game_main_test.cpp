// Pieces of the Windows game main: the network game around a zone session,
// with the network operations and the session faked, and the run time's
// out-of-memory hook.
#include "flow/win/game_main.h"
#include "flow/win/net_game.h"

#include "platform/host/dialog.h"
#include "platform/host/headless.h"
#include "platform/win32/heap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each fake except fake_start adds its name and a space, so one string comparison checks both
// which operations ran and in what order.
std::string calls;
flow::zone_result session_result = flow::result_zone_finished;
bool connects = true, exchanges = true;

bool fake_start(flow::lang_texts, uint8_t&) { return true; }
bool fake_connect() { calls += "connect "; return connects; }
bool fake_exchange() { calls += "exchange "; return exchanges; }
void fake_close() { calls += "close "; }
void fake_error() { calls += "error "; }
flow::zone_result fake_session(flow::game_records&, flow::lang_texts) {
  calls += "zone ";
  return session_result;
}

// A failed connect is followed by no further call. A failed exchange, or a link that fails during
// the session, ends in error instead of close, and the other session results tried end in close.
// With network 0 only the session runs, so the two false answers in the second row change nothing.
TEST(NetGame, TheNetworkBranchAroundTheZoneSession) {
  struct branch_case {
    uint8_t network;
    bool connects, exchanges;
    flow::zone_result session;
    const char* calls;
  } cases[] = {
      {0, true, true, flow::result_zone_finished, "zone "},
      {0, false, false, flow::result_link_failed, "zone "},
      {1, false, true, flow::result_zone_finished, "connect "},
      {1, true, false, flow::result_zone_finished, "connect exchange error "},
      {1, true, true, flow::result_link_failed, "connect exchange zone error "},
      {1, true, true, flow::result_zone_finished, "connect exchange zone close "},
      {1, true, true, flow::result_game_over, "connect exchange zone close "},
      {1, true, true, flow::result_quit, "connect exchange zone close "},
  };
  // The binding is global and hands back the operations it replaces. They are put back after the
  // loop because the next test calls the real start through flow::net_game().
  const flow::net_game_ops before =
      flow::bind_net_game({fake_start, fake_connect, fake_exchange, fake_close, fake_error});
  for (const branch_case& c : cases) {
    calls.clear();
    connects = c.connects;
    exchanges = c.exchanges;
    session_result = c.session;
    flow::game_records r = flow::start_records();
    r.settings.network = c.network;
    flow::play_game(r, {}, fake_session);
    EXPECT_EQ(calls, c.calls) << int(c.network) << c.connects << c.exchanges << int(c.session);
  }
  flow::bind_net_game(before);
}

TEST(NetGame, WithoutTheNetworkLibraryTheLinkCannotBeOpened) {
  ASSERT_TRUE(host::init());
  host::headless::reset();
  host::headless::dialog_reset();
  std::vector<const char*> texts(128, "");
  texts[109] = "No network link";
  uint8_t is_host = 7;
  EXPECT_FALSE(flow::net_game().start({texts.data(), texts.size()}, is_host));
  auto boxes = host::headless::message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Game error");
  EXPECT_EQ(boxes[0].text, "No network link");
}

// The hook answers 0 while memory_checked is 0, which tells the allocator to give up rather than
// try again, so heap_new returns null. Once the flag is set, the same failure ends the program
// with exit code 255.
TEST(MemNeedHook, QuietUntilTheMemoryTestPassedThenFatal) {
  flow::records.settings.memory_checked = 0;
  EXPECT_EQ(flow::mem_need_hook(6'000'000), 0);
  win32::_set_new_handler(flow::mem_need_hook);
  host::fault_arm("heap.alloc", 1);
  EXPECT_EQ(win32::heap_new(6'000'000), nullptr) << "the failed test allocation answers null";
  flow::records.settings.memory_checked = 1;
  // The block runs in a child process, so neither its exit nor the fault armed inside it reaches
  // the other tests. The empty pattern accepts whatever the child prints.
  EXPECT_EXIT(
      {
        host::init();
        host::fault_arm("heap.alloc", 1);
        win32::heap_new(100);
      },
      testing::ExitedWithCode(255), "");
  // Handler and flag are both global, so they are reset for whatever test runs next.
  win32::_set_new_handler(nullptr);
  flow::records.settings.memory_checked = 0;
}

}  // namespace

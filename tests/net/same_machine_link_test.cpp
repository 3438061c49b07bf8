// The same-machine link between two real processes: this test is one copy,
// the program link_peer the other, started here and ended by its id. Waits
// between the two are real, with short time-outs.
#include "net/link.h"

#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/win32/atom.h"
#include "platform/win32/dde.h"
#include "platform/win32/user.h"

#include "tests/net/peer_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using bytes = std::vector<uint8_t>;

// The peer is a member declared before the link, so its constructor has set the environment and
// the short time-outs before SetUp() starts the host. In destruction the link goes first and the
// peer is killed after it.
class SameMachineLink : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
  void TearDown() override { net::dplm_close(link_); }

  void start_peer(const std::vector<std::string>& words) { peer_.start(words); }
  // Serves this copy's window messages while it waits, so blocks the peer is still sending can
  // arrive.
  int peer_exit() { return peer_.exit_code(); }
  void end_peer() { peer_.end(); }
  bool connect() { return net_test::connect(link_); }

  bool open(uint8_t is_server) { return net::dplm_open(link_, net::same_machine_mode, is_server); }
  // Answers 1 when the block was taken and -1 when the link has failed.
  int send(const bytes& b, int wait = 1) { return net::dplm_send(link_, b.data(), b.size(), wait); }
  // An empty block is a valid result, so a failed receive is shown by two 0xEE bytes and not by an
  // empty vector.
  bytes receive(size_t capacity = 4096, int wait = 1) {
    bytes b(capacity);
    const int n = net::dplm_receive(link_, b.data(), b.size(), wait);
    if (n < 0) return {0xEE, 0xEE};   // no block of the tests is this
    b.resize(size_t(n));
    return b;
  }

  net_test::peer_process peer_;
  net::dplm_link link_;
};

TEST_F(SameMachineLink, TheServerAnswersOnlyAnInitiationWithItsTwoAtoms) {
  ASSERT_TRUE(open(1));
  win32::WNDCLASS wc;
  wc.lpfnWndProc = win32::DefWindowProc;
  wc.lpszClassName = "Stranger";
  win32::RegisterClass(&wc);
  // An initiation carries the handle of the window that asks, so the stranger needs a real window
  // of its own.
  win32::HWND stranger = win32::CreateWindowEx(0, "Stranger", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  const win32::ATOM app = win32::GlobalAddAtom("DPLocalMachine Communication");
  const win32::ATOM topic = win32::GlobalAddAtom("DP emulation");
  const win32::ATOM other = win32::GlobalAddAtom("Other");
  struct atom_case {
    const char* name;
    win32::ATOM app, topic;
  };
  // The first two rows pair one right atom with a wrong one, so matching half is not enough. In
  // DDE, zero atoms ask for any application and any topic, and this server does not answer those
  // either.
  const atom_case wrong[] = {{"another application", other, topic}, {"another topic", app, other}, {"no atoms", 0, 0}};
  for (const atom_case& c : wrong) {
    SCOPED_TRACE(c.name);
    // SendMessage returns only after the window procedure has handled the message, so the poll
    // below already sees its outcome.
    win32::SendMessage(link_.own_window, win32::WM_DDE_INITIATE, reinterpret_cast<win32::WPARAM>(stranger),
                       win32::MAKELPARAM(c.app, c.topic));
    EXPECT_FALSE(net::dplm_poll(link_));
  }
  win32::DestroyWindow(stranger);
  win32::UnregisterClass("Stranger", nullptr);

  // The same open link must still accept a proper client after the three wrong initiations.
  start_peer({"client", "echo"});
  ASSERT_TRUE(connect());
  EXPECT_EQ(link_.app_atom, 0) << "the link's atoms go once it is connected";
  EXPECT_EQ(link_.topic_atom, 0);
  // Global atoms are counted, so each GlobalAddAtom above is matched by one delete.
  for (win32::ATOM a : {app, topic, other}) win32::GlobalDeleteAtom(a);
}

TEST_F(SameMachineLink, BlocksArriveInOrderWholeOrCutToTheCapacity) {
  // Both roles are tried, since either copy may have to open the conversation.
  for (uint8_t we_serve : {1, 0}) {
    SCOPED_TRACE(we_serve ? "this copy serves" : "this copy initiates");
    start_peer({we_serve ? "client" : "server", "echo"});
    ASSERT_TRUE(open(we_serve));
    ASSERT_TRUE(connect());
    // The sizes stay below the peer's 4096-byte buffer, so each block is echoed whole. The empty
    // one must come back as a block of its own.
    const bytes blocks[] = {bytes{7}, bytes(100, 1), bytes(3000, 2), bytes{}};
    // All four are sent before the first is received, so a change of order would show.
    for (const bytes& b : blocks) ASSERT_EQ(send(b), 1);
    for (const bytes& b : blocks) EXPECT_EQ(receive(), b);
    ASSERT_EQ(send(bytes{1, 2, 3, 4, 5, 6}), 1);
    EXPECT_EQ(receive(4), (bytes{1, 2, 3, 4})) << "the rest of the block is dropped";
    net::dplm_close(link_);
    end_peer();
  }
}

TEST_F(SameMachineLink, ABurstIsKeptUntilTakenAndAFullQueueRefusesTheNext) {
  struct burst_case {
    const char* name;
    int blocks;
    bool take_meanwhile;
    int taken;
  };
  // The peer reports its count as an exit code, which holds only 8 bits, so `taken` must stay
  // below 256. In the second row the peer tries four blocks more than the queue holds and stops at
  // the first refusal.
  const burst_case cases[] = {
      {"twenty blocks taken as they come", 20, true, 20},
      {"more than the queue holds while none is taken", int(net::link_queue_size) + 4, false,
       int(net::link_queue_size)},
  };
  for (const burst_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open(1));
    start_peer({"client", "burst", std::to_string(c.blocks)});
    ASSERT_TRUE(connect());
    std::vector<bytes> got;
    if (c.take_meanwhile) {
      for (int i = 0; i < c.blocks; ++i) got.push_back(receive());
      EXPECT_EQ(peer_exit(), c.taken);
    } else {
      // The peer counts the refusal as a failed send and goes; what it
      // delivered before waits here in order.
      EXPECT_EQ(peer_exit(), c.taken) << "the block after a full queue is refused";
      // Read straight from the queue, because receive() fails once the link is disconnected.
      for (win32::HGLOBAL h : link_.received) {
        const auto* p = static_cast<const uint8_t*>(win32::GlobalLock(h));
        // The first 4 bytes of each memory block come before the data and are skipped. The rest
        // must have the exact length sent: block 0 takes 5 bytes in all, block 9 takes 14.
        got.emplace_back(p + 4, p + win32::GlobalSize(h));
        win32::GlobalUnlock(h);
      }
    }
    ASSERT_EQ(got.size(), size_t(c.taken));
    for (int i = 0; i < c.taken; ++i) EXPECT_EQ(got[size_t(i)], bytes(size_t(i) + 1, uint8_t(i))) << i;
    net::dplm_close(link_);
  }
}

TEST_F(SameMachineLink, APeerThatDisconnectsEndsTheLinkHere) {
  ASSERT_TRUE(open(1));
  start_peer({"client", "terminate"});
  ASSERT_TRUE(connect());
  // The disconnection arrives as a window message, so it is noticed only while messages are
  // served. The limit of five seconds keeps a lost message from hanging the test.
  const auto until = steady_clock::now() + seconds(5);
  while (link_.connected && steady_clock::now() < until) net::detail::wait_slice();
  EXPECT_EQ(link_.connected, 0) << "WM_DDE_TERMINATE arrived";
  EXPECT_EQ(send(bytes{1}), -1);
  EXPECT_EQ(receive(), (bytes{0xEE, 0xEE}));
}

TEST_F(SameMachineLink, ATimeOutDisconnectsAndEveryLaterCallFailsAtOnce) {
  struct timeout_case {
    const char* name;
    bool sending;
  };
  for (const timeout_case& c : {timeout_case{"a send never answered", true}, timeout_case{"a receive", false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open(1));
    // A stalled peer sits in pause() and serves no messages, so it neither answers a send nor
    // sends anything itself.
    start_peer({"client", "stall"});
    ASSERT_TRUE(connect());
    const auto start = steady_clock::now();
    if (c.sending) EXPECT_EQ(send(bytes{1}), -1);
    else EXPECT_EQ(receive(), (bytes{0xEE, 0xEE}));
    // A lower bound: the failure must come from waiting out the full 1500 ms, not from an early
    // refusal.
    EXPECT_GE(steady_clock::now() - start, net_test::peer_process::timeout);
    EXPECT_EQ(link_.connected, 0);

    // The three calls together must finish within 750 ms, half a time-out, so none of them can
    // have waited for the silent peer again.
    const auto later = steady_clock::now();
    EXPECT_EQ(send(bytes{1}, 0), -1);
    EXPECT_EQ(receive(4096, 0), (bytes{0xEE, 0xEE}));
    EXPECT_FALSE(net::dplm_poll(link_));
    EXPECT_LT(steady_clock::now() - later, net_test::peer_process::timeout / 2) << "no wait after a time-out";
    net::dplm_close(link_);
    end_peer();
  }
}

TEST_F(SameMachineLink, OpeningAgainClosesTheOpenLinkFirst) {
  ASSERT_TRUE(open(1));
  // Kept because the second open replaces the handle in the link.
  const win32::HWND first = link_.own_window;
  ASSERT_TRUE(open(1)) << "the window class is registered once";
  EXPECT_FALSE(win32::IsWindow(first));
  EXPECT_TRUE(win32::IsWindow(link_.own_window));
  start_peer({"client", "echo"});
  ASSERT_TRUE(connect());
  // The echo shows that the reopened link carries blocks, not just that its window exists.
  ASSERT_EQ(send(bytes{9}), 1);
  EXPECT_EQ(receive(), bytes{9});
}

}  // namespace

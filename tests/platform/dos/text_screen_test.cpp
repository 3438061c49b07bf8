// The text screen: its cells as a guest writes them, and the terminal view
// through a pseudo-terminal the test opens itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/dos/memory.h"
#include "platform/dos/runtime.h"
#include "platform/dos/test_hooks.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Each character goes through INT 10h function 0Eh, where the BIOS advances the cursor itself and
// obeys CR and LF as control codes. The cursor stays after the last character, so a following call
// carries on from there.
void teletype(const char* text) {
  for (const char* p = text; *p; ++p) {
    dos::rm_regs r;
    r.set_ah(0x0E);
    r.set_al(uint8_t(*p));
    real_mode_int(0x10, r);
  }
}

// Rows and columns count from 0, row first; `cell` below takes the column first.
void cursor_to(uint8_t row, uint8_t column) {
  dos::rm_regs r;
  r.set_ah(0x02);
  r.set_dh(row);
  r.set_dl(column);
  real_mode_int(0x10, r);
}

// Writes straight into text memory, so the cursor does not move and no BIOS call is involved. A
// cell is two bytes, character then attribute: column 0 of row 1 lies at 0xB8000 + 160.
void cell(int column, int row, uint8_t ch, uint8_t attribute) {
  uint8_t* p = dos::linear(0xB8000 + uint64_t(row * 80 + column) * 2, 2);
  p[0] = ch;
  p[1] = attribute;
}

using TextScreen = machine_test;

TEST_F(TextScreen, AGuestPrintsMovesTheCursorAndScrolls) {
  EXPECT_EQ(run([] {
              teletype("first line\r\nsecond");
              cursor_to(5, 10);
              teletype("there");
              dos::rm_regs where;
              where.set_ah(0x03);
              real_mode_int(0x10, where);
              // Five letters printed from column 10 leave the cursor at column 15 of the same row.
              EXPECT_EQ(where.dh(), 5);
              EXPECT_EQ(where.dl(), 15);
              EXPECT_EQ(dos::test::screen_row(0), "first line");
              EXPECT_EQ(dos::test::screen_row(1), "second");
              // The ten untouched cells before the word count as spaces, while blanks after the
              // text are left off.
              EXPECT_EQ(dos::test::screen_row(5), "          there");
              EXPECT_EQ(dos::linear(0xB8000 + (5 * 80 + 10) * 2, 2)[1], 0x07);
              // Row 24 is the last of 25, so the line feed there has no row to move to: row 1
              // becomes row 0, the new text ends on row 23 and row 24 comes up blank.
              cursor_to(24, 0);
              teletype("bottom\r\n");   // scrolls the screen up a line
              EXPECT_EQ(dos::test::screen_row(0), "second");
              EXPECT_EQ(dos::test::screen_row(23), "bottom");
              EXPECT_EQ(dos::test::screen_row(24), "");
              return 0;
            }),
            0);
}

// A pseudo-terminal: what the view writes is collected by a thread as it
// comes, so the view never waits on a full buffer.
class pseudo_terminal {
 public:
  // If the master cannot be set up, this returns with `slave_` still -1 and no thread started; the
  // fixture's SetUp checks for that.
  pseudo_terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    // Taken before a machine has touched the terminal, as the reference for `as_before`.
    tcgetattr(slave_, &before_);
    // Every member is initialised before this body runs, so the thread may use `stop_`, `m_` and
    // `seen_` although they are declared after `reader_`.
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        pollfd p{master_, POLLIN, 0};
        // The 50 ms limit lets the loop notice `stop_`. The flag is looked at only when nothing is
        // waiting, so output already there is read first.
        if (poll(&p, 1, 50) <= 0) {
          if (stop_) return;
          continue;
        }
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        std::lock_guard l(m_);
        seen_.append(buffer, size_t(n));
      }
    });
  }
  // The thread must be joined before the descriptors close, since it polls `master_` until it
  // ends. After a failed setup there is no thread to join.
  ~pseudo_terminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  int master() const { return master_; }
  int slave() const { return slave_; }
  // The pause spans three poll timeouts, giving the reader time to collect the last output. The
  // result is a copy of everything since the terminal opened; nothing is cleared between calls.
  std::string seen() {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::lock_guard l(m_);
    return seen_;
  }
  // Whether the terminal's modes are as they were when it opened.
  bool as_before() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag;
  }

 private:
  int master_ = -1, slave_ = -1;
  termios before_{};
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::string seen_;
};

class TerminalView : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    // A fatal failure here makes the test framework skip the test body, so no test runs with a bad
    // descriptor.
    ASSERT_GE(pty.slave(), 0);
    config.view = dos::machine_config::text_view::terminal;
    // Keys are read from and drawing goes to the same descriptor, which `pty` owns and keeps open
    // after the run for the checks.
    config.terminal_in = config.terminal_out = pty.slave();
  }
  pseudo_terminal pty;
};

TEST_F(TerminalView, DrawsColoursAndBoxesTakesArrowsAndPutsTheTerminalBackAfterAnAbort) {
  const int master = pty.master();
  uint16_t key = 0;
  bool raw_while_running = false;
  const auto [code, said] = run_and_tell([&]() -> int {
    termios t{};
    tcgetattr(pty.slave(), &t);
    // Has to be sampled inside the guest: once the run is over, the modes are expected to be back.
    raw_while_running = !(t.c_lflag & (ICANON | ECHO));
    // DAh, C4h and BFh are the top of a single-line box in code page 437. Attribute 1Fh is bright
    // white on blue, which the terminal numbers 97 and 44.
    cell(0, 0, 0xDA, 0x1F);
    cell(1, 0, 0xC4, 0x1F);
    cell(2, 0, 0xBF, 0x1F);
    cell(0, 1, 'K', 0x4E);
    cursor_to(2, 4);
    for (int i = 0; i < 3; ++i) dos::idle();   // a refresh draws it
    (void)!::write(master, "\x1b[A", 3);
    dos::rm_regs r;
    // Function 10h keeps the E0h that marks a grey key in the low byte; function 00h would turn it
    // into 0.
    r.set_ah(0x10);
    real_mode_int(0x16, r);
    key = r.ax();
    dos::abort();
  });
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(raw_while_running);
  EXPECT_EQ(key, 0x48E0);   // the grey cursor key
  const std::string out = pty.seen();
  // The three cells share an attribute, so one colour sequence is expected before all of them.
  EXPECT_NE(out.find("\x1b[0;97;44m┌─┐"), std::string::npos) << out.substr(0, 200);
  EXPECT_NE(out.find("\x1b[0;93;41mK"), std::string::npos);   // yellow on red
  // Terminal positions count from 1, so row 2, column 4 becomes 3;5.
  EXPECT_NE(out.find("\x1b[3;5H\x1b[?25h"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
  EXPECT_TRUE(pty.as_before());
}

TEST_F(TerminalView, AFatalSignalPutsTheTerminalBack) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer cannot start the machine's threads in a forked child";
#endif
  // The child of a fast death test shares this terminal.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The child must die of the signal itself; restoring the terminal and then exiting normally
  // would not pass.
  EXPECT_EXIT(
      {
        run([] {
          // Gives the view time to draw before the signal. Otherwise unchanged modes afterwards
          // would prove nothing.
          for (int i = 0; i < 2; ++i) dos::idle();
          raise(SIGTERM);
          return 0;
        });
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_NE(pty.seen().find("\x1b[2J"), std::string::npos);   // the view did draw on it
  EXPECT_TRUE(pty.as_before());
}

TEST_F(TerminalView, ConsoleOutputIsNotCopiedOntoTheTerminalItDraws) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(run([] {
              dos::printf("to the screen\n");
              return 0;
            }),
            0);
  // The view does not draw on this process's standard output, so the copy goes there.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to the screen\n");
  // Only a substring is looked for, because the view surrounds the text with its own escape
  // sequences.
  EXPECT_NE(pty.seen().find("to the screen"), std::string::npos);
}

}  // namespace

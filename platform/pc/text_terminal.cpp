// The terminal view of the text screen.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/common/write_all.h"
#include "platform/host/keymap.h"
#include "platform/pc/cp437.h"
#include "platform/pc/text_views.h"

namespace pc {

namespace {

constexpr int columns = text_screen::columns, rows = text_screen::rows;

// What a fatal signal or an exit needs to put the terminal back; set while
// a terminal view is open.
struct saved_terminal {
  int fd = -1, out = -1;
  termios mode{};
  std::atomic<bool> raw{false};
  struct sigaction old[NSIG];
};

saved_terminal& saved() {
  // Allocated once and not freed, so it still exists when the exit hook or a late signal needs it.
  static saved_terminal* s = new saved_terminal;
  return *s;
}

constexpr int fatal_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr char reset_sequence[] = "\x1b[0m\x1b[?25h\r\n";

// Only what a signal handler may call.
void put_back() {
  saved_terminal& s = saved();
  // The exchange lets the terminal be put back once only, whichever of close(), the destructor,
  // the exit hook or a signal comes first.
  if (!s.raw.exchange(false)) return;
  tcsetattr(s.fd, TCSANOW, &s.mode);
  (void)!::write(s.out, reset_sequence, sizeof reset_sequence - 1);
}

void on_fatal_signal(int sig) {
  put_back();
  // The signal is blocked while its handler runs, so the raise takes effect on return, under the
  // action that was in place before the view opened. The process then ends as it would have
  // without a view.
  sigaction(sig, &saved().old[sig], nullptr);
  raise(sig);
}

void at_exit() { put_back(); }


// The PC's colour order (blue first) in ANSI's (red first).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Attribute 1Eh gives "0;93;44": foreground 14 is bright (90) plus PC colour 6, ANSI 3, and
// background 1 is 40 plus ANSI 4. Bit 7 means blinking or a bright background, depending on
// `blink`.
std::string colour_sequence(uint8_t attribute, bool blink) {
  const int fg = attribute & 15, bg = (attribute >> 4) & 7;
  const bool high = attribute & 0x80;
  std::string s = "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi_colour[fg & 7]) + ";" +
                  std::to_string((high && !blink ? 100 : 40) + ansi_colour[bg]);
  if (high && blink) s += ";5";
  return s + "m";
}

// The key and Shift of a character typed on a US keyboard.
host::typed_key typed(char ch) {
  // The strings pair up by index, so '!' at 0 finds '1' and '~' at 20 finds '`'. The test of `ch`
  // is there because strchr also finds the terminating zero.
  static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
  static const char base[] = "1234567890-=[]\\;',./`";
  if (const char* at = std::strchr(shifted, ch); at && ch) {
    host::typed_key k = host::key_for_char(char32_t(uint8_t(base[at - shifted])));
    k.shift = true;
    return k;
  }
  return host::key_for_char(char32_t(uint8_t(ch)));
}

// Takes positions from 0, while the sequence counts from 1: the top left cell is "1;1".
std::string move_to(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

std::unique_ptr<text_screen::terminal> text_screen::terminal::open(int in, int out) {
  if (!isatty(out)) return nullptr;
  saved_terminal& s = saved();
  // Must come before tcgetattr, or a second open would overwrite the saved mode with the raw one
  // and the original would be lost.
  if (s.raw.load()) return nullptr;   // one terminal view at a time
  const int control = isatty(in) ? in : out;
  if (tcgetattr(control, &s.mode) != 0) return nullptr;
  s.fd = control;
  s.out = out;
  termios raw = s.mode;
  cfmakeraw(&raw);
  // With both zero a read returns at once with nothing when no key is waiting, which is what ends
  // the loop in read().
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // The hook is registered once for the process, however often a view opens; a failed registration
  // is tried again at the next open.
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(at_exit) == 0;
  struct sigaction act{};
  act.sa_handler = on_fatal_signal;
  sigemptyset(&act.sa_mask);
  for (int sig : fatal_signals) sigaction(sig, &act, &s.old[sig]);
  tcsetattr(control, TCSANOW, &raw);
  s.raw.store(true);
  // When `in` is no terminal the view only draws: in_ is -1 and read() returns at once.
  return std::unique_ptr<terminal>(new terminal(isatty(in) ? in : -1, out));
}

text_screen::terminal::~terminal() {
  // Does nothing after close(); it serves a view that is destroyed without one.
  put_back();
  saved_terminal& s = saved();
  for (int sig : fatal_signals) sigaction(sig, &s.old[sig], nullptr);
}

bool text_screen::terminal::same_terminal(int fd) const {
  struct stat a, b;
  // Compares device numbers, so two descriptors opened separately on one terminal device still
  // match.
  return isatty(fd) && fstat(fd, &a) == 0 && fstat(out_, &b) == 0 && a.st_rdev == b.st_rdev;
}

void text_screen::terminal::draw(const uint8_t* cells, uint16_t cursor, bool cursor_shown, bool blink) {
  const size_t bytes = size_t(columns) * rows * 2;
  // A change of the blink switch redraws everything, because it gives bit 7 of each attribute
  // another meaning though the cells themselves are the same. The first draw comes here too, with
  // shown_ still empty.
  const bool all = shown_.size() != bytes || blink != shown_blink_;
  const int cursor_cell = cursor_shown && cursor < columns * rows ? cursor : -1;
  if (!all && std::memcmp(shown_.data(), cells, bytes) == 0 && cursor_cell == shown_cursor_) return;
  std::string out;
  if (shown_.empty()) out = "\x1b[0m\x1b[2J";
  // Where the terminal's cursor stands and the attribute it last got. A move is sent only when the
  // next changed cell does not follow the last one drawn, and a colour only when it differs; -1
  // matches no cell, so the first one drawn gets both.
  int at_row = -1, at_column = -1, colour = -1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const size_t i = size_t(r * columns + c) * 2;
      if (!all && cells[i] == shown_[i] && cells[i + 1] == shown_[i + 1]) continue;
      if (r != at_row || c != at_column) out += move_to(r, c);
      if (cells[i + 1] != colour) {
        colour = cells[i + 1];
        out += colour_sequence(cells[i + 1], blink);
      }
      append_utf8(out, cp437_to_unicode(cells[i]));
      at_row = r;
      at_column = c + 1;
      if (at_column == columns) at_row = -1;   // where a terminal leaves its cursor here varies
    }
  out += "\x1b[0m";
  if (cursor_cell >= 0) out += move_to(cursor_cell / columns, cursor_cell % columns) + "\x1b[?25h";
  else out += "\x1b[?25l";
  platform::write_all(out_, out);
  shown_.assign(cells, cells + bytes);
  shown_cursor_ = cursor_cell;
  shown_blink_ = blink;
}

void text_screen::terminal::close(uint16_t cursor, bool cursor_shown, const uint8_t* cells) {
  // The cursor's row counts as the last line while it is visible; otherwise the lowest row with
  // something other than a space does, and a screen of spaces falls back to row 0.
  int row = cursor_shown && cursor < columns * rows ? cursor / columns : -1;
  if (row < 0) {
    for (int r = rows - 1; r >= 0 && row < 0; --r)
      for (int c = 0; c < columns; ++c)
        if (cells[size_t(r * columns + c) * 2] != ' ') {
          row = r;
          break;
        }
  }
  // The terminal is still raw here, so the line feed needs its own carriage return. On the bottom
  // row it scrolls the screen up by one.
  platform::write_all(out_, "\x1b[0m" + move_to(std::max(row, 0), 0) + "\r\n\x1b[?25h");
  put_back();
}

// ---------------------------------------------------------------- keys

void text_screen::terminal::stroke(keyboard_controller& keyboard, uint16_t scancode, bool shift, bool ctrl,
                                   bool alt, uint64_t now) {
  if (!scancode) return;
  // Strokes queue one behind another, each taking 41 ms: three characters read together at time 0
  // are pressed at 0, 41 and 82 ms. Without this a pasted text would press its keys all at once.
  const uint64_t at = std::max(now, next_key_at_);
  std::vector<uint8_t> press, release;
  key_modifiers held;
  auto modifier = [&](bool on, uint8_t code, bool key_modifiers::*flag) {
    if (!on) return;
    press.push_back(code);
    // Inserting at the front makes the modifiers go up in the reverse of the order they went down,
    // and the key's own release later goes in front of them all. Shift and Ctrl press as 2A 1D key
    // and release as key 9D AA.
    release.insert(release.begin(), uint8_t(code | 0x80));
    held.*flag = true;
  };
  modifier(shift, 0x2A, &key_modifiers::left_shift);
  modifier(ctrl, 0x1D, &key_modifiers::ctrl);
  modifier(alt, 0x38, &key_modifiers::alt);
  uint8_t bytes[12];
  size_t n = set1_bytes(scancode, true, false, held, bytes);
  press.insert(press.end(), bytes, bytes + n);
  n = set1_bytes(scancode, false, false, held, bytes);
  release.insert(release.begin(), bytes, bytes + n);
  keyboard.send(press, at);
  keyboard.send(release, at + text_screen::terminal_key_ns);
  next_key_at_ = at + text_screen::terminal_key_ns + 1'000'000;
}

void text_screen::terminal::read(keyboard_controller& keyboard, uint64_t now) {
  if (in_ < 0) return;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(in_, buffer, sizeof buffer);
    if (n <= 0) break;
    pending_.append(buffer, size_t(n));
  }
  parse(keyboard, now);
}

namespace {

// The key of a CSI sequence's final byte, or of its number before '~'.
uint16_t csi_key(char final, int number) {
  switch (final) {
    case 'A': return 0xE048;
    case 'B': return 0xE050;
    case 'C': return 0xE04D;
    case 'D': return 0xE04B;
    case 'H': return 0xE047;
    case 'F': return 0xE04F;
    case 'P': return 0x3B;
    case 'Q': return 0x3C;
    case 'R': return 0x3D;
    case 'S': return 0x3E;
    case '~': break;
    default: return 0;
  }
  switch (number) {
    case 1: case 7: return 0xE047;
    case 2: return 0xE052;
    case 3: return 0xE053;
    case 4: case 8: return 0xE04F;
    case 5: return 0xE049;
    case 6: return 0xE051;
    case 11: case 12: case 13: case 14: case 15: return uint16_t(0x3B + number - 11);
    case 17: case 18: case 19: case 20: case 21: return uint16_t(0x40 + number - 17);
    case 23: return 0x57;
    case 24: return 0x58;
    default: return 0;
  }
}

}  // namespace

// Takes whole keys from the front of pending_ and erases them at the end; an unfinished sequence
// stays, from its Esc on, for the next read.
void text_screen::terminal::parse(keyboard_controller& keyboard, uint64_t now) {
  size_t i = 0;
  const std::string& p = pending_;
  while (i < p.size()) {
    const uint8_t b = uint8_t(p[i]);
    if (b == 0x1B) {
      if (i + 1 == p.size()) {   // alone at the end of what came: the Esc key
        stroke(keyboard, 0x01, false, false, false, now);
        ++i;
        continue;
      }
      const char kind = p[i + 1];
      if (kind == '[' || kind == 'O') {
        size_t j = i + 2;
        // Only the first two numbers are kept; digits of later ones are skipped over.
        int numbers[2] = {0, 0}, count = 0;
        while (j < p.size() && ((p[j] >= '0' && p[j] <= '9') || p[j] == ';')) {
          if (p[j] == ';') ++count;
          else if (count < 2) numbers[count] = numbers[count] * 10 + (p[j] - '0');
          ++j;
        }
        if (j == p.size()) break;   // the rest of it has not come yet
        // The second number is one more than a bit mask of Shift 1, Alt 2 and Ctrl 4: "1;5A" gives
        // 4, so Ctrl with the up arrow.
        const int modifiers = count >= 1 && numbers[1] > 1 ? numbers[1] - 1 : 0;
        stroke(keyboard, csi_key(p[j], numbers[0]), modifiers & 1, modifiers & 4, modifiers & 2, now);
        i = j + 1;
        continue;
      }
      // Esc before a key: that key with Alt.
      const host::typed_key k = typed(kind);
      stroke(keyboard, host::vk_to_set1(k.vk), k.shift, false, true, now);
      i += 2;
      continue;
    }
    // Enter, Tab and Backspace must be tested before the control range, which contains their codes
    // too: 0Dh would otherwise become Ctrl+M. In that range 03h becomes Ctrl+C.
    if (b == '\r' || b == '\n') stroke(keyboard, 0x1C, false, false, false, now);
    else if (b == '\t') stroke(keyboard, 0x0F, false, false, false, now);
    else if (b == 0x7F || b == 0x08) stroke(keyboard, 0x0E, false, false, false, now);
    else if (b >= 0x01 && b <= 0x1A) stroke(keyboard, host::vk_to_set1(uint8_t('A' + b - 1)), false, true, false, now);
    else if (b >= 0x20 && b < 0x7F) {
      const host::typed_key k = typed(char(b));
      stroke(keyboard, host::vk_to_set1(k.vk), k.shift, false, false, now);
    }
    // A byte that matched nothing, such as one of a UTF-8 character beyond ASCII, is dropped here.
    ++i;
  }
  pending_.erase(0, i);
}

}  // namespace pc

// The colour text screen: 80 x 25 cells of a character and an attribute at
// B8000h, the CRT controller's cursor and the attribute controller's blink
// switch. Besides in memory it can be shown
//   - in a terminal: ANSI colours, CP437 as UTF-8, and keys typed there
//     turned into set-1 scan codes (make, then break a moment later, since
//     terminals send no releases); the terminal is put back at every end,
//     fatal signals included;
//   - in the host's window, in the system's monospace font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/memory.h"
#include "platform/pc/vga.h"

namespace pc {

class text_screen {
 public:
  static constexpr int columns = 80, rows = 25;

  text_screen(memory& m, vga& v, keyboard_controller& k, const clock& c);
  ~text_screen();

  uint8_t character(int column, int row) const;
  uint8_t attribute(int column, int row) const;
  // A row's characters as UTF-8, trailing blanks dropped.
  std::string row_text(int row) const;

  // Starts drawing on a terminal; false (and nothing changed) when `out`
  // is not one.
  bool show_in_terminal(int in, int out);
  // Draws in the host's window (the one graphics modes use) while the mode
  // is text.
  void show_in_window(bool on);
  // Whether the terminal view draws on the terminal `fd` is.
  bool terminal_is(int fd) const;

  // At each display refresh: the views draw what changed.
  void refresh();
  // Keys typed at the terminal go to the keyboard.
  void read_terminal();
  // Whether keys can come from a terminal.
  bool reads_terminal() const;
  // The views end: the terminal as it was, the window closed.
  void stop();

  // How long a key typed at a terminal is held down.
  static constexpr uint64_t terminal_key_ns = 40'000'000;

 private:
  class terminal;
  class window;
  memory& memory_;
  vga& vga_;
  keyboard_controller& keyboard_;
  const clock& clock_;
  std::unique_ptr<terminal> terminal_;
  std::unique_ptr<window> window_;
};

}  // namespace pc

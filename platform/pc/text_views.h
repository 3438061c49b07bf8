// The text screen's two views, behind text_screen.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga.h"

namespace pc {

// The terminal view: draws the cells that changed with ANSI sequences and
// turns what is typed into key strokes.
class text_screen::terminal {
 public:
  // Null when `out` is no terminal. Puts the terminal in raw mode and makes
  // sure a fatal signal or an exit puts it back.
  static std::unique_ptr<terminal> open(int in, int out);
  ~terminal();

  void draw(const uint8_t* cells, uint16_t cursor, bool cursor_shown, bool blink);
  void read(keyboard_controller& keyboard, uint64_t now);
  bool has_input() const { return in_ >= 0; }
  bool same_terminal(int fd) const;
  // The last screen stays; the cursor goes below its last line.
  void close(uint16_t cursor, bool cursor_shown, const uint8_t* cells);

 private:
  terminal(int in, int out) : in_(in), out_(out) {}
  void stroke(keyboard_controller& keyboard, uint16_t scancode, bool shift, bool ctrl, bool alt, uint64_t now);
  void parse(keyboard_controller& keyboard, uint64_t now);

  int in_, out_;
  std::vector<uint8_t> shown_;   // the cells as last drawn
  int shown_cursor_ = -1;
  bool shown_blink_ = false;
  std::string pending_;          // typed bytes not yet taken
  uint64_t next_key_at_ = 0;
};

// The window view: the cells drawn in the host's monospace font in the
// display the graphics modes use, while the mode is text.
class text_screen::window {
 public:
  explicit window(vga& v) : vga_(v) {}
  ~window();
  void draw(const uint8_t* cells, uint16_t cursor, bool cursor_shown, bool blink);

 private:
  vga& vga_;
  std::vector<uint8_t> shown_;
  int shown_cursor_ = -1;
  host::display_id display_ = 0;
};

// The sixteen text colours as a window shows them.
host::rgb text_colour(int index);

}  // namespace pc

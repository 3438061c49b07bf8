/*
 * Reads the text cells straight from guest memory and hands copies of them to up to two views, a
 * terminal and a window, each existing only while it is shown. A refresh takes one snapshot for
 * both, with the cursor and blink state from the VGA. Typed keys go the other way, from the
 * terminal view to the keyboard controller.
 */
#include "platform/pc/text_screen.h"

#include <cstring>

#include "platform/pc/cp437.h"
#include "platform/pc/text_views.h"

namespace pc {

text_screen::text_screen(memory& m, vga& v, keyboard_controller& k, const clock& c)
    : memory_(m), vga_(v), keyboard_(k), clock_(c) {}

text_screen::~text_screen() { stop(); }

uint8_t text_screen::character(int column, int row) const {
  // Two bytes a cell: column 3 of row 2 is at offset (2 * 80 + 3) * 2 = 326, its attribute at 327.
  // The arguments are not range-checked.
  return memory_.first_megabyte()[text_buffer + size_t(row * columns + column) * 2];
}

uint8_t text_screen::attribute(int column, int row) const {
  return memory_.first_megabyte()[text_buffer + size_t(row * columns + column) * 2 + 1];
}

std::string text_screen::row_text(int row) const {
  std::string out;
  int last = columns;
  while (last > 0 && (character(last - 1, row) == ' ' || character(last - 1, row) == 0)) --last;
  for (int c = 0; c < last; ++c) append_utf8(out, cp437_to_unicode(character(c, row)));
  return out;
}

bool text_screen::show_in_terminal(int in, int out) {
  std::unique_ptr<terminal> t = terminal::open(in, out);
  if (!t) return false;
  terminal_ = std::move(t);
  return true;
}

void text_screen::show_in_window(bool on) {
  if (on && !window_) window_ = std::make_unique<window>(vga_);
  if (!on) window_.reset();
}

bool text_screen::terminal_is(int fd) const { return terminal_ && terminal_->same_terminal(fd); }

namespace {

// The cells as the display reads them, while the guest may be writing.
KORVA_HARDWARE_READ void read_cells(uint8_t* to, const uint8_t* from) {
  std::memcpy(to, from, size_t(text_screen::columns) * text_screen::rows * 2);
}

}  // namespace

void text_screen::refresh() {
  if (!terminal_ && !window_) return;
  uint8_t cells[columns * rows * 2];
  read_cells(cells, memory_.first_megabyte() + text_buffer);
  if (terminal_) terminal_->draw(cells, vga_.cursor_location(), vga_.cursor_visible(), vga_.blink());
  if (window_) window_->draw(cells, vga_.cursor_location(), vga_.cursor_visible(), vga_.blink());
}

void text_screen::read_terminal() {
  if (terminal_) terminal_->read(keyboard_, clock_.ns);
}

bool text_screen::reads_terminal() const { return terminal_ && terminal_->has_input(); }

void text_screen::stop() {
  if (terminal_) {
    // One last draw shows what the guest wrote since the last refresh, and close() needs the same
    // cells to find the last used line. With no view open this does nothing, so the destructor may
    // follow an earlier call.
    uint8_t cells[columns * rows * 2];
    read_cells(cells, memory_.first_megabyte() + text_buffer);
    terminal_->draw(cells, vga_.cursor_location(), vga_.cursor_visible(), vga_.blink());
    terminal_->close(vga_.cursor_location(), vga_.cursor_visible(), cells);
    terminal_.reset();
  }
  window_.reset();
}

}  // namespace pc

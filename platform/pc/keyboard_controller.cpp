/*
 * Turns host key events into set-1 bytes and hands them to the guest one at a time through port
 * 60h. host_key translates an event with set1_bytes, and send queues the result with its due time.
 * offer moves the front byte into the output latch and raises IRQ 1, but only once the latch is
 * free and the byte is due. It is tried from send, from advance and from the acknowledge on port
 * 61h, so whichever condition is met last lets the byte out.
 */
#include "platform/pc/keyboard_controller.h"

namespace pc {

namespace {

// The grey navigation keys and the keypad's divide: a keyboard sends fake
// Shift releases before them and presses after them while a Shift is held,
// so that a decoder reading the plain codes sees them unshifted.
bool grey_key(uint8_t code) {
  switch (code) {
    case 0x35: case 0x47: case 0x48: case 0x49: case 0x4B: case 0x4D:
    case 0x4F: case 0x50: case 0x51: case 0x52: case 0x53:
      return true;
    default:
      return false;
  }
}

struct writer {
  uint8_t* out;
  size_t n = 0;
  void put(uint8_t b) { out[n++] = b; }
  void e0(uint8_t b) {
    put(0xE0);
    put(b);
  }
};

}  // namespace

// Returns the number of bytes written, 0 when the event sends nothing. The longest results are six
// bytes: Pause, or a grey key with both Shifts held.
size_t set1_bytes(uint16_t scancode, bool down, bool repeat, const key_modifiers& held, uint8_t out[12]) {
  writer w{out};
  if (scancode == 0xE11D) {   // Pause: one sequence at the press, nothing at the release
    if (!down || repeat) return 0;
    if (held.ctrl) {          // Ctrl+Pause is Break
      w.e0(0x46);
      w.e0(0xC6);
      return w.n;
    }
    for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) w.put(b);
    return w.n;
  }
  const uint8_t code = uint8_t(scancode);
  const uint8_t make = code, brk = uint8_t(code | 0x80);
  if ((scancode >> 8) != 0xE0) {
    // Bit 7 marks a release, so only codes 01h-7Fh can be sent as a make and break pair.
    if (code == 0 || code >= 0x80) return 0;
    w.put(down ? make : brk);
    return w.n;
  }
  if (code == 0x37) {   // Print Screen
    if (held.alt) w.put(down ? 0x54 : 0xD4);   // SysRq
    else if (held.left_shift || held.right_shift || held.ctrl) w.e0(down ? make : brk);
    else if (down) { w.e0(0x2A); w.e0(make); }
    else { w.e0(brk); w.e0(0xAA); }
    return w.n;
  }
  // With left Shift held, Up (E048h) sends E0 AA E0 48 at the press and E0 C8 E0 2A at the
  // release. Repeats skip the wrapping and send the plain make code, since the fake release is
  // still in force.
  if (grey_key(code) && (held.left_shift || held.right_shift) && !repeat) {
    if (down) {
      if (held.left_shift) w.e0(0xAA);
      if (held.right_shift) w.e0(0xB6);
      w.e0(make);
    } else {
      w.e0(brk);
      if (held.right_shift) w.e0(0x36);
      if (held.left_shift) w.e0(0x2A);
    }
    return w.n;
  }
  w.e0(down ? make : brk);
  return w.n;
}

keyboard_controller::keyboard_controller(bus& b, pic& p, const clock& c) : pic_(p), clock_(c) {
  data_ = b.attach(0x60, 1, *this);
  control_ = b.attach(0x61, 1, *this);
}

void keyboard_controller::host_key(const host::event& e) {
  if (e.type != host::event_type::key_down && e.type != host::event_type::key_up) return;
  const bool down = e.type == host::event_type::key_down;
  uint8_t bytes[12];
  const size_t n = set1_bytes(e.scancode, down, e.repeat, {left_shift_, right_shift_, ctrl_, alt_}, bytes);
  switch (e.scancode) {
    case 0x2A: left_shift_ = down; break;
    case 0x36: right_shift_ = down; break;
    case 0x1D: case 0xE01D: ctrl_ = down; break;
    case 0x38: case 0xE038: alt_ = down; break;
    default: break;
  }
  send({bytes, n}, clock_.ns);
}

void keyboard_controller::send(std::span<const uint8_t> bytes, uint64_t at) {
  for (uint8_t b : bytes) {
    if (queue_.size() >= capacity) break;
    queue_.push_back({b, at});
  }
  offer();
}

void keyboard_controller::offer() {
  // Only the front byte's time is tested, so a byte with an earlier time still waits its turn
  // behind it.
  if (full_ || queue_.empty() || queue_.front().at > clock_.ns) return;
  output_ = queue_.front().value;
  queue_.pop_front();
  full_ = true;
  pic_.raise(1);
}

void keyboard_controller::advance(uint64_t) { offer(); }

uint64_t keyboard_controller::next_event() const {
  if (full_ || queue_.empty()) return never;
  return queue_.front().at;
}

uint8_t keyboard_controller::in8(uint16_t port) { return port == 0x60 ? output_ : port61_; }

void keyboard_controller::out8(uint16_t port, uint8_t value) {
  if (port != 0x61) return;
  // Only the fall of bit 7 frees the latch; reading port 60h does not, so the guest may read the
  // same byte again until then.
  const bool pulse_ends = (port61_ & 0x80) && !(value & 0x80);
  port61_ = value;
  if (pulse_ends) {
    full_ = false;
    offer();
  }
}

}  // namespace pc

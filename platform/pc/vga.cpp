/*
 * Models the card's memory, registers, palette and retrace timing. Guest writes land in the 64 KB
 * window first; comparing it with a shadow copy finds them, and they are folded into video memory
 * before a bank switch, a mode set or a scan-out. Frame starts are computed from the frame number,
 * and the retrace count, the next event and the status port all use that one formula. Presenting
 * folds the window, opens or sizes the host display, sends the palette if it changed, and then
 * hands over the pixels.
 */
#include "platform/pc/vga.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pc {

namespace {

constexpr uint32_t window_size = video_window_size;

// Each frame's start moves by a repeatable amount of up to the jitter.
int64_t jitter_ns(uint64_t frame, uint32_t jitter_us) {
  // Frame 0 is never moved, so frame times begin exactly at the card's start. Later frames hash
  // their own number, so asking twice gives the same answer; a jitter of 5 us makes the span 10001
  // and the result -5000 to 5000 ns.
  if (!jitter_us || frame == 0) return 0;
  uint64_t z = frame + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const uint64_t span = uint64_t(jitter_us) * 2000 + 1;
  return int64_t(z % span) - int64_t(jitter_us) * 1000;
}

// The colours the BIOS loads with a graphics mode: the sixteen text colours,
// a grey ramp, then hues at three brightnesses and two saturations.
void default_palette(uint8_t dac[256][3]) {
  static const uint8_t text[16][3] = {
      {0, 0, 0},   {0, 0, 42},  {0, 42, 0},  {0, 42, 42},  {42, 0, 0},  {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) std::memcpy(dac[i], text[i], 3);
  for (int i = 0; i < 16; ++i) dac[16 + i][0] = dac[16 + i][1] = dac[16 + i][2] = uint8_t(i * 63 / 15);
  // Entry 100 lies 68 past the first hue: hue 20, shade 2, so top is 49 and low 12; sector 5 with
  // f at 0 then gives 49, 12, 49.
  for (int i = 32; i < 256; ++i) {
    const int hue = (i - 32) % 24, shade = (i - 32) / 24;   // 24 hues, 9 shades (last partial)
    const int top = 63 - (shade / 2) * 14, low = (shade % 2) ? top / 2 : top / 4;
    const int sector = hue / 4, f = hue % 4;
    const int rise = low + (top - low) * f / 4, fall = top - (top - low) * f / 4;
    int r, g, b;
    switch (sector) {
      case 0: r = top; g = rise; b = low; break;
      case 1: r = fall; g = top; b = low; break;
      case 2: r = low; g = top; b = rise; break;
      case 3: r = low; g = fall; b = top; break;
      case 4: r = rise; g = low; b = top; break;
      default: r = top; g = low; b = fall; break;
    }
    dac[i][0] = uint8_t(r);
    dac[i][1] = uint8_t(g);
    dac[i][2] = uint8_t(b);
  }
}

KORVA_HARDWARE_READ void scan_copy(uint8_t* to, const uint8_t* from, size_t n) { std::memcpy(to, from, n); }

}  // namespace

vga::vga(const video_config& config, bus& b, memory& m, const clock& c)
    : config_(config), memory_(m), clock_(c), vram_(size_t(config.memory_kb >= 2048 ? 2048 : 1024) * 1024, 0),
      window_(m.first_megabyte() + video_window), shadow_(window_size, 0), start_ns_(c.ns) {
  // The configuration is made to agree with the memory allocated, and the refresh must not be zero
  // because frame times divide by it.
  config_.memory_kb = uint32_t(vram_.size() / 1024);
  if (config_.refresh_mhz == 0) config_.refresh_mhz = 60000;
  attr_[0x10] = 0x0C;   // text with blinking
  crtc_[0x0A] = 0x0D;
  crtc_[0x0B] = 0x0E;
  default_palette(dac_);
  ports_ = b.attach(0x3C0, 0x10, *this);
  crtc_ports_ = b.attach(0x3D4, 2, *this);
  status_port_ = b.attach(0x3DA, 1, *this);
  // The frame buffer gets a pointer into vram_, so the vector must not be resized while the card
  // exists.
  if (config_.card == video_card::vesa2) memory_.place_frame_buffer(frame_buffer_physical, vram_.data(), vram_.size());
}

vga::~vga() {
  // This runs before the members are destroyed, so the mapping is withdrawn while its memory still
  // exists.
  if (config_.card == video_card::vesa2) memory_.place_frame_buffer(0, nullptr, 0);
}

// ---------------------------------------------------------------- memory

KORVA_HARDWARE_READ void vga::sync_window() {
  constexpr uint32_t chunk = 64;
  const uint32_t size = uint32_t(vram_.size());
  for (uint32_t i = 0; i < window_size; i += chunk) {
    if (std::memcmp(window_ + i, shadow_.data() + i, chunk) == 0) continue;
    if (read_offset_ == write_offset_ && write_offset_ + i + chunk <= size) {
      // One bank for both: what the window holds is what memory holds.
      std::memcpy(shadow_.data() + i, window_ + i, chunk);
      std::memcpy(vram_.data() + write_offset_ + i, window_ + i, chunk);
      continue;
    }
    // With two banks the window shows the read bank, so only bytes that differ from the shadow go
    // to the write bank. Copying whole chunks would spill the read bank's contents over it. Bytes
    // beyond the end of video memory are dropped.
    for (uint32_t j = i; j < i + chunk; ++j) {
      const uint8_t v = window_[j];
      if (v == shadow_[j]) continue;
      shadow_[j] = v;
      if (write_offset_ + j < size) vram_[write_offset_ + j] = v;
    }
  }
}

void vga::load_window() {
  const uint32_t size = uint32_t(vram_.size());
  // With 1 MB of memory and a read offset of F8000h, 8000h bytes are left to show; the rest of the
  // window is zeroed.
  const uint32_t have = read_offset_ < size ? std::min(window_size, size - read_offset_) : 0;
  std::memcpy(window_, vram_.data() + read_offset_, have);
  std::memset(window_ + have, 0, window_size - have);
  // The shadow must equal the fresh window, or the next fold would take loaded bytes for guest
  // writes.
  std::memcpy(shadow_.data(), window_, window_size);
}

void vga::set_window(uint32_t read, uint32_t write) {
  // Pending writes belong to the old write bank, so they are folded before the offsets change.
  sync_window();
  read_offset_ = read;
  write_offset_ = write;
  load_window();
}

void vga::set_mode(const video_mode& mode, bool keep) {
  // Folding first lets kept memory include the latest writes; folding after the clear would bring
  // old pixels back.
  sync_window();
  mode_ = mode;
  if (!keep) std::fill(vram_.begin(), vram_.end(), uint8_t(0));
  read_offset_ = write_offset_ = 0;
  bank_register_ = 0;
  load_window();
  if (!mode.text) default_palette(dac_);
  dac_changed_ = true;
}

// ---------------------------------------------------------------- time

uint64_t vga::frame_start(uint64_t frame) const {
  // Working from the frame number keeps rounding from adding up: at 60000 mHz frame 1 starts after
  // 16,666,666 ns. The product passes 64 bits after some 18 million frames, hence the 128-bit
  // step.
  const uint64_t base = uint64_t((unsigned __int128)frame * 1'000'000'000'000ull / config_.refresh_mhz);
  return uint64_t(int64_t(start_ns_ + base) + jitter_ns(frame, config_.jitter_us));
}

uint64_t vga::frame_at(uint64_t ns) const {
  if (ns <= start_ns_) return 0;
  // This estimate ignores jitter, so the loops below step to the frame whose start really precedes
  // `ns`. They rely on starts rising with the frame number, which needs a jitter below half a
  // period.
  uint64_t k = uint64_t((unsigned __int128)(ns - start_ns_) * config_.refresh_mhz / 1'000'000'000'000ull);
  while (k > 0 && frame_start(k) > ns) --k;
  while (frame_start(k + 1) <= ns) ++k;
  return k;
}

void vga::advance(uint64_t ns) {
  // A late call can pass several retraces; all are counted, but they leave a single frame due.
  while (frame_start(frames_ + 1) <= ns) {
    ++frames_;
    frame_due_ = true;
  }
}

uint64_t vga::next_event() const { return frame_start(frames_ + 1); }

bool vga::take_frame_due() { return std::exchange(frame_due_, false); }

uint8_t vga::status() const {
  const uint64_t now = clock_.ns;
  const uint64_t k = frame_at(now);
  const uint64_t start = frame_start(k), period = frame_start(k + 1) - start;
  const uint64_t into = now >= start ? now - start : 0;
  uint8_t v = 0;
  // The first twentieth of a frame is the retrace, about 833 us at 60 Hz. Bit 0 is set there even
  // when the configuration hides bit 3.
  if (into < period / 20) {
    v |= 0x01;
    if (config_.retrace) v |= 0x08;
  } else {
    // At 60 Hz a line lasts 31746 ns and bit 0 is set from 25396 ns into it. The minimum of 1
    // keeps the remainder below from dividing by zero.
    const uint64_t line = std::max<uint64_t>(period / 525, 1);
    if (into % line >= line * 4 / 5) v |= 0x01;
  }
  return v;
}

// ---------------------------------------------------------------- the host

void vga::palette(host::rgb out[256]) const {
  for (int i = 0; i < 256; ++i) {
    // Repeating the top two bits at the bottom stretches the range fully: 63 becomes 255, 42
    // becomes 170 and 0 stays 0.
    auto eight = [](uint8_t six) { return uint8_t(six << 2 | six >> 4); };
    out[i] = {eight(dac_[i][0]), eight(dac_[i][1]), eight(dac_[i][2])};
  }
}

bool vga::size_display(int width, int height) {
  const int scale = width <= 320 ? 200 : 100;
  if (!display_) {
    host::display_desc d;
    d.title = config_.title;
    d.width = width;
    d.height = height;
    d.format = host::pixel_format::indexed8;
    d.scale_percent = scale;
    display_ = host::display_open(d);
    if (!display_) return false;
  } else if (shown_width_ != width || shown_height_ != height) {
    host::display_resize(display_, width, height);
    host::display_set_scale(display_, scale);
  } else {
    return true;
  }
  shown_width_ = width;
  shown_height_ = height;
  // A newly opened or resized display gets the whole palette again with the next graphics frame.
  dac_changed_ = true;
  return true;
}

host::display_id vga::show_text(int width, int height, const host::rgb colours[16]) {
  if (!size_display(width, height)) return 0;
  host::display_set_palette(display_, 0, 16, colours);
  dac_changed_ = true;
  return display_;
}

const uint8_t* vga::scan_out() {
  const size_t bytes = size_t(mode_.pitch) * size_t(mode_.height);
  // Text modes have no pixels to scan, and a frame larger than video memory would be read past its
  // end.
  if (mode_.text || bytes > vram_.size()) return nullptr;
  sync_window();
  if (!concurrent_) return vram_.data();
  // The copy is reused, so the returned pointer holds only until the next call.
  scan_.resize(bytes);
  scan_copy(scan_.data(), vram_.data(), bytes);
  return scan_.data();
}

void vga::present() {
  const uint8_t* pixels = scan_out();
  if (!pixels || !size_display(mode_.width, mode_.height)) return;
  if (dac_changed_) {
    host::rgb colours[256];
    palette(colours);
    host::display_set_palette(display_, 0, 256, colours);
    dac_changed_ = false;
  }
  host::display_present(display_, pixels, mode_.pitch);
}

void vga::close_display() {
  if (display_) host::display_close(display_);
  display_ = 0;
}

// ---------------------------------------------------------------- text

uint16_t vga::cursor_location() const { return uint16_t(crtc_[0x0E] << 8 | crtc_[0x0F]); }

void vga::set_cursor_location(uint16_t cell) {
  crtc_[0x0E] = uint8_t(cell >> 8);
  crtc_[0x0F] = uint8_t(cell);
}

bool vga::cursor_visible() const { return !(crtc_[0x0A] & 0x20); }

bool vga::blink() const { return attr_[0x10] & 0x08; }

void vga::set_blink(bool on) { attr_[0x10] = uint8_t(on ? attr_[0x10] | 0x08 : attr_[0x10] & ~0x08); }

// ---------------------------------------------------------------- ports

uint8_t vga::in8(uint16_t port) {
  switch (port) {
    case 0x3C1: return attr_[attr_index_ & 0x1F];
    case 0x3C2: return 0x10;   // input status 0: the monitor is there
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_[seq_index_];
    case 0x3C6: return pixel_mask_;
    case 0x3C7: return dac_reading_ ? 0x03 : 0x00;
    case 0x3C8: return dac_write_;
    case 0x3C9: {
      const uint8_t v = dac_[dac_read_][dac_read_step_];
      // After blue the index moves to the next entry, and being 8 bits wide it wraps from 255 to
      // 0.
      if (++dac_read_step_ == 3) {
        dac_read_step_ = 0;
        ++dac_read_;
      }
      return v;
    }
    case 0x3CC: return misc_;
    case 0x3CD: return config_.card == video_card::chip ? bank_register_ : 0xFF;
    case 0x3CE: return gfx_index_;
    case 0x3CF: return gfx_[gfx_index_];
    case 0x3D4: return crtc_index_;
    case 0x3D5: return crtc_[crtc_index_];
    case 0x3DA:
      // Reading the status makes the next write to 3C0h an index again, whatever came before.
      attr_data_next_ = false;
      return status();
    default: return 0xFF;
  }
}

void vga::out8(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C0:
      // One port takes index and data in turn. The mask keeps the index inside the 32 attribute
      // registers.
      if (attr_data_next_) attr_[attr_index_ & 0x1F] = value;
      else attr_index_ = value;
      attr_data_next_ = !attr_data_next_;
      break;
    case 0x3C2: misc_ = value; break;
    case 0x3C4: seq_index_ = value; break;
    case 0x3C5: seq_[seq_index_] = value; break;
    case 0x3C6: pixel_mask_ = value; break;
    case 0x3C7:
      dac_read_ = value;
      dac_read_step_ = 0;
      dac_reading_ = true;
      break;
    case 0x3C8:
      dac_write_ = value;
      dac_write_step_ = 0;
      dac_reading_ = false;
      break;
    case 0x3C9:
      // Components are kept to 6 bits, which the widening in palette() depends on. The host sees
      // the change at the next present().
      dac_[dac_write_][dac_write_step_] = value & 0x3F;
      dac_changed_ = true;
      if (++dac_write_step_ == 3) {
        dac_write_step_ = 0;
        ++dac_write_;
      }
      break;
    case 0x3CD:
      if (config_.card != video_card::chip) break;
      // The low half is the bank written, the high half the bank read.
      bank_register_ = value;
      // A value of 21h reads from 20000h and writes to 10000h. Bank 15 ends at exactly 1 MB, so
      // this port reaches no further.
      set_window(uint32_t(value >> 4) * window_size, uint32_t(value & 0x0F) * window_size);
      break;
    case 0x3CE: gfx_index_ = value; break;
    case 0x3CF: gfx_[gfx_index_] = value; break;
    case 0x3D4: crtc_index_ = value; break;
    case 0x3D5: crtc_[crtc_index_] = value; break;
    default: break;
  }
}

}  // namespace pc

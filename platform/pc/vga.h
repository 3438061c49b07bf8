// The VGA and its SVGA extensions: the colour DAC (3C7h-3C9h, 6 bits a
// component, separate read and write indexes that step on), the input
// status at 3DAh with its retrace and display bits from the configured
// refresh, the sequencer, graphics, CRT controller, attribute and
// miscellaneous-output registers, and 1 or 2 MB of video memory seen
// through the 64 KB window at A0000h (banked by the VESA window function or
// the chip's register at 3CDh) or whole at a linear frame buffer. At each
// vertical retrace the visible frame goes to the host display, the DAC as
// its palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/pc/bus.h"
#include "platform/pc/clock.h"
#include "platform/pc/memory.h"

namespace pc {

enum class video_card : uint8_t {
  vesa2,   // VESA 2.0 with a linear frame buffer
  vesa1,   // VESA 1.2, banked only
  chip,    // no VESA; a chip whose banks are set at port 3CDh
  none,    // no SVGA at all: text and mode 13h
};

struct video_config {
  video_card card = video_card::vesa2;
  uint32_t granularity_kb = 64;   // VESA 1.2's window granularity: 64, 16 or 4
  uint32_t memory_kb = 2048;      // 1024 or 2048
  std::vector<uint16_t> vesa_modes = {0x101, 0x103, 0x105, 0x107};
  uint32_t refresh_mhz = 60000;   // millihertz
  uint32_t jitter_us = 0;         // each frame's start moves by up to this
  bool retrace = true;            // false: 3DAh never shows a vertical retrace
  std::string title = "Korvessa";
};

// The physical address of the linear frame buffer.
constexpr uint64_t frame_buffer_physical = 0xE0000000;

struct video_mode {
  uint16_t number = 3;   // BIOS or VESA mode number
  bool text = true;
  int width = 80, height = 25;
  int pitch = 160;       // bytes a row
};

class vga : public port_device {
 public:
  vga(const video_config& config, bus& b, memory& m, const clock& c);
  ~vga() override;

  const video_config& config() const { return config_; }

  // The mode the BIOS set; video memory is cleared unless `keep`.
  void set_mode(const video_mode& mode, bool keep);
  const video_mode& mode() const { return mode_; }

  // Shows video memory from byte `read` in the window for reading and
  // sends the window's writes to byte `write` (the same for VESA banks).
  void set_window(uint32_t read, uint32_t write);
  uint32_t window_read() const { return read_offset_; }
  uint32_t window_write() const { return write_offset_; }
  uint8_t* video_memory() { return vram_.data(); }
  uint32_t video_memory_size() const { return uint32_t(vram_.size()); }

  // Vertical retraces: the next start, and whether one has started since
  // the last take.
  void advance(uint64_t ns);
  uint64_t next_event() const;
  bool take_frame_due();
  // The visible frame to the host display (the machine's thread).
  void present();
  // The visible frame as the host is given it (the window's writes folded
  // in, copied out while the guest runs beside), null in text modes.
  const uint8_t* scan_out();
  // The display, opened or sized for a text screen of `width` x `height`
  // pixels drawn in the sixteen colours given (the next graphics frame
  // brings the DAC's back); 0 when it cannot open.
  host::display_id show_text(int width, int height, const host::rgb colours[16]);
  void close_display();
  // While the guest runs beside the machine's thread, the frame is copied
  // out of video memory before the host sees it.
  void set_concurrent(bool on) { concurrent_ = on; }
  host::display_id display() const { return display_; }

  // The DAC as 8-bit colours.
  void palette(host::rgb out[256]) const;
  // The CRT controller's text cursor: its cell offset, and whether it shows.
  uint16_t cursor_location() const;
  void set_cursor_location(uint16_t cell);
  bool cursor_visible() const;
  // The attribute controller's blink bit: attribute bit 7 blinks (else it
  // gives bright backgrounds).
  bool blink() const;
  void set_blink(bool on);

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  bool timed(uint16_t port) const override { return port == 0x3DA; }

  // The frame that started last before or at `ns`, and its start.
  uint64_t frame_start(uint64_t frame) const;
  uint64_t frame_at(uint64_t ns) const;

 private:
  uint8_t status() const;
  bool size_display(int width, int height);
  // Folds the window's changes into video memory.
  void sync_window();
  void load_window();

  video_config config_;
  memory& memory_;
  const clock& clock_;
  std::vector<uint8_t> vram_;
  uint8_t* window_;                 // the 64 KB at A0000h
  std::vector<uint8_t> shadow_;     // the window as it was loaded or last folded
  uint32_t read_offset_ = 0, write_offset_ = 0;
  video_mode mode_;
  // Registers.
  uint8_t dac_[256][3] = {};
  uint8_t dac_write_ = 0, dac_read_ = 0, dac_write_step_ = 0, dac_read_step_ = 0;
  bool dac_reading_ = false;
  bool dac_changed_ = true;
  uint8_t pixel_mask_ = 0xFF;
  uint8_t misc_ = 0x67;
  uint8_t seq_index_ = 0, seq_[256] = {};
  uint8_t gfx_index_ = 0, gfx_[256] = {};
  uint8_t crtc_index_ = 0, crtc_[256] = {};
  uint8_t attr_index_ = 0, attr_[32] = {};
  bool attr_data_next_ = false;
  uint8_t bank_register_ = 0;       // 3CDh
  // Time.
  uint64_t start_ns_;
  uint64_t frames_ = 0;             // retraces started so far
  bool frame_due_ = false;
  // The host side.
  host::display_id display_ = 0;
  int shown_width_ = 0, shown_height_ = 0;
  bool concurrent_ = false;
  std::vector<uint8_t> scan_;
  bus::claim ports_, crtc_ports_, status_port_;
};

}  // namespace pc

// The PC's physical address space: the first megabyte (conventional memory
// up to its configured top, the video window at A0000h, the text buffer at
// B8000h, the video and system BIOS areas) as one block, and the video
// memory a linear frame buffer shows at a high physical address. What lies
// in neither, and conventional memory above its top, is not there at all.
#pragma once

#include <cstdint>
#include <memory>

namespace pc {

constexpr uint32_t megabyte = 0x100000;
constexpr uint32_t video_window = 0xA0000;
constexpr uint32_t video_window_size = 0x10000;
constexpr uint32_t text_buffer = 0xB8000;
constexpr uint32_t text_buffer_size = 0x8000;
constexpr uint32_t video_bios = 0xC0000;
constexpr uint32_t video_bios_size = 0x8000;
constexpr uint32_t system_bios = 0xF0000;
constexpr uint32_t system_bios_size = 0x10000;

class memory {
 public:
  // `conventional_top`: the end of usable conventional memory, at most A0000h.
  explicit memory(uint32_t conventional_top);

  uint32_t conventional_top() const { return top_; }
  // The bytes at [address, address + size), or null when any of them is not
  // there. The first megabyte, then the frame buffer when one is placed.
  uint8_t* at(uint64_t address, uint64_t size);
  uint8_t* first_megabyte() { return low_.get(); }

  // Places `bytes` (the video memory, owned by the card) at `address`.
  void place_frame_buffer(uint64_t address, uint8_t* bytes, uint64_t size);
  uint64_t frame_buffer_address() const { return fb_address_; }
  uint64_t frame_buffer_size() const { return fb_size_; }

 private:
  bool low_mapped(uint64_t address, uint64_t size) const;
  std::unique_ptr<uint8_t[]> low_;
  uint32_t top_;
  uint64_t fb_address_ = 0, fb_size_ = 0;
  uint8_t* fb_ = nullptr;
};

}  // namespace pc

// Marks a function that reads guest memory the way display or DMA hardware
// does, while the guest may be writing it on its own thread: what it reads
// may tear, as on the real machine, and the thread checker is not asked.
#define KORVA_HARDWARE_READ __attribute__((no_sanitize("thread")))

/*
 * Turns guest physical addresses into host pointers. Addresses in the first megabyte are checked
 * by low_mapped against the areas that exist; others are looked up in the frame buffer, whose
 * memory stays the card's.
 */
#include "platform/pc/memory.h"

#include <algorithm>

namespace pc {

memory::memory(uint32_t conventional_top)
    : low_(new uint8_t[megabyte]()), top_(std::min(conventional_top & ~0xFu, video_window)) {}

bool memory::low_mapped(uint64_t address, uint64_t size) const {
  const uint64_t end = address + size;
  struct area {
    uint64_t from, to;
  };
  const area areas[] = {
      {0, top_},
      {video_window, video_window + video_window_size},
      {text_buffer, text_buffer + text_buffer_size},
      {video_bios, video_bios + video_bios_size},
      {system_bios, system_bios + system_bios_size},
  };
  // The areas are in address order; a range is mapped when consecutive ones
  // that touch cover it.
  uint64_t at = address;
  // For 20h bytes at BFFF0h, the text buffer carries `at` to C0000h and the video BIOS beyond the
  // end, so the range is mapped.
  for (const area& a : areas) {
    if (at < a.from) break;
    if (at < a.to) at = a.to;
    if (at >= end) return true;
  }
  return size == 0 && address <= megabyte;
}

uint8_t* memory::at(uint64_t address, uint64_t size) {
  // Subtracting from the limit, instead of adding to the address, keeps a huge size from wrapping
  // around.
  if (address < megabyte && size <= megabyte - address) return low_mapped(address, size) ? low_.get() + address : nullptr;
  if (fb_ && address >= fb_address_ && size <= fb_size_ && address - fb_address_ <= fb_size_ - size)
    return fb_ + (address - fb_address_);
  return nullptr;
}

void memory::place_frame_buffer(uint64_t address, uint8_t* bytes, uint64_t size) {
  fb_address_ = address;
  fb_ = bytes;
  fb_size_ = size;
}

}  // namespace pc

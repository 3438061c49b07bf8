/*
 * Converts names, scores and progress between their stored bytes and the structures in memory.
 * Scores are assembled byte by byte, so the result does not depend on the machine's byte order.
 * Limits are applied on reading, while writing copies values as they stand.
 */
#include "common/stored_records.h"

#include <algorithm>
#include <cstring>

namespace common {

void read_name(std::span<const uint8_t, stored_name_size> bytes, char (&name)[stored_name_size]) {
  std::memcpy(name, bytes.data(), stored_name_size - 1);
  name[stored_name_size - 1] = '\0';
}

void write_name(const char (&name)[stored_name_size], std::span<uint8_t, stored_name_size> bytes) {
  std::memcpy(bytes.data(), name, stored_name_size);
}

void read_fame_table(std::span<const uint8_t, fame_table_size> bytes, fame_table& table) {
  const uint8_t* p = bytes.data();
  for (auto& mode : table.entries)
    for (fame_entry& e : mode) {
      read_name(std::span<const uint8_t, stored_name_size>(p, stored_name_size), e.name);
      // The bytes are joined as unsigned, so a set top bit causes no signed overflow; 10 27 00 00
      // (hex) gives 10000 and four FF bytes give -1.
      e.score = int32_t(uint32_t(p[9]) | uint32_t(p[10]) << 8 | uint32_t(p[11]) << 16 | uint32_t(p[12]) << 24);
      p += fame_entry_size;
    }
}

void write_fame_table(const fame_table& table, std::span<uint8_t, fame_table_size> bytes) {
  uint8_t* p = bytes.data();
  for (const auto& mode : table.entries)
    for (const fame_entry& e : mode) {
      write_name(e.name, std::span<uint8_t, stored_name_size>(p, stored_name_size));
      for (int i = 0; i < 4; ++i) p[9 + i] = uint8_t(uint32_t(e.score) >> (8 * i));
      p += fame_entry_size;
    }
}

void read_progress(std::span<const uint8_t> bytes, level_progress& progress) {
  // An odd last byte is ignored, and modes beyond the given pairs keep their earlier values, so
  // six bytes touch at most three modes.
  const size_t pairs = std::min<size_t>(bytes.size() / 2, progress_modes);
  for (size_t m = 0; m < pairs; ++m) {
    progress.modes[m].zones_opened = std::min<uint8_t>(bytes[2 * m], progress_zones);
    progress.modes[m].levels_done = std::min<uint8_t>(bytes[2 * m + 1], progress_levels);
  }
}

void write_progress(const level_progress& progress, std::span<uint8_t> bytes) {
  const size_t pairs = std::min<size_t>(bytes.size() / 2, progress_modes);
  for (size_t m = 0; m < pairs; ++m) {
    bytes[2 * m] = progress.modes[m].zones_opened;
    bytes[2 * m + 1] = progress.modes[m].levels_done;
  }
}

}  // namespace common

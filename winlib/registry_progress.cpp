#include "winlib/registry_progress.h"

#include "common/stored_records.h"
#include "winlib/registry.h"

#include <array>

namespace winlib {

bool reg_query_progress(win32::HKEY key, common::level_progress& progress) {
  // The value is read over the stored form of what is held now, so that a
  // short value leaves the rest as it was.
  std::array<uint8_t, common::stored_progress_size> bytes{};
  common::write_progress(progress, bytes);
  if (reg_query(key, common::registry_progress, bytes.data(), bytes.size()) < 0) return false;
  common::read_progress(bytes, progress);
  return true;
}

uint8_t reg_set_progress(win32::HKEY key, const common::level_progress& progress) {
  std::array<uint8_t, common::stored_progress_size> bytes{};
  common::write_progress(progress, bytes);
  return reg_set_binary(key, common::registry_progress, bytes.data(), bytes.size());
}

}  // namespace winlib

// fuzz-deps: pwlister_viewer
// Reads the first 10 bytes as stored "protected data" and the rest as the
// unpacked "password.ini" (up to what the viewer reads) and builds the
// viewer's list: at most the five kinds of game of five zones of ten levels,
// every zone named by its own text, every password at most 8 characters.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/password_ini.h"
#include "common/stored_records.h"
#include "data/password_texts.h"
#include "pwlister/password_list.h"
#include "pwlister/resource.h"
#include "pwlister/viewer_texts.h"

namespace {

constexpr size_t most_lines = common::progress_modes * (2 + common::progress_zones * (3 + common::progress_levels + 4));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool texts = [] {
    const auto instance = reinterpret_cast<win32::HINSTANCE>(0x00400000);
    pwlister::register_viewer_resources(instance);
    pwlister::load_viewer_texts(instance);
    return true;
  }();
  (void)texts;
  const size_t progress_bytes = std::min<size_t>(size, common::stored_progress_size);
  common::level_progress progress{};
  common::read_progress(std::span(data, progress_bytes), progress);
  common::password_table table = common::builtin_password_table(common::password_edition::windows);
  common::fill_password_texts(
      table, std::span(data + progress_bytes, std::min<size_t>(size - progress_bytes, data::password_ini_capacity)));

  const std::vector<std::string> lines =
      pwlister::password_lines(table, progress, [](unsigned id) { return pwlister::viewer_text(id); });
  if (lines.empty() || lines.size() > most_lines) abort();
  for (const std::string& line : lines) {
    if (line.rfind("Zona \"", 0) == 0) {
      bool named = false;
      for (unsigned z = 0; z < common::progress_zones; ++z)
        named = named || line == "Zona \"" + pwlister::viewer_text(pwlister::ids_zone_name + z) + "\":";
      if (!named) abort();
    }
    // "     %2u    " and the password.
    if (line.size() > 11 && line.compare(0, 5, "     ") == 0 && line.compare(7, 4, "    ") == 0 &&
        line.size() - 11 > 8)
      abort();
  }
  return 0;
}

// fuzz-deps: common
// Reads arbitrary bytes as "password.ini" and the stored records: every text
// stays terminated within its record, the end record keeps none, and the
// progress stays within its zones and levels.
#include <cstdlib>
#include <cstring>

#include "common/password_ini.h"
#include "common/stored_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (auto edition : {common::password_edition::windows, common::password_edition::dos}) {
    common::password_table t = common::builtin_password_table(edition);
    common::fill_password_texts(t, std::span(data, size));
    const int n = common::password_table_size(t);
    for (int i = 0; i <= n; ++i)
      if (std::memchr(t.records[i].text, 0, sizeof t.records[i].text) == nullptr) abort();
    if (t.records[n].text[0] != 0) abort();
  }
  common::level_progress p{};
  common::read_progress(std::span(data, size), p);
  for (const common::mode_progress& m : p.modes)
    if (m.zones_opened > common::progress_zones || m.levels_done > common::progress_levels) abort();
  if (size >= size_t(common::fame_table_size)) {
    common::fame_table f{};
    common::read_fame_table(std::span<const uint8_t, common::fame_table_size>(data, common::fame_table_size), f);
    for (const auto& mode : f.entries)
      for (const common::fame_entry& e : mode)
        if (e.name[8] != 0) abort();
  }
  return 0;
}

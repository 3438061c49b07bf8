/*
 * Walks the records and the file's bytes side by side, `at` standing on the start of a line at the
 * top of each pass.
 */
#include "common/password_ini.h"

#include <algorithm>
#include <cstring>

namespace common {
namespace {

bool line_break(uint8_t c) { return c == '\r' || c == '\n'; }

}  // namespace

void fill_password_texts(password_table& table, std::span<const uint8_t> data) {
  // One byte stays for the NUL: 9 - 1 = 8 characters.
  constexpr size_t longest = sizeof table.records[0].text - 1;
  size_t at = 0;
  for (password_record& r : table.records) {
    if (r.zone == password_end_zone || at >= data.size()) return;
    const size_t start = at;
    while (at < data.size() && !line_break(data[at])) ++at;
    const size_t length = std::min(at - start, longest);
    std::memset(r.text, 0, sizeof r.text);
    std::memcpy(r.text, data.data() + start, length);
    while (at < data.size() && line_break(data[at])) ++at;
  }
}

}  // namespace common

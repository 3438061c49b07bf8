/*
 * Turns a comma-separated list into armed_fault entries, each a point name followed by optional
 * numbers marked '=' (code), '*' (times) and '@' (after), in whatever order. For example
 * "disk=5*2@1" gives point disk, code 5, times 2, after 1.
 */
#include "platform/host/detail/fault_list.h"

#include <charconv>

namespace host::detail {
namespace {

// The number after a mark ('=', '*' or '@') up to the next mark or the end.
bool number(std::string_view entry, char mark, int& out, std::string& error) {
  size_t at = entry.find(mark);
  // An absent mark is no error: `out` keeps the default it came with.
  if (at == std::string_view::npos) return true;
  std::string_view digits = entry.substr(at + 1);
  digits = digits.substr(0, digits.find_first_of("=*@"));
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    error = "KORVA_FAULTS: '" + std::string(entry) + "' wants a number after '" + mark + "'";
    return false;
  }
  return true;
}

}  // namespace

bool parse_faults(std::string_view list, std::vector<armed_fault>& out, std::string& error) {
  out.clear();
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    // The test for npos matters: npos + 1 wraps to 0, and the loop would take the same entry for
    // ever.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    // Stray commas are harmless: ",a,,b" gives a and b.
    if (entry.empty()) continue;
    armed_fault f;
    f.point = std::string(entry.substr(0, entry.find_first_of("=*@")));
    if (f.point.empty()) {
      error = "KORVA_FAULTS: '" + std::string(entry) + "' names no point";
      return false;
    }
    if (!number(entry, '=', f.code, error) || !number(entry, '*', f.times, error) ||
        !number(entry, '@', f.after, error))
      return false;
    out.push_back(std::move(f));
  }
  return true;
}

}  // namespace host::detail

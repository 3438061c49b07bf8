// The faults a test arms for a program it starts (KORVA_FAULTS): a list of
// "point[=code][*times][@after]" separated by commas, for example
// "heap.alloc" or "user.CreateWindowEx@1" (the second creation fails).
// The code defaults to 1 and times to 1; after counts the checks that pass
// first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::detail {

struct armed_fault {
  std::string point;
  int code = 1, times = 1, after = 0;
};

// False with the reason in `error` for a list that is not of that form.
bool parse_faults(std::string_view list, std::vector<armed_fault>& out, std::string& error);

}  // namespace host::detail

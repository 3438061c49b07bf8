// The lines the viewer lists: for each kind of game played, its heading and
// then, zone by zone up to the furthest one opened, the passwords of the
// levels won there (every level of the zones before the furthest one, the
// levels below its levels-done count in that one).
#pragma once

#include "common/level_progress.h"
#include "common/password_table.h"

#include <functional>
#include <string>
#include <vector>

namespace pwlister {

// The viewer's words by string-table id (resource.h).
using text_source = std::function<std::string(unsigned id)>;

// Whether any kind of game has been played: a zone opened in any of them.
bool has_progress(const common::level_progress& progress);

// The lines of the list, or the one line of ids_no_passwords without any
// progress. Progress beyond the zones and levels counts as their last.
std::vector<std::string> password_lines(const common::password_table& table, const common::level_progress& progress,
                                        const text_source& text);

}  // namespace pwlister

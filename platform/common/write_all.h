// Writes the whole of a text to a descriptor, going on after a signal or a
// short write; gives up when the descriptor fails.
#pragma once

#include <string_view>

namespace platform {

bool write_all(int fd, std::string_view text);

}  // namespace platform

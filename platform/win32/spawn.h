// Starting another program as its own process: by an absolute path, with
// its arguments passed as they stand (no shell, no PATH, no current-folder
// lookup), without waiting for it; it is reaped when it ends.
#pragma once

#include <string>
#include <vector>

namespace win32 {

// Starts `program` (an absolute path to an executable file) with `args`,
// in `folder` (the current folder when empty), in a session of its own with
// standard input from /dev/null and no other file of ours open. False, with
// the reason in `error` when given, when it cannot start.
bool start_process(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder = "", std::string* error = nullptr);

}  // namespace win32

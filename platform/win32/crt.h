// The C run time's calls that the Windows programs make beyond the standard
// library: starting another program with _spawnl.
#pragma once

#include <cstdint>

namespace win32 {

constexpr int _P_WAIT = 0;
constexpr int _P_NOWAIT = 1;

// Starts the program `cmdname` as a new process and does not wait for it
// (only _P_NOWAIT). A name without a folder, or with a relative one, is
// looked for in the folder of the running program (GetModuleFileName), never
// in the current folder or along PATH; "korva_w.exe" names the program file
// "korva_w" (one that is there under its Windows name is taken as it is).
// The arguments after arg0 (which names the program, by custom) up to a
// null are passed as they stand, without a shell; the child is reaped when
// it ends. Answers a positive identifier of the start, or -1 with errno
// ENOENT (no such program, or it cannot start) or EINVAL (another mode).
intptr_t _spawnl(int mode, const char* cmdname, const char* arg0, ...);

}  // namespace win32

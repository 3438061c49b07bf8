// The process stand-in: how a program ends, the clean-up objects that a
// normal end runs, and what the process knows about itself.
#pragma once

#include "platform/win32/types.h"

namespace win32 {

// Clean-up stages, run in this order by a normal end: the timers stop first,
// so that no callback touches sound or screen while they close.
enum class cleanup_stage { timers, sound, screen, text, network };

using cleanup_fn = void (*)();

// Registers a clean-up. A function registered twice runs once. Within a
// stage, clean-ups run in the order they were registered.
void add_cleanup(cleanup_stage stage, cleanup_fn fn);
void remove_cleanup(cleanup_fn fn);

// Runs every registered clean-up once, stage by stage, and forgets them; a
// clean-up may register or remove others while it runs.
void run_cleanups();

// The normal end: the clean-ups, then the run time's exit (static clean-up
// objects run too) with the code. Asked again while ending (from a clean-up),
// it runs the clean-ups left and ends with the first code.
[[noreturn]] void exit_program(int code);

// The abnormal end: exit code 255 at once, nothing cleaned up.
[[noreturn]] void abort_program();

// No debugger is ever attached as far as the programs can tell.
BOOL IsDebuggerPresent();

DWORD GetCurrentThreadId();

}  // namespace win32

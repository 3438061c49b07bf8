// The run time's heap of the Windows programs and its out-of-memory hook
// (_set_new_handler): the hook is asked whenever an allocation cannot be
// served, answers non-zero to have it tried again and 0 to let it fail.
#pragma once

#include <cstddef>

namespace win32 {

using _PNH = int (*)(size_t);

// Sets the hook, for heap_new and for every C++ allocation of the program
// (those fail with std::bad_alloc when it answers 0); answers the one before.
_PNH _set_new_handler(_PNH hook);

// `size` bytes as the programs' operator new hands them out: null once the
// hook answers 0 (or at once without a hook). Tests make an allocation fail
// as if memory had run out with the fault point "heap.alloc".
void* heap_new(size_t size);
void heap_delete(void* block);

}  // namespace win32

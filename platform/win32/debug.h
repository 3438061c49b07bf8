// OutputDebugString: texts for a debugger. Headless they are recorded for
// the tests; they go to standard error only while the setting
// KORVA_DEBUG_OUTPUT is on (not empty and not "0").
#pragma once

#include <string>
#include <vector>

namespace win32 {

void OutputDebugString(const char* text);

// The texts recorded on the headless host since the last clear, in order.
std::vector<std::string> debug_texts();
void clear_debug_texts();

}  // namespace win32

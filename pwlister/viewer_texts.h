// The viewer's words from its string table: each loaded once and kept.
#pragma once

#include "platform/win32/types.h"

#include <string>

namespace pwlister {

// Forgets the texts kept, then loads those of the headings and the zones
// (ids 0-9) from the module's string table.
void load_viewer_texts(win32::HINSTANCE instance);

// A text of the module given last to load_viewer_texts: loaded on first use
// (at most 1023 characters) and kept; an id the table lacks is an empty text.
const std::string& viewer_text(unsigned id);

}  // namespace pwlister

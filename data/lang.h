// Language files through the archive layer (the Windows programs): the file
// is a member of an open archive or a plain file, packed as an "LZAR" file
// or not, and its texts fill a common::text_table.
#pragma once

#include <cstddef>

#include "common/text_table.h"

namespace data {

// Fills the table from the language file `name`. False when the file cannot
// be opened or read; the caller then ends the program with
// common::lang_missing_message.
bool load_lang(common::text_table& table, const char* name, size_t entries = common::lang_texts_windows);

}  // namespace data

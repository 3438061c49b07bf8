/*
 * Splits a decoded language text in place, leaving a table of pointers into a buffer that the
 * table owns.
 */
#include "common/text_table.h"

#include <cstring>

namespace common {

void text_table::clear() {
  buffer.reset();
  for (const char*& t : text) t = "";
}

void lang_split(text_table& table, std::unique_ptr<char[]> buffer, size_t length, size_t entries) {
  table.clear();
  if (entries > lang_texts_windows) entries = lang_texts_windows;
  char* data = buffer.get();
  data[length] = '\0';
  size_t at = 0;
  for (size_t entry = 0; entry < entries && at < length; ++entry) {
    table.text[entry] = data + at;
    char* mark = static_cast<char*>(std::memchr(data + at, '|', length - at));
    if (!mark) break;
    *mark = '\0';
    // "Yes|\r\nNo|\r\n" has 11 bytes: the texts start at 0 and 6, and the next position, 11, ends
    // the loop.
    at = static_cast<size_t>(mark - data) + 3;   // past '|', CR and LF
  }
  // Moving the owner leaves the characters where they are, so the pointers stay valid.
  table.buffer = std::move(buffer);
}

void free_lang(text_table& table) { table.clear(); }

std::string lang_missing_message(const char* name) {
  return std::string("Fatal error: can't find file '") + (name ? name : "") + "'";
}

}  // namespace common

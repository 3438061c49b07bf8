// Scanning of the world's text files (cells definitions, order lists) within
// one line: C integers as "%i" reads them and blank-separated words.
#pragma once

#include <cstdint>
#include <string_view>

namespace world {

// Reads a C integer (optional blanks, sign, decimal, "0x" hexadecimal or
// leading-0 octal) from the start of `s`. On success stores the value
// (clamped to the 32-bit range), removes what was read from `s` and answers
// true; otherwise leaves `s` alone.
bool scan_c_int(std::string_view& s, int32_t& value);

// Skips blanks (spaces and tabs) at the start of `s`.
void skip_blanks(std::string_view& s);

// Reads a word of at most `max` characters after optional blanks, as "%Ns"
// does: it ends at white space or after `max` characters. Empty when none.
std::string_view scan_word(std::string_view& s, size_t max);

// Whether `name` may be opened as a data file: a plain name (archive member
// or file of the data folder), with no folder, drive or parent part.
bool is_plain_data_name(std::string_view name);

}  // namespace world

// Code page 437, the PC's own character set, as Unicode: the text screen's
// cells and the console's bytes are shown through it.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

char32_t cp437_to_unicode(uint8_t ch);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t ch);

}  // namespace pc

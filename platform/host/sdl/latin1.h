// The programs' texts are 8-bit (Windows code page); as Latin-1 they map
// straight to code points, which SDL wants in UTF-8.
#pragma once

#include <string>

namespace host::sdl::detail {

inline std::string latin1_to_utf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace host::sdl::detail

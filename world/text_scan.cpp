/*
 * Cuts numbers and words off the front of a string view, so that successive calls walk along a
 * line. Each scanner counts ahead with an index and shortens the view only at the end, which is
 * how a failed number leaves it untouched.
 */
#include "world/text_scan.h"

#include <cstdint>

namespace world {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) { return is_blank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Not a digit in any base used here, so the digit loop stops on it.
  return 99;
}

}  // namespace

void skip_blanks(std::string_view& s) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  s.remove_prefix(i);
}

bool scan_c_int(std::string_view& s, int32_t& value) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  size_t digits_from = i;
  if (i < s.size() && s[i] == '0') {
    base = 8;
    // The prefix counts only with a hexadecimal digit behind it: "0xg" reads as 0 and leaves "xg".
    if (i + 2 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && digit_value(s[i + 2]) < 16) {
      base = 16;
      i += 2;
      digits_from = i;
    }
  }
  int64_t v = 0;
  while (i < s.size() && digit_value(s[i]) < base) {
    v = v * base + digit_value(s[i]);
    // Capping at 2^32 keeps long digit runs from overflowing 64 bits, yet stays outside the 32-bit
    // range for either sign, so the clamp below still works.
    if (v > INT64_C(0x100000000)) v = INT64_C(0x100000000);
    ++i;
  }
  // A lone "0" passes, since digits_from still points at it.
  if (i == digits_from) return false;
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  value = static_cast<int32_t>(v);
  s.remove_prefix(i);
  return true;
}

// The rest of a longer word stays for the next call: with max 3, "abcdef" gives "abc" and leaves
// "def".
std::string_view scan_word(std::string_view& s, size_t max) {
  size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  size_t from = i;
  while (i < s.size() && i - from < max && !is_space(s[i])) ++i;
  std::string_view word = s.substr(from, i - from);
  s.remove_prefix(i);
  return word;
}

bool is_plain_data_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace world

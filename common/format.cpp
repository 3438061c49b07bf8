#include "common/format.h"

#include <cstdio>
#include <cstring>

namespace common {
namespace {

// One conversion as parsed from the text, before it is matched to an argument.
struct conversion {
  char flags[6] = {};
  int width = -1;
  int precision = -1;
  char letter = 0;
  size_t length = 0;   // characters of the text it spans, '%' included
};

bool parse_digits(std::string_view t, size_t& i, int& out) {
  int n = 0, v = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    if (++n > 3) return false;   // wider fields are not something a text needs
    v = v * 10 + (t[i++] - '0');
  }
  if (n > 0) out = v;
  return true;
}

// Parses the conversion starting at t[start] == '%'. False for any form the
// formatter does not accept.
bool parse(std::string_view t, size_t start, conversion& c) {
  size_t i = start + 1;
  int nflags = 0;
  while (i < t.size() && std::strchr("-+ 0#", t[i]) && t[i] != '\0') {
    if (nflags == 5) return false;
    c.flags[nflags++] = t[i++];
  }
  if (!parse_digits(t, i, c.width)) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    c.precision = 0;
    if (!parse_digits(t, i, c.precision)) return false;
  }
  for (int n = 0; n < 2 && i < t.size() && (t[i] == 'h' || t[i] == 'l'); ++n) ++i;
  if (i >= t.size() || !std::strchr("diuxXocs", t[i]) || t[i] == '\0') return false;
  c.letter = t[i];
  c.length = i + 1 - start;
  return true;
}

bool suits(const conversion& c, const format_arg& a) {
  if (c.letter == 's') return a.type == format_arg::kind::text;
  return a.type == format_arg::kind::integer;
}

// Builds the printf form from the checked fields of the conversion only, never from the text.
std::string printf_form(const conversion& c, const char* length) {
  std::string form = "%";
  form += c.flags;
  if (c.width >= 0) form += std::to_string(c.width);
  if (c.precision >= 0 && c.letter != 'c') form += "." + std::to_string(c.precision);
  form += length;
  form += c.letter;
  return form;
}

template <typename T>
void append_printf(std::string& out, const std::string& form, T value) {
  int n = std::snprintf(nullptr, 0, form.c_str(), value);
  if (n <= 0) return;
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, form.c_str(), value);
  out.resize(at + static_cast<size_t>(n));
}

void append(std::string& out, const conversion& c, const format_arg& a) {
  switch (c.letter) {
    case 's':
      append_printf(out, printf_form(c, ""), a.text ? a.text : "(null)");
      return;
    case 'c':
      // A zero character would end the text early; it shows as nothing.
      if (static_cast<unsigned char>(a.value) != 0)
        append_printf(out, printf_form(c, ""), static_cast<int>(static_cast<unsigned char>(a.value)));
      return;
    case 'd':
    case 'i':
      append_printf(out, printf_form(c, "ll"), static_cast<long long>(a.value));
      return;
    default: {
      // u, x, X, o show a negative value as the caller's type would.
      uint64_t v = a.value;
      if (a.bits < 64) v &= (uint64_t{1} << a.bits) - 1;
      append_printf(out, printf_form(c, "ll"), static_cast<unsigned long long>(v));
      return;
    }
  }
}

}  // namespace

format_result format_checked(std::string_view text, std::span<const format_arg> args) {
  format_result r;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      r.text += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      r.text += '%';
      ++i;
      continue;
    }
    conversion c;
    if (parse(text, i, c) && next < args.size() && suits(c, args[next])) {
      append(r.text, c, args[next++]);
      i += c.length - 1;
      continue;
    }
    // Shown as it stands; the characters after '%' follow as plain text.
    r.text += '%';
    ++r.literal;
  }
  return r;
}

format_result format_checked(std::string_view text, std::initializer_list<format_arg> args) {
  return format_checked(text, std::span<const format_arg>(args.begin(), args.size()));
}

int format_to(char* out, size_t size, std::string_view text,
              std::initializer_list<format_arg> args) {
  format_result r = format_checked(text, args);
  if (size == 0) return r.literal;
  size_t n = r.text.size() < size - 1 ? r.text.size() : size - 1;
  std::memcpy(out, r.text.data(), n);
  out[n] = '\0';
  return r.literal;
}

}  // namespace common

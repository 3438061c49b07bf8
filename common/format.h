// The checked formatter: fills a text (a language text, a message) with
// arguments, accepting only the conversions that suit the arguments the caller
// gives. A text is never used as a printf format: a conversion that does not
// suit its argument, one past the last argument and any unknown form are
// copied literally, so a damaged or hostile text cannot read memory it was
// not given.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace common {

// One argument, with the kind of conversion it may fill: an integer fills
// d, i, u, x, X, o and c; a text fills s. An empty argument fills nothing.
struct format_arg {
  enum class kind : uint8_t { none, integer, text };

  kind type = kind::none;
  bool is_signed = false;
  uint8_t bits = 0;          // width of the caller's type, for u/x/o of negatives
  uint64_t value = 0;
  const char* text = nullptr;

  constexpr format_arg() = default;
  template <std::integral T>
  constexpr format_arg(T v)
      : type(kind::integer), is_signed(std::is_signed_v<T>), bits(sizeof(T) * 8),
        value(static_cast<uint64_t>(v)) {}
  constexpr format_arg(const char* s) : type(kind::text), text(s) {}
  format_arg(const std::string& s) : type(kind::text), text(s.c_str()) {}
};

// Formats `text` with `args` taken in order, one a conversion. Accepted
// conversions: '%' [flags "-+ 0#"] [width up to 3 digits] ['.' precision up to
// 3 digits] [length h, hh, l, ll, ignored] and the letter. "%%" gives '%'.
struct format_result {
  std::string text;
  int literal = 0;   // conversions copied literally; 0 when the text held
                     // only what it was meant to
};
format_result format_checked(std::string_view text, std::span<const format_arg> args);
format_result format_checked(std::string_view text, std::initializer_list<format_arg> args);

// The same into a buffer of `size` bytes: at most size - 1 characters and a
// terminating zero (nothing when size is 0); longer text is cut. Returns the
// number of conversions copied literally.
int format_to(char* out, size_t size, std::string_view text,
              std::initializer_list<format_arg> args);

}  // namespace common

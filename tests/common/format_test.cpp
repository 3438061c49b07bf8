/*
 * Checks a printf-like formatter that compares each conversion with the type of its argument. A
 * conversion with no fitting argument, or of a form it does not take, stays in the text as written
 * and is counted. format_checked returns the text with that count; format_to writes into a fixed
 * buffer and returns the count alone.
 */
#include "common/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::format_arg;
using common::format_checked;

struct format_case {
  const char* name;
  const char* text;
  std::vector<format_arg> args;
  const char* expect;
  // How many conversions were left standing; %% and surplus arguments do not count.
  int literal;
};

class FormatTable : public testing::TestWithParam<format_case> {};

TEST_P(FormatTable, GivesTextAndLiteralCount) {
  const format_case& c = GetParam();
  common::format_result r = format_checked(c.text, c.args);
  EXPECT_EQ(r.text, c.expect);
  EXPECT_EQ(r.literal, c.literal);
}

// A conversion left standing does not use up an argument: in int_for_text, %d meets the text "x"
// and stays, and %s then takes "x". The size of an integer argument matters too: with %x, -1 gives
// ffffffff as an int but ffff as an int16_t.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTable,
    testing::Values(
        format_case{"plain", "no conversions", {}, "no conversions", 0},
        format_case{"percent", "100%% sure", {}, "100% sure", 0},
        format_case{"int", "need %i bytes", {5500}, "need 5500 bytes", 0},
        format_case{"padded", "pal%2.2u.pcx", {7u}, "pal07.pcx", 0},
        format_case{"four", "%4.4u.pcx", {12}, "0012.pcx", 0},
        format_case{"two_texts", "DirectDraw: %s\n%s", {"setpal", "Surface Lost"},
                    "DirectDraw: setpal\nSurface Lost", 0},
        format_case{"width_text", "[%7s%i]", {"app", 2}, "[    app2]", 0},
        format_case{"negative_unsigned", "%u %x", {-1, -1}, "4294967295 ffffffff", 0},
        format_case{"short_negative", "%x", {int16_t{-1}}, "ffff", 0},
        format_case{"signed", "%+d %ld", {-3, 4}, "-3 4", 0},
        format_case{"char", "[%c]", {'A'}, "[A]", 0},
        format_case{"char_zero", "[%c]", {0}, "[]", 0},
        format_case{"null_text", "%s", {static_cast<const char*>(nullptr)}, "(null)", 0},
        // What a text is not meant to hold is shown as it stands.
        format_case{"text_for_int", "%s", {3}, "%s", 1},
        format_case{"int_for_text", "%d then %s", {"x"}, "%d then x", 1},
        format_case{"missing_arg", "%i and %i", {1}, "1 and %i", 1},
        format_case{"no_args", "%s%n%p", {}, "%s%n%p", 3},
        format_case{"pointer_and_n", "%p %n", {1, 2}, "%p %n", 2},
        format_case{"star_width", "%*d", {5, 6}, "%*d", 1},
        format_case{"huge_width", "%9999d", {1}, "%9999d", 1},
        format_case{"trailing", "50%", {}, "50%", 1},
        format_case{"positional", "%1$s", {"a"}, "%1$s", 1},
        format_case{"long_double", "%Lf", {1}, "%Lf", 1},
        format_case{"extra_args", "%i", {1, 2, "x"}, "1", 0}),
    [](const testing::TestParamInfo<format_case>& info) { return std::string(info.param.name); });

TEST(FormatTo, CutsAndTerminates) {
  char buf[8];
  // The full text would be abc12345xyz; 8 bytes hold seven characters and the terminator. The 0
  // returned is the count of conversions left standing, not a length.
  EXPECT_EQ(common::format_to(buf, sizeof buf, "abc%sxyz", {"12345"}), 0);
  EXPECT_STREQ(buf, "abc1234");
  char one[1] = {'z'};
  common::format_to(one, 1, "abc", {});
  EXPECT_EQ(one[0], '\0');
  common::format_to(nullptr, 0, "abc", {});   // nothing written
}

TEST(FormatChecked, EmbeddedZeroAndWideTextsStayInBounds) {
  // The length is passed because a string built from the literal alone would end at the zero byte.
  std::string text("a%\0s", 4);
  common::format_result r = format_checked(text, {"x"});
  EXPECT_EQ(r.literal, 1);
  EXPECT_EQ(r.text, text);
  std::string wide(600, 'w');
  // Three of the 600 characters, the bar, and x padded to 999. A width of 999 is still honoured,
  // where the table above leaves 9999 standing.
  EXPECT_EQ(format_checked("%.3s|%999s", {wide, "x"}).text.size(), 3u + 1 + 999);
}

}  // namespace

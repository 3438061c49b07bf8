// Which back end init() starts, from KORVA_HOST and the presence of a display.
#include "platform/host/headless.h"
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace {

class backend_choice : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < std::size(names); ++i) {
      const char* v = std::getenv(names[i]);
      saved[i] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    host::shutdown();
  }
  // Puts the display variables back and leaves the headless host running
  // (KORVA_HOST=headless), as the other tests of this program expect.
  void TearDown() override {
    host::shutdown();
    for (size_t i = 0; i < std::size(names); ++i)
      if (saved[i]) setenv(names[i], saved[i]->c_str(), 1); else unsetenv(names[i]);
    setenv("KORVA_HOST", "headless", 1);
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }

  static constexpr const char* names[] = {"KORVA_HOST", "DISPLAY", "WAYLAND_DISPLAY"};
  std::optional<std::string> saved[3];
};

TEST_F(backend_choice, headless_without_a_display_or_when_asked) {
  const char* const asks[] = {"", "headless", nullptr};   // nullptr: unset
  for (const char* asked : asks) {
    host::shutdown();
    if (asked) setenv("KORVA_HOST", asked, 1); else unsetenv("KORVA_HOST");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(host::init()) << host::last_error();
    EXPECT_EQ(host::current_backend(), host::backend::headless) << (asked ? asked : "unset");
    EXPECT_TRUE(host::init());   // a second call answers the same
  }
}

TEST_F(backend_choice, an_unknown_name_refuses_to_start) {
  setenv("KORVA_HOST", "x11", 1);
  EXPECT_FALSE(host::init());
  EXPECT_NE(host::last_error().find("KORVA_HOST"), std::string::npos);
  EXPECT_FALSE(host::init());   // refused once, refused again until shut down
  EXPECT_EQ(host::current_backend(), host::backend::headless);   // stray calls stay harmless
}

}  // namespace

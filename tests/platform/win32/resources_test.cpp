// String tables registered by a program and read back with LoadString.
#include "platform/win32/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace win32;

// Registers string tables under made-up module handles and reads them back through LoadString,
// checking the returned length and the buffer's text together. Tables are kept per module, so the
// tests use different handle values and one test's table cannot answer another's lookup. The
// handles are plain numbers cast to a pointer type and nothing here dereferences them.
HINSTANCE module(uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

TEST(StringTable, LoadStringCopiesATextCutToTheBufferOrAnswersNothing) {
  const string_resource table[] = {{0, "Mod: jeden hrac:"}, {7, "Podzemi"}, {12, "line one\nline two"}};
  register_string_table(module(0x1000), table);
  const string_resource other[] = {{7, "another module's"}};
  register_string_table(module(0x2000), other);

  struct load_case {
    const char* what;
    HINSTANCE instance;
    UINT id;
    // The size told to LoadString counts the NUL, while the returned length does not: "Podzemi"
    // with a size of 5 gives 4 and "Podz".
    int size;
    int length;
    std::string text;
  } cases[] = {
      {"a text", module(0x1000), 0, 64, 16, "Mod: jeden hrac:"},
      {"the same id in another module", module(0x2000), 7, 64, 16, "another module's"},
      {"a line break within", module(0x1000), 12, 64, 17, "line one\nline two"},
      {"exactly fits", module(0x1000), 7, 8, 7, "Podzemi"},
      {"cut to the buffer", module(0x1000), 7, 5, 4, "Podz"},
      {"room for the NUL only", module(0x1000), 7, 1, 0, ""},
      {"an id the table lacks", module(0x1000), 16, 64, 0, ""},
      {"a module without a table", module(0x3000), 0, 64, 0, ""},
  };
  for (const load_case& c : cases) {
    char buffer[64];
    // The filler makes a missing NUL show up as extra text in the comparison below.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(c.instance, c.id, buffer, c.size), c.length) << c.what;
    EXPECT_EQ(std::string(buffer), c.text) << c.what;
  }
  char untouched = 'x';
  EXPECT_EQ(LoadString(module(0x1000), 0, &untouched, 0), 0);
  EXPECT_EQ(untouched, 'x') << "a buffer of no size gets nothing";
}

TEST(StringTable, RegisteringAgainReplacesTheModulesTable) {
  const string_resource first[] = {{1, "first"}, {2, "kept?"}};
  const string_resource second[] = {{1, "second"}};
  register_string_table(module(0x4000), first);
  register_string_table(module(0x4000), second);
  char buffer[16];
  EXPECT_EQ(LoadString(module(0x4000), 1, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "second");
  // Id 2 stood only in the first table, so 0 proves the tables are not merged.
  EXPECT_EQ(LoadString(module(0x4000), 2, buffer, sizeof buffer), 0);
}

}  // namespace

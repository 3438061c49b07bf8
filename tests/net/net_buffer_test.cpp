// The message buffer: what each put leaves in the block, what each get reads
// back, and how a read past what arrived is refused instead of performed.
#include "net/net_buffer.h"
#include "tests/net/arrival.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Valid straight after puts, when the cursor stands one past the last byte stored.
bytes written(const net::net_buffer& b) { return bytes(b.base, b.cursor); }

using net_test::arrive;

struct put_case {
  const char* name;
  std::function<void(net::net_buffer&)> put;
  bytes expected;
};

TEST(NetBuffer, PutsStoreLittleEndianFieldsFromTheCursor) {
  // The last row shows that fields are packed with no padding: the byte takes offset 0, the word
  // offsets 1 and 2, and the dword offsets 3 to 6, seven bytes in all.
  const put_case cases[] = {
      {"byte", [](net::net_buffer& b) { b.put_byte(0xAB); }, {0xAB}},
      {"word", [](net::net_buffer& b) { b.put_word(0x1234); }, {0x34, 0x12}},
      {"dword", [](net::net_buffer& b) { b.put_dword(0x89ABCDEF); }, {0xEF, 0xCD, 0xAB, 0x89}},
      {"string with its NUL", [](net::net_buffer& b) { b.put_string("Ab"); }, {'A', 'b', 0}},
      {"empty string", [](net::net_buffer& b) { b.put_string(""); }, {0}},
      {"in order",
       [](net::net_buffer& b) {
         b.put_byte(1);
         b.put_word(2);
         b.put_dword(3);
       },
       {1, 2, 0, 3, 0, 0, 0}},
  };
  for (const put_case& c : cases) {
    SCOPED_TRACE(c.name);
    net::net_buffer b;
    ASSERT_TRUE(b.alloc());
    c.put(b);
    EXPECT_EQ(written(b), c.expected);
    EXPECT_FALSE(b.broken);
  }
}

struct get_case {
  const char* name;
  bytes in;
  std::function<std::string(net::net_buffer&)> get;
  std::string expected;
  bool broken;
};

TEST(NetBuffer, GetsReadOnlyWhatArrived) {
  // Numbers are compared as decimal text. Bytes 0x34, 0x12 give 0x34 + 0x12 * 256 = 4660, and 1,
  // 0, 0, 0x80 give 2147483649, which also shows that the dword is read as unsigned.
  const get_case cases[] = {
      {"byte", {0x7F}, [](net::net_buffer& b) { return std::to_string(b.get_byte()); }, "127", false},
      {"word", {0x34, 0x12}, [](net::net_buffer& b) { return std::to_string(b.get_word()); }, "4660", false},
      {"dword", {1, 0, 0, 0x80},
       [](net::net_buffer& b) { return std::to_string(b.get_dword()); }, "2147483649", false},
      {"peek leaves the cursor", {9, 8},
       [](net::net_buffer& b) {
         // Peeked in a statement of its own, because C++ does not fix the order in which the
         // operands of + are evaluated. A get that ran first would leave the peek looking at 8.
         const int peeked = b.peek_byte();
         return std::to_string(peeked) + std::to_string(b.get_byte());
       },
       "99", false},
      {"dword past the end answers 0", {1, 2, 3},
       [](net::net_buffer& b) { return std::to_string(b.get_dword()); }, "0", true},
      {"byte after the end answers 0", {5},
       [](net::net_buffer& b) {
         // Kept apart for the same reason: 5 must be read first, then the refused read adds 0,
         // which gives "50".
         const int first = b.get_byte();
         return std::to_string(first) + std::to_string(b.get_byte());
       },
       "50", true},
      {"peek at the end", {}, [](net::net_buffer& b) { return std::to_string(b.peek_byte()); }, "0", false},
      {"string", {'H', 'i', 0, 'x'},
       [](net::net_buffer& b) {
         // The string's NUL must be consumed too, so that the get_byte after it returns 'x' and
         // the result is "Hix".
         char s[9];
         b.get_string(s, sizeof s);
         const std::string name = s;
         return name + char(b.get_byte());
       },
       "Hix", false},
      {"name of 9 bytes without NUL", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 0},
       [](net::net_buffer& b) {
         // Filled beforehand so that a refusal can be seen to empty the array. Nine letters would
         // leave no room for the NUL in nine bytes, so the read is refused even though a NUL
         // arrived as the tenth byte.
         char s[9] = "junk";
         return std::string(b.get_string(s, sizeof s) ? "read " : "refused ") + s;
       },
       "refused ", true},
      {"name of 8 letters and its NUL", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0},
       [](net::net_buffer& b) {
         // The longest name that fits: eight letters and the NUL fill the nine bytes exactly.
         char s[9];
         return std::string(b.get_string(s, sizeof s) ? "read " : "refused ") + s;
       },
       "read ABCDEFGH", false},
      {"string cut by the end of what arrived", {'A', 'B'},
       [](net::net_buffer& b) {
         char s[9];
         return std::string(b.get_string(s, sizeof s) ? "read" : "refused");
       },
       "refused", true},
  };
  for (const get_case& c : cases) {
    SCOPED_TRACE(c.name);
    net::net_buffer b;
    ASSERT_TRUE(b.alloc());
    arrive(b, c.in);
    EXPECT_EQ(c.get(b), c.expected);
    EXPECT_EQ(b.broken, c.broken);
  }
}

TEST(NetBuffer, PutsBeyondTheBlockAreDroppedAndMarked) {
  net::net_buffer b;
  b.alloc();
  // Leaves two bytes free, so the four-byte put cannot fit. It must be dropped whole: the length
  // stays at the size less 2, with no half of the dword stored.
  for (size_t i = 0; i < net::net_buffer_size - 2; ++i) b.put_byte(1);
  b.put_dword(0xFFFFFFFF);
  EXPECT_TRUE(b.broken);
  EXPECT_EQ(b.length(), net::net_buffer_size - 2);
  // Clears the mark and the length together, and the same block stays allocated.
  b.reset();
  EXPECT_FALSE(b.broken);
  EXPECT_EQ(b.length(), 0u);
}

TEST(NetBuffer, TheBlockLivesFromTheFirstAllocToTheLastFree) {
  net::net_buffer b;
  EXPECT_EQ(b.get_byte(), 0);   // nothing allocated: nothing to read
  EXPECT_TRUE(b.broken);
  b.put_byte(1);                // nor to write
  // An allocation must still succeed after the refused get and put above.
  ASSERT_TRUE(b.alloc());
  EXPECT_EQ(b.users, 1);
  EXPECT_EQ(b.end - b.base, ptrdiff_t(net::net_buffer_size));
  b.free();
  EXPECT_EQ(b.users, 0);
  EXPECT_EQ(b.base, nullptr);
  b.free();   // a second free does nothing
  EXPECT_EQ(b.users, 0);
}

}  // namespace

/*
 * Feeds order texts to the reader and checks which commands come back. `set_orders` installs one
 * text shared by all cursors, and `order_find` ties a cursor to the block for the next instance of
 * an object code. From there `order_next` reads a word, `order_int` its arguments, and
 * `order_line` or `order_skip` must end the command before the next word is read. A block starts
 * again after its last command, so a cursor does not run out by itself.
 */
#include "world/orders.h"

#include "fixtures/order_writer.h"
#include "tests/kit/fatal_trap.h"
#include "tests/kit/memory_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixtures::order_writer;
using namespace world;

// Words are separated by zero bytes and the list ends with "*". `order_next` returns a word's
// place in the list, so the enum below must keep the same order.
const char vocabulary[] = "go\0wait\0cond\0stop\0*";
enum { go, wait, cond, stop };

// Runs `steps` commands: records "word args" (the numbers among the first
// arguments), then order_line, or order_skip for a "cond" whose argument is 0.
std::vector<std::string> run(order_cursor& c, int steps) {
  std::vector<std::string> seen;
  for (int i = 0; i < steps; ++i) {
    int w = order_next(c);
    // 0, 3, 8 and 13 are the places where the four words start in `vocabulary`, and must change
    // with it.
    std::string entry = w < 0 ? "-" : std::string(&vocabulary[0] + (w == 0 ? 0 : w == 1 ? 3 : w == 2 ? 8 : 13));
    bool fails = false;
    // Tries the argument on a copy of the cursor, so that a missing or malformed number neither
    // moves the real one nor ends the test.
    auto number_next = [&] {
      order_cursor probe = c;
      return order_has_arg(probe) && kit::fatal_text([&] { order_int(probe); }).empty();
    };
    while (w >= 0 && number_next()) {
      int32_t v = order_int(c);
      entry += " " + std::to_string(v);
      fails = w == cond && v == 0;
    }
    seen.push_back(entry);
    // A failed condition must pass over its whole group, while `order_line` would go on with the
    // first command inside it.
    if (fails) order_skip(c);
    else order_line(c);
  }
  return seen;
}

using lines = std::vector<std::string>;

// Hexadecimal is accepted, so 0x20 sets 32 seconds. Without a time line, or with "time:" in small
// letters, the caller's 150 is left as it was.
TEST(Orders, TimeLineSetsTheLevelTimeAndIsPassedOver) {
  struct time_case {
    std::string text;
    int32_t seconds;
  };
  time_case cases[] = {
      {order_writer().time(90).block(16, {0}, {"go 1"}).text(), 90},
      {order_writer().block(16, {0}, {"go 1"}).text(), 150},
      {"Time:0x20\n16 0\n{\ngo 1\n}\n", 32},
      {"time: 90\n16 0\n{\ngo 1\n}\n", 150},
  };
  for (const time_case& tc : cases) {
    set_orders(tc.text);
    int32_t seconds = 150;
    read_time(seconds);
    EXPECT_EQ(seconds, tc.seconds) << tc.text;
    order_cursor c;
    order_find(c, 16, vocabulary);
    EXPECT_EQ(c.found, 1);
    EXPECT_EQ(run(c, 1), lines{"go 1"});
  }
}

// The first `order_find` for a code gets instance 0, the next one instance 1, wherever their
// blocks stand in the text. Here the block for 24 1 comes first, yet `p0` reads "go 0". Instances
// 0 and 2 of code 16 share a block, each with a cursor of its own.
TEST(Orders, BlocksGoToInstancesInCreationOrder) {
  set_orders(order_writer()
                 .block(24, {1}, {"go 1"})
                 .block(16, {0, 2}, {"go 16"})
                 .line("; 24 0")
                 .block(24, {0}, {"go 0"})
                 .block(16, {1}, {"go 161"})
                 .line("30 0,1,2,3,4,5,6,7,8")
                 .line("{")
                 .line("go 30")
                 .line("}")
                 .text());
  order_cursor p0, p1, p2, a, b, c;
  order_find(p0, 24, vocabulary);
  order_find(p1, 24, vocabulary);
  order_find(p2, 24, vocabulary);
  EXPECT_EQ(run(p0, 1), lines{"go 0"});
  EXPECT_EQ(run(p1, 1), lines{"go 1"});
  EXPECT_EQ(p2.found, 0);
  // A cursor without a block may still be read: it gives -1 each time.
  EXPECT_EQ(run(p2, 2), (lines{"-", "-"}));
  order_find(a, 16, vocabulary);
  order_find(b, 16, vocabulary);
  order_find(c, 16, vocabulary);
  EXPECT_EQ(run(a, 1), lines{"go 16"});
  EXPECT_EQ(run(b, 1), lines{"go 161"});
  EXPECT_EQ(run(c, 1), lines{"go 16"});
  // A header with nine numbers matches on its first eight only.
  std::vector<order_cursor> thirty(10);
  for (auto& t : thirty) order_find(t, 30, vocabulary);
  EXPECT_EQ(thirty[7].found, 1);
  EXPECT_EQ(thirty[8].found, 0);
}

TEST(Orders, ABlockRunsInOrderAndRepeatsPastCommentsAndBlankLines) {
  set_orders(order_writer().block(5, {0}, {"; first line a comment", "go 1", "", "  ; note", "wait 2 3", "stop", "; last"}).text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 7), (lines{"go 1", "wait 2 3", "stop", "go 1", "wait 2 3", "stop", "go 1"}));
}

// An unknown word gives -1 like an empty block does, but `order_line` still moves past it to the
// next command.
TEST(Orders, WordsAreCaseSensitiveAndUnknownWordsReadAsMinusOne) {
  set_orders(order_writer().block(5, {0}, {"Go 1", "jump", "go"}).text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 3), (lines{"-", "-", "go"}));
}

// At ">" the reader goes back to the line with the matching "<" and reads the condition again, so
// "cond 1" shows up once per round. When it fails, reading goes on after the ">", here at "stop".
TEST(Orders, LoopGroupsRepeatWhileTheirConditionHolds) {
  set_orders(order_writer().block(5, {0}, {"go 0", "<cond 1", "  go 1", "  go 2", ">", "stop"}).text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 8), (lines{"go 0", "cond 1", "go 1", "go 2", "cond 1", "go 1", "go 2", "cond 1"}));
  set_orders(order_writer().block(5, {0}, {"<cond 0", "go 1", ">", "stop"}).text());
  // The cursor has to be found again after each `set_orders`, because the text it was reading has
  // been replaced.
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 3), (lines{"cond 0", "stop", "cond 0"}));
}

// The skip counts the groups opened inside, so the inner ">" does not end it. The brackets in the
// comment line are not counted, and reading goes on at "stop".
TEST(Orders, AFailingConditionSkipsTheWholeGroupWithNestedGroups) {
  set_orders(order_writer()
                 .block(5, {0}, {"(cond 0", "go 1", "<cond 1", "go 2", ">", "; ) > ( in a comment", ")", "stop"})
                 .text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 3), (lines{"cond 0", "stop", "cond 0"}));
  // A holding condition runs into the group; ")" lines are passed over.
  set_orders(order_writer().block(5, {0}, {"(cond 1", "go 1", ")", "stop"}).text());
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 4), (lines{"cond 1", "go 1", "stop", "cond 1"}));
}

TEST(Orders, BracketsInArgumentsAndCommentsDoNotCount) {
  set_orders(order_writer().block(5, {0}, {"<cond 1", "; <<<", "go 1 ;< ) >", ">", "stop"}).text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 4), (lines{"cond 1", "go 1", "cond 1", "go 1"}));
}

// The ">" in block 5 has no "<" of its own. The search backwards must not reach the "<go 9" of
// block 4, so it ends at the first line of block 5, and "go 2" is never read.
TEST(Orders, TheBackwardScanStopsAtTheBlockStart) {
  set_orders(order_writer()
                 .block(4, {0}, {"<go 9", ">"})
                 .block(5, {0}, {"go 1", ">", "go 2"})
                 .text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, 3), (lines{"go 1", "go 1", "go 1"}));
}

// An empty block counts as found but gives -1 each time. The reader must neither search it for
// ever nor run on into "go 7" of the block that follows.
TEST(Orders, AnEmptyBlockGivesNoCommands) {
  set_orders(order_writer().block(5, {0}, {}).block(6, {0}, {"; only a comment"}).block(7, {0}, {"go 7"}).text());
  order_cursor a, b;
  order_find(a, 5, vocabulary);
  order_find(b, 6, vocabulary);
  EXPECT_EQ(a.found, 1);
  EXPECT_EQ(run(a, 3), (lines{"-", "-", "-"}));
  EXPECT_EQ(run(b, 3), (lines{"-", "-", "-"}));
}

TEST(Orders, MissingAndBadArgumentsAreFatal) {
  set_orders(order_writer().block(5, {0}, {"go", "go x1", "go 0x1F -3 010"}).text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  ASSERT_EQ(order_next(c), go);
  // `order_has_arg` only tells whether something follows the word. For "x1" below it answers 1,
  // and reading the number is what fails.
  EXPECT_EQ(order_has_arg(c), 0);
  EXPECT_WORLD_FATAL(order_int(c), "not enough arguments in order-list");
  order_line(c);
  ASSERT_EQ(order_next(c), go);
  EXPECT_EQ(order_has_arg(c), 1);
  EXPECT_WORLD_FATAL(order_int(c), "invalid argument in order-list");
  order_line(c);
  // After a failed argument the cursor can still go on to the next line. Numbers follow the C
  // prefixes: 0x1F is 31 and 010 is octal 8.
  EXPECT_EQ(run(c, 1), lines{"go 31 -3 8"});
}

TEST(Orders, ABlockThatNeverWaitsIsStoppedForTheTickAndReported) {
  // Static so that the lambda can reach it without a capture; it is cleared first because it
  // outlives a single run of the test.
  static std::vector<std::string> reports;
  reports.clear();
  order_report_fn before = set_order_report([](const char* t) { reports.push_back(t); });
  set_orders(order_writer().block(9, {0}, {"go 1", "go 2"}).text());
  order_cursor c;
  order_find(c, 9, vocabulary);
  int ran = 0;
  // The second limit only keeps the test from hanging if the reader does not stop by itself.
  while (order_next(c) >= 0 && ran < 100000) {
    ++ran;
    order_line(c);
  }
  EXPECT_EQ(ran, int(max_order_lines_per_tick));
  EXPECT_EQ(reports, lines{"order-list block of object code 9 runs round without waiting"});
  // The limit counts per tick: after this call the same cursor reads on from where it was stopped.
  orders_new_tick();
  EXPECT_EQ(order_next(c), go);
  set_order_report(before);
}

// One pass over a block reads each of its command lines once: comments, blank
// lines and closing lines are no words, and the next block's lines do not count.
TEST(Orders, APassOverABlockIsItsCommandLines) {
  struct pass_case {
    std::initializer_list<std::string_view> body;
    uint32_t words;
  };
  const pass_case cases[] = {
      {{}, 0},
      {{"; only a comment", "", "   "}, 0},
      {{"go 1"}, 1},
      {{"go 1", "; note", "", "  wait 2", "stop"}, 3},
      {{"<cond 1", "  go 1", ">", "stop"}, 3},
      {{"(<cond 1", "go 1", "> )", ")", ">>", "stop ; last"}, 3},
      {{"  <cond 0", "\t(cond 1", "go 2", ")", ">"}, 3},
  };
  for (const pass_case& pc : cases) {
    // The block for code 6 stands right behind, so a count that ran past the end of block 5 would
    // come out too high.
    set_orders(order_writer().block(5, {0}, pc.body).block(6, {0}, {"go 6", "go 6"}).text());
    order_cursor c;
    order_find(c, 5, vocabulary);
    EXPECT_EQ(c.pass_words, pc.words) << (pc.body.size() ? *pc.body.begin() : "(empty)");
  }
  // A block without loops: its words, then the first again.
  set_orders(order_writer().block(5, {0}, {"go 1", "; note", "wait 2", "", "stop"}).text());
  order_cursor c;
  order_find(c, 5, vocabulary);
  EXPECT_EQ(run(c, c.pass_words + 1), (lines{"go 1", "wait 2", "stop", "go 1"}));
  order_cursor missing;
  order_find(missing, 7, vocabulary);
  EXPECT_EQ(missing.pass_words, 0u);
}

TEST(Orders, LoadsThroughTheDataFilesAndFreesToAnEmptyText) {
  kit::memory_files files;
  files.add("l1_01-01.txt", order_writer().crlf().time(60).block(3, {0}, {"go 3"}).text());
  ASSERT_EQ(load_orders("l1_01-01.txt"), 1);
  // A failed load answers 0 and leaves the earlier text in place, which is why the time of 60 can
  // still be read afterwards.
  EXPECT_EQ(load_orders("missing.txt"), 0);
  int32_t t = 0;
  read_time(t);
  EXPECT_EQ(t, 60);
  order_cursor c;
  order_find(c, 3, vocabulary);
  EXPECT_EQ(run(c, 2), (lines{"go 3", "go 3"}));
  free_orders();
  order_find(c, 3, vocabulary);
  EXPECT_EQ(c.found, 0);
}

}  // namespace

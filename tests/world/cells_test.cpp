/*
 * Checks how cell definition text becomes entries in the global cell_flags and cell_values tables.
 * parse_cells is fed text directly, while read_cells fetches named files from memory_files and
 * follows their includes. The tables outlive a call, so the fixture clears them before each test,
 * and several tests rely on what an earlier call left behind.
 */
#include "world/cell_flags.h"

#include "fixtures/cells_writer.h"
#include "tests/kit/fatal_trap.h"
#include "tests/kit/memory_files.h"

#include <gtest/gtest.h>

namespace {

using fixtures::cells_writer;
using namespace world;

class Cells : public ::testing::Test {
 protected:
  void SetUp() override { clear_cell_tables(); }
  kit::memory_files files;
};

struct line_case {
  const char* line;
  int code;
  uint32_t flags;
  int value;
};

TEST_F(Cells, DefinitionLinesReadCIntegersAndLettersWithoutCase) {
  // Numbers follow C notation: 0x1C and 034 both name code 28, and the value field takes 0x10 as
  // 16. The sixteen letters in the fifth row fill the sixteen bits of 0x5CFFF.
  const line_case cases[] = {
      {"12:WF 5", 12, 0x12, 5},
      {"12:wf", 12, 0x12, 0},
      {"0x1C:l", 0x1C, 0x8, 0},
      {"034:h -3", 034, 0x1, -3},
      {"  \t7:hwslftdxnubecrip 0x10", 7, 0x5CFFF, 16},
      {"9:wqz", 9, 0x2, 0},          // unknown letters add nothing
      {"255:p 0", 255, 0x40000, 0},
  };
  for (const line_case& c : cases) {
    clear_cell_tables();
    parse_cells(cells_writer().line(c.line).text());
    EXPECT_EQ(cell_flags[c.code], c.flags) << c.line;
    EXPECT_EQ(cell_values[c.code], c.value) << c.line;
  }
}

TEST_F(Cells, IgnoredLinesLeaveEarlierDefinitions) {
  cells_writer w;
  w.define(12, "w", 4)
      .line("12:")            // code and colon only: one field
      .line("  ; 12:f")       // comments
      .line("\t// 12:l")
      .line("256:f")          // codes outside 0..255
      .line("-1:f")
      .line("x12:f")
      .line("");
  parse_cells(w.text());
  EXPECT_EQ(cell_flags[12], 0x2u);
  EXPECT_EQ(cell_values[12], 4);
  // Code 0 is where 256 would land if cut to eight bits, and where a name such as x12 would land
  // if read as zero.
  EXPECT_EQ(cell_flags[0], 0u);
}

TEST_F(Cells, ALaterLineReplacesAnEarlierOne) {
  // The second line replaces the whole entry: w, f and l are not merged with h, and the value 7
  // falls back to 0.
  parse_cells(cells_writer().define(30, "wfl", 7).define(30, "h").text());
  EXPECT_EQ(cell_flags[30], 0x1u);
  EXPECT_EQ(cell_values[30], 0);
}

TEST_F(Cells, ALongLineGoesOnAsANewLine) {
  // 101 characters per piece: the second piece is its own definition.
  std::string line = "5:w" + std::string(98, ' ');
  // The text before this is 3 + 98 = 101 characters, so 6:f starts exactly at the second piece.
  line += "6:f";
  parse_cells(cells_writer().line(line).text());
  EXPECT_EQ(cell_flags[5], 0x2u);
  EXPECT_EQ(cell_flags[6], 0x10u);
}

TEST_F(Cells, ReadCellsStripsCarriageReturnsAndFollowsIncludesToDepth) {
  // Code 2 stands after the include, so it is set only if reading resumes in the outer file. The
  // absent file named in b.txt does not make the whole read fail.
  files.add("zone01.txt", cells_writer().crlf().define(1, "w").include("a.txt").define(2, "f").text());
  files.add("a.txt", cells_writer().define(3, "l").include("b.txt").text());
  files.add("b.txt", cells_writer().define(4, "h", 9).include("missing.txt").text());
  ASSERT_EQ(read_cells("zone01.txt"), 1);
  EXPECT_EQ(cell_flags[1], 0x2u);
  EXPECT_EQ(cell_flags[2], 0x10u);
  EXPECT_EQ(cell_flags[3], 0x8u);
  EXPECT_EQ(cell_flags[4], 0x1u);
  EXPECT_EQ(cell_values[4], 9);
}

TEST_F(Cells, AMissingFileAnswers0) { EXPECT_EQ(read_cells("zone09.txt"), 0); }

TEST_F(Cells, IncludeNamesAreDataNamesOnly) {
  files.add("zone01.txt", cells_writer()
                              .include("/etc/passwd")
                              .include("../zone02.txt")
                              .include("sub/zone02.txt")
                              .include("c:zone02.txt")
                              .include("..")
                              .text());
  ASSERT_EQ(read_cells("zone01.txt"), 1);
  // The request list shows that none of the five names was even asked for, while the read itself
  // still succeeds.
  EXPECT_EQ(files.requests(), std::vector<std::string>{"zone01.txt"});
}

TEST_F(Cells, ASelfIncludeIsAnErrorAfterTheDepthLimit) {
  files.add("zone01.txt", cells_writer().define(1, "w").include("zone01.txt").text());
  EXPECT_WORLD_FATAL(read_cells("zone01.txt"), "cells definition file: includes nested too deep");
  // One request for the outer file plus one for each permitted level; the error comes before
  // another request is made.
  EXPECT_EQ(files.requests().size(), size_t(max_cells_include_depth) + 1);
}

TEST_F(Cells, TheBufferEndsAtItsTerminatorAndNulBytesEndTheText) {
  // The zero byte sits between two complete lines, so code 2 stays undefined although its bytes
  // are in the file.
  files.add("zone01.txt", fixtures::bytes{'1', ':', 'w', '\n', 0, '2', ':', 'f', '\n'});
  ASSERT_EQ(read_cells("zone01.txt"), 1);
  EXPECT_EQ(cell_flags[1], 0x2u);
  EXPECT_EQ(cell_flags[2], 0u);
}

TEST_F(Cells, OccupationCodesKeepTheirWordsUntilTheFileReplacesThem) {
  set_occupation_flags(0);
  EXPECT_EQ(cell_flags[236], 0x80020u);
  EXPECT_EQ(cell_flags[245], 0xAu);
  EXPECT_EQ(cell_flags[251], 0x2012u);
  EXPECT_EQ(cell_flags[255], 0x30u);
  // A file line overrides the occupation word, so the built-in flags must be set before parsing.
  parse_cells(cells_writer().define(245, "f").text());
  EXPECT_EQ(cell_flags[245], 0x10u);
  // The argument selects the words: code 251 held 0x2012 after 0 and holds 0x100020 after 4.
  set_occupation_flags(4);
  EXPECT_EQ(cell_flags[251], 0x100020u);
}

TEST_F(Cells, DefinitionsPersistAcrossZones) {
  parse_cells(cells_writer().define(40, "w").text());
  parse_cells(cells_writer().define(41, "f").text());
  EXPECT_EQ(cell_flags[40], 0x2u);
  EXPECT_EQ(cell_flags[41], 0x10u);
}

}  // namespace

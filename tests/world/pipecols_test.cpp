// The fifth zone's pipe colour rows from "pipecols.pcx".
#include "data/archive.h"
#include "fixtures/arc_writer.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "world/pipecols.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

// Loads the colour rows from a small archive written to a temporary folder. In the grey zone
// palette the grey v is found at entry v, so the nearest entry for a grey is its own value and the
// expected rows follow from the picture's greys.
class PipeColours : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    // The zone palette: a grey ramp, entry i = (i, i, i).
    for (int i = 0; i < 256; ++i) zone[3 * i] = zone[3 * i + 1] = zone[3 * i + 2] = static_cast<uint8_t>(i);
  }
  void TearDown() override {
    free_pipecols(holder);
    data::arc_close(archive);
  }

  void open(const std::vector<fixtures::arc_member>& members) {
    const std::string path = dir / "zone5.dta";
    ASSERT_TRUE(fixtures::write_file(path, fixtures::arc_build(members)));
    ASSERT_TRUE(data::arc_open(archive, path.c_str()));
  }

  temp_folder dir;
  data::data_archive archive;
  uint8_t zone[768];
  pipe_remaps_t holder;
};

TEST_F(PipeColours, RowsTakeTheNearestZoneColoursOfFourPictureEntries) {
  // Entry 4r + k of the picture's palette is a grey of 8 (4r + k) + 1,
  // whose nearest ramp entry is itself.
  fixtures::bytes palette(768, 0);
  // 32 entries are enough for eight rows of four. Row 2 with k = 1 uses entry 9, a grey of 73, so
  // place 253 of that row must hold 73.
  for (int e = 0; e < 32; ++e) palette[3 * e] = palette[3 * e + 1] = palette[3 * e + 2] = uint8_t(8 * e + 1);
  open({{"pipecols.pcx", fixtures::pcx_write8(4, 2, fixtures::bytes(8, 1), palette)}});
  load_pipecols(holder, zone);
  ASSERT_TRUE(holder.rows);
  for (int r = 0; r < pipe_colour_count; ++r) {
    const uint8_t* row = pipe_remap_row(holder, r);
    for (int i = 0; i < 252; ++i) ASSERT_EQ(row[i], i) << r;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(row[252 + k], 8 * (4 * r + k) + 1) << r << " " << k;
  }
}

TEST_F(PipeColours, WithoutThePictureEveryRowIsIdentity) {
  open({{"other.pcx", fixtures::bytes(10, 0)}});
  load_pipecols(holder, zone);
  ASSERT_TRUE(holder.rows);
  // Starts one below the first row and ends one past the last, since a row number out of range
  // must give the identity too.
  for (int r = -1; r <= pipe_colour_count; ++r) {
    const uint8_t* row = pipe_remap_row(holder, r);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(row[i], i) << r;
  }
  // TearDown frees the same holder again, so freeing an empty one has to be allowed.
  free_pipecols(holder);
  EXPECT_FALSE(holder.rows);
  EXPECT_EQ(pipe_remap_row(holder, 2)[253], 253) << "no rows: identity";
}

}  // namespace

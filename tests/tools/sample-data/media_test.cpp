// The remap tables, pictures, samples and tunes of the sample set, in the
// forms their readers take.
#include "sample_folder.h"

#include "fixtures/audio_probe.h"
#include "platform/host/headless.h"
#include "winlib/music.h"
#include "world/sample_slots.h"

#include <gtest/gtest.h>
#include <mikmod.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The pattern must take exactly one unsigned number. "%2.2u" pads it to two digits, so
// "pal%2.2u.xrf" with zone 3 gives "pal03.xrf".
std::string zone_file(const char* pattern, int zone) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, static_cast<unsigned>(zone));
  return name;
}

// Lowest byte first: 0x10, 0, 0, 0 gives 16. The top byte is made unsigned before its shift, since
// as an int a byte of 0x80 or more would run into the sign bit. The caller makes sure that at + 3
// lies within b.
uint32_t u32(const fixtures::bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(SampleMedia, RemapTablesHaveTheirExactSizesAndKeepToTheUsableEntries) {
  struct xrf {
    std::string archive, member;
    size_t tables;
  };
  std::vector<xrf> files = {{"vmintro.dta", "i_pal.xrf", 32}, {"vmintro.dta", "i_light.xrf", 16},
                            {"vmintro.dta", "i_fog.xrf", 16}, {"vmmap.dta", "map.xrf", 16},
                            {"vmmap.dta", "map_fog.xrf", 16}};
  for (int z = 1; z <= 5; ++z) {
    files.push_back({"vmdemo.dta", zone_file("pal%2.2u.xrf", z), 32});
    files.push_back({"vmdemo.dta", zone_file("light%2.2u.xrf", z), 16});
    files.push_back({"vmdemo.dta", zone_file("fog%2.2u.xrf", z), 16});
  }
  for (const xrf& f : files) {
    SCOPED_TRACE(f.member);
    sample_test::open_archives open({f.archive});
    const fixtures::bytes b = sample_test::read_member(f.member);
    // A table is 256 bytes, so 32 tables make 8192. A mismatch has to end the test here, because
    // the loops below index without checking.
    ASSERT_EQ(b.size(), 256 * f.tables);
    for (size_t t = 0; t < f.tables; ++t) {
      EXPECT_EQ(b[256 * t], 0) << "table " << t << " keeps the transparent 0";
      // A drawn colour may turn neither into 0, which would leave a hole in the picture, nor into
      // 255.
      for (size_t i = 1; i < 256; ++i) ASSERT_TRUE(b[256 * t + i] >= 1 && b[256 * t + i] <= 254) << t << " " << i;
    }
  }
}

struct pcx_image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// Checks a PCX picture the way both readers take it, and decodes it.
pcx_image check_pcx(const fixtures::bytes& b) {
  pcx_image out;
  EXPECT_GE(b.size(), 128u + 769u);
  // The expectation above only records a failure; this return is what keeps the header and palette
  // reads inside the data. The caller then gets a 0 by 0 image.
  if (b.size() < 128 + 769) return out;
  EXPECT_EQ(b[0], 0x0A);
  EXPECT_EQ(b[1], 5);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 8);
  EXPECT_EQ(b[65], 1) << "one plane";
  // The header stores the last column and row, not the size: bytes 0x1F, 0x03 are 799, hence a
  // width of 800.
  const int width = (b[8] | b[9] << 8) + 1, height = (b[10] | b[11] << 8) + 1;
  const int line = b[66] | b[67] << 8;
  EXPECT_EQ(line, width);
  EXPECT_EQ(line % 2, 0);
  EXPECT_EQ(b[b.size() - 769], 0x0C);
  // Runs never cross the end of a line: the DOS reader stops there.
  size_t at = 128;
  for (int y = 0; y < height && at < b.size() - 769; ++y) {
    int x = 0;
    while (x < line) {
      const uint8_t c = b[at++];
      // A byte of 0xC0 or more carries a run length in its low six bits: 0xC3, 0x07 is three
      // pixels of 7. A lone pixel of value 0xC5 therefore needs two bytes, 0xC1, 0xC5.
      const int run = c >= 0xC0 ? c - 0xC0 : 1;
      const uint8_t value = c >= 0xC0 ? b[at++] : c;
      out.pixels.insert(out.pixels.end(), static_cast<size_t>(run), value);
      x += run;
    }
    // A run that crosses the line's end leaves x greater than line and fails here.
    EXPECT_EQ(x, line) << "line " << y;
  }
  EXPECT_EQ(at, b.size() - 769) << "the palette follows the last line";
  out.width = width;
  out.height = height;
  return out;
}

TEST(SampleMedia, PicturesArePlainEightBitPcxOfTheirSizes) {
  struct picture {
    std::string archive, member;
    int width, height;   // 0: any size up to the screen
  };
  std::vector<picture> pictures = {{"vmintro.dta", "intro.pic", 800, 600}, {"vmmap.dta", "map.pic", 800, 600},
                                   {"vmmap.dta", "end.pic", 800, 600},     {"vmdemo.dta", "vmlaunch.pic", 320, 280},
                                   {"vmdata.dta", "kklogo.pcx", 0, 0},     {"vmdemo.dta", "pipecols.pcx", 0, 0}};
  for (int z = 1; z <= 5; ++z) pictures.push_back({"vmdemo.dta", zone_file("pal%2.2u.pcx", z), 0, 0});
  for (const picture& p : pictures) {
    SCOPED_TRACE(p.member);
    sample_test::open_archives open({p.archive});
    const pcx_image image = check_pcx(sample_test::read_member(p.member));
    if (p.width) {
      EXPECT_EQ(image.width, p.width);
      EXPECT_EQ(image.height, p.height);
    } else {
      EXPECT_TRUE(image.width >= 1 && image.width <= 800 && image.height >= 1 && image.height <= 600);
    }
  }
  // The map flickers entries 160-211 towards grey: they are its colours.
  sample_test::open_archives open({"vmmap.dta"});
  const pcx_image map = check_pcx(sample_test::read_member("map.pic"));
  const std::set<uint8_t> used(map.pixels.begin(), map.pixels.end());
  int map_colours = 0;
  for (int e = 160; e <= 211; ++e) map_colours += used.count(e) ? 1 : 0;
  EXPECT_GE(map_colours, 8);
}

TEST(SampleMedia, SamplesHaveTheCanonicalHeaderAndSoundApart) {
  struct sample {
    std::string archive, member;
  };
  std::vector<sample> samples = {{"vmintro.dta", "i_tick.wav"}, {"vmintro.dta", "i_end.wav"},
                                 {"vmintro.dta", "i_press.wav"}, {"vmsetup.dta", "testsam.wav"}};
  // The level samples, named as the game's list names them.
  const std::string list = world::game_sample_list();
  // Names end in a NUL, and an entry starting with * closes the list. Each name needs its NUL:
  // when find fails, npos + 1 wraps to 0 and the scan would start over.
  for (size_t at = 0; at < list.size() && list.compare(at, 1, "*") != 0; at = list.find('\0', at) + 1) {
    const std::string name = list.c_str() + at;
    samples.push_back({"vmdemo.dta", name});
    // The last four characters give way to .wav, so a name must have at least four.
    samples.push_back({"vmdata.dta", name.substr(0, name.size() - 4) + ".wav"});
  }
  ASSERT_EQ(samples.size(), 4u + 88u);
  std::set<fixtures::bytes> distinct;
  for (const sample& s : samples) {
    SCOPED_TRACE(s.member);
    sample_test::open_archives open({s.archive});
    const fixtures::bytes b = sample_test::read_member(s.member);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(b[20] | b[21] << 8, 1) << "PCM";
    EXPECT_EQ(b[22] | b[23] << 8, 1) << "one channel";
    EXPECT_EQ(b[34] | b[35] << 8, 8) << "8 bits";
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32(b, 40), b.size() - 44);
    const uint32_t rate = u32(b, 24);
    // With 8 bits and one channel a sample is one byte, so the rate is also the bytes per second
    // and the sound may last one second at most.
    EXPECT_LE(b.size() - 44, rate) << "a fraction of a second";
    // The header is left out so that equality depends on the sound data alone.
    distinct.insert(fixtures::bytes(b.begin() + 44, b.end()));
  }
  EXPECT_EQ(distinct.size(), 4u + 44u) << "each sound its own; the DOS and Windows copies the same";
}

// Runs each tune test on a reset headless host with sound started. The host must be up before it
// is reset and sound comes last; a fatal failure in SetUp skips the test body, but TearDown still
// runs.
class SampleTunes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_EQ(sound_start(), 1);
  }
  void TearDown() override { sound_stop(); }
};

TEST_F(SampleTunes, EveryModuleIsAFourChannelTrackerTuneThatPlays) {
  const std::vector<std::pair<std::string, std::string>> tunes = {
      {"vmdemo.dta", "game01.mod"}, {"vmdemo.dta", "game02.mod"}, {"vmdemo.dta", "game03.mod"},
      {"vmdemo.dta", "game04.mod"}, {"vmdemo.dta", "game05.mod"}, {"vmdemo.dta", "password.mod"},
      {"vmdemo.dta", "gameover.mod"}, {"vmintro.dta", "intro.mod"}, {"vmmap.dta", "map.mod"},
      {"vmmap.dta", "the_end.mod"}};
  std::set<fixtures::bytes> distinct;
  for (const auto& [archive, member] : tunes) {
    SCOPED_TRACE(member);
    sample_test::open_archives open({archive});
    const fixtures::bytes b = sample_test::read_member(member);
    ASSERT_GT(b.size(), 1084u);
    // The tag follows the title, 31 sample records of 30 bytes, two single bytes and the order
    // table: 20 + 930 + 2 + 128 = 1080.
    EXPECT_EQ(std::string(b.begin() + 1080, b.begin() + 1084), "M.K.");
    distinct.insert(b);
    ASSERT_EQ(music_load(member.c_str()), 1);
    ASSERT_NE(music_module(), nullptr);
    EXPECT_EQ(music_module()->numchn, 4);
    EXPECT_GE(music_module()->numpos, 2) << "a piece, not a note";
    music_free();
  }
  EXPECT_EQ(distinct.size(), tunes.size());
}

}  // namespace

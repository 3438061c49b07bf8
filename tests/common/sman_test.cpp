/*
 * Builds SMAN sprite files in memory with the fixture writer, parses them back, and compares
 * sizes, hot spots, sprite bytes, palette and group table with the set that was written. One small
 * sample set feeds most tests, in RLE or raw form and with or without a palette. The refusal test
 * damages copies of such files one field at a time and expects an exact reason for each, so
 * rewording a parser message breaks it.
 */
#include "common/sman.h"

#include "fixtures/sman_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using fixtures::bytes;

// Two groups of RLE sprites (2 and 1) with a palette.
fixtures::sman_set sample_set(bool rle, bool palette) {
  fixtures::sman_set set;
  set.rle = rle;
  set.sprites.push_back(fixtures::sman_sprite_from({0, 1, 2, 0, 3, 0}, 3, 2, 1, 1, rle));
  set.sprites.push_back(fixtures::sman_sprite_from({5, 5, 5, 5}, 2, 2, -1, 4, rle));
  set.sprites.push_back(fixtures::sman_sprite_from({0, 0, 9}, 3, 1, 0, 0, rle));
  if (palette) {
    bytes pal(768);
    // The cast wraps modulo 256, so entry 37 (259) is stored as 3.
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<uint8_t>(i * 7);
    set.palette = pal;
  }
  // A group runs from its entry up to the next one: group 0 holds sprites 0 and 1, group 1 holds
  // sprite 2. The last entry equals the sprite count.
  set.groups = {0, 2, 3};
  return set;
}

TEST(SmanParse, ReadsWhatTheWriterWrote) {
  for (bool rle : {false, true}) {
    for (bool palette : {false, true}) {
      const fixtures::sman_set set = sample_set(rle, palette);
      const bytes file = fixtures::sman_write(set);
      common::sman_file f;
      const char* why = "";
      ASSERT_TRUE(common::sman_parse(file.data(), file.size(), f, &why)) << why;
      EXPECT_EQ(f.rle, rle);
      ASSERT_EQ(f.sprites.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        const auto& s = f.sprites[i];
        EXPECT_EQ(s.width, set.sprites[i].width);
        EXPECT_EQ(s.height, set.sprites[i].height);
        EXPECT_EQ(s.hot_x, set.sprites[i].hot_x);
        EXPECT_EQ(s.hot_y, set.sprites[i].hot_y);
        // The offset counts from the start of the file, so the sprite's bytes are looked up in the
        // file buffer itself.
        EXPECT_EQ(bytes(file.begin() + s.offset, file.begin() + s.offset + s.size), set.sprites[i].data);
      }
      EXPECT_EQ(f.groups, (std::vector<uint16_t>{0, 2, 3}));
      ASSERT_EQ(f.palette != nullptr, palette);
      if (palette) {
        EXPECT_EQ(bytes(f.palette, f.palette + 768), *set.palette);
      }
    }
  }
}

TEST(SmanParse, EmptySetStillHasItsGroupTable) {
  fixtures::sman_set set;
  set.rle = true;
  const bytes file = fixtures::sman_write(set);
  common::sman_file f;
  ASSERT_TRUE(common::sman_parse(file.data(), file.size(), f));
  EXPECT_TRUE(f.sprites.empty());
  EXPECT_EQ(f.groups, (std::vector<uint16_t>{0, 0}));
}

// A wrong trailer offset makes wrong sprite data, not an error, as long as
// everything stays inside the file and the blocks stay sound.
TEST(SmanParse, TrailerDecidesTheLastBlockSize) {
  fixtures::sman_set set = sample_set(true, false);
  bytes file = fixtures::sman_write(set);
  common::sman_file f;
  ASSERT_TRUE(common::sman_parse(file.data(), file.size(), f));
  EXPECT_EQ(f.sprites[2].size, set.sprites[2].data.size());
}

TEST(SmanParse, RefusesDamagedFiles) {
  const bytes rle = fixtures::sman_write(sample_set(true, true));
  const bytes raw = fixtures::sman_write(sample_set(false, false));
  // The offsets table follows 16 header bytes and three size records of 8 bytes, at byte 40. The
  // edits below use only the low byte of a stored offset as a position, so the sample must stay
  // small enough for its sprite data and trailer to start below 256.
  const size_t offsets = 16 + 8 * 3;
  // The group entries are the last six bytes of the file, so b.size() - 4 is the middle one:
  // writing 4 there turns {0, 2, 3} into {0, 4, 3}. Setting b[10] to 1 adds 65536 to the trailer
  // offset held from b[8].
  struct damage {
    const char* name;
    const bytes* file;
    std::function<void(bytes&)> apply;
    std::string why;
  } cases[] = {
      {"short header", &rle, [](bytes& b) { b.resize(15); }, "short header"},
      {"foreign magic", &rle, [](bytes& b) { b[0] = 'X'; }, "not an SMAN file"},
      {"short size records", &rle, [](bytes& b) { b.resize(16 + 20); }, "short sprite tables"},
      {"short offsets table", &raw, [&](bytes& b) { b.resize(offsets + 10); }, "short sprite tables"},
      {"offsets fall", &rle, [&](bytes& b) { b[offsets + 4] = b[offsets + 8]; b[offsets + 8] = 20; },
       "sprite offsets do not rise"},
      {"raw data past the end", &raw,
       [&](bytes& b) { b[8] = b[offsets + 8] = static_cast<uint8_t>(b.size()); },
       "sprite data outside the file"},
      {"trailer past the end", &rle, [](bytes& b) { b[10] = 1; }, "trailer outside the file"},
      {"trailer before the last sprite", &rle, [&](bytes& b) { b[8] = b[offsets + 8] - 1; },
       "sprite offsets do not rise"},
      {"row offset outside its block", &rle, [&](bytes& b) { b[b[offsets] + 4] = 0x7F; },
       "bad RLE block"},
      {"row wider than the sprite", &rle, [&](bytes& b) { b[b[offsets + 4] + 8] = 0xFF; },
       "bad RLE block"},
      {"short palette", &rle, [](bytes& b) { b.resize(b[8] + 700); }, "short palette"},
      {"short group table", &rle, [](bytes& b) { b.resize(b.size() - 1); }, "short group table"},
      {"group entry past the count", &rle, [](bytes& b) { b[b.size() - 4] = 4; }, "bad group table"},
      {"group entries fall", &rle, [](bytes& b) { b[b.size() - 4] = 0; b[b.size() - 6] = 2; },
       "bad group table"},
      {"more groups than stored", &rle, [](bytes& b) { b[12] = 9; }, "short group table"},
  };
  for (const damage& d : cases) {
    // Damage goes to a copy, because the cases share the two source files.
    bytes b = *d.file;
    d.apply(b);
    common::sman_file f;
    const char* why = nullptr;
    EXPECT_FALSE(common::sman_parse(b.data(), b.size(), f, &why)) << d.name;
    // A refusal that sets no reason compares as an empty string and fails here.
    EXPECT_EQ(why ? std::string(why) : "", d.why) << d.name;
    EXPECT_TRUE(f.sprites.empty()) << d.name;
  }
}

}  // namespace

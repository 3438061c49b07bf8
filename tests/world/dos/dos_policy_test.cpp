// The shared world code built with the DOS policies.
#include "fixtures/jlev_writer.h"
#include "fixtures/temp_folder.h"
#include "world/game_object.h"
#include "world/level_map.h"
#include "world/policy.h"
#include "world/scene.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

// The keyboard's scan codes, worked out from its layout: the letter rows begin
// at 10h (Q) and 1Eh (A); the arrows are the keypad's 8, 4, 6 and 2, whose
// rows begin at 47h (7), 4Bh (4) and 4Fh (1); Alt is 38h; right Ctrl comes
// with an E0h prefix, which the keyboard module turns into code 74h.
constexpr uint8_t top_letters = 0x10, middle_letters = 0x1E;
constexpr uint8_t keypad_7 = 0x47, keypad_4 = 0x4B, keypad_1 = 0x4F;
constexpr uint8_t alt = 0x38, right_ctrl = 0x74;
constexpr uint8_t letter(const char* row, char c, uint8_t first) {
  uint8_t i = 0;
  while (row[i] != c) ++i;
  return uint8_t(first + i);
}

TEST(DosPolicy, KeyCodesFlagBitsAndExtension) {
  const uint8_t keys[16] = {
      keypad_4,                                  // set one: left
      keypad_7 + 1,                              // up, keypad 8
      keypad_4 + 2,                              // right, keypad 6
      keypad_1 + 1,                              // down, keypad 2
      right_ctrl,                                // fire
      0, 0, 0,
      letter("asdfghjkl", 'a', middle_letters),  // set two: left
      letter("qwertyuiop", 'w', top_letters),    // up
      letter("asdfghjkl", 'd', middle_letters),  // right
      letter("asdfghjkl", 's', middle_letters),  // down
      alt,                                       // fire
      0, 0, 0,
  };
  for (int i = 0; i < 16; ++i) EXPECT_EQ(policy::control_keys[i], keys[i]) << i;
  EXPECT_EQ(policy::sprite_flags.allocated, 4);
  EXPECT_EQ(policy::sprite_flags.visible, 8);
  EXPECT_EQ(policy::sprite_flags.redraw, 16);
  EXPECT_EQ(policy::sprite_flags.translucent, 32);
  EXPECT_TRUE(policy::geti_keeps_visible);
  EXPECT_STREQ(policy::sample_extension, ".wav");
}

// One sprite record is enough to see which bits the shared code sets.
struct one_sprite {
  sprite_record record;
  sprite_scene ops{this,
                   [](void*) { return 0; },
                   [](void*, int) {},
                   [](void* self, int) { return static_cast<one_sprite*>(self)->record; },
                   [](void* self, int, const sprite_record& r) { static_cast<one_sprite*>(self)->record = r; },
                   [](void*, int group) { return group * 10; },
                   [](void*, drawer_kind) { return 1; }};
};

TEST(DosPolicy, PlacedSpritesCarryTheDosBits) {
  one_sprite s;
  const sprite_scene* before = bind_level_scene(&s.ops);
  game_object o;
  place_at_cell(o, 2, 2, 3, 5);
  EXPECT_EQ(s.record.flags, 4 | 8 | 16);
  EXPECT_EQ(s.record.mask, 53);
  bind_level_scene(before);
}

TEST(DosPolicy, LevelFilesAreReadAsPlainFiles) {
  temp_folder dir;
  ASSERT_TRUE(fixtures::write_file(dir / "l1_01-01.lev", fixtures::jlev_writer().with_b().build()));
  level_map map;
  EXPECT_EQ(load_level(map, (dir / "l1_01-01.lev").c_str()), 1);
  EXPECT_TRUE(map.has_b());
  EXPECT_EQ(load_level(map, (dir / "missing.lev").c_str()), 0);
}

}  // namespace

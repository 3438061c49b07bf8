// The zone's sample slots on the Windows build's DirectSound samples.
#include "tests/winlib/sound_fixture.h"
#include "winlib/sample.h"
#include "world/samples.h"
#include "world/win/sample_slots.h"

#include <string>

namespace {

using world::win::sample_slots;

// Binding nullptr first hands back the player bound until then, which is kept for TearDown. The
// undoing order matters: samples are freed while the slots' player is still bound, then the old
// player returns, and the base class is torn down last.
class SampleSlots : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    before = world::bind_sample_player(nullptr);
    world::win::bind_sample_slots();
  }
  void TearDown() override {
    world::free_samples();
    world::bind_sample_player(before);
    SoundTest::TearDown();
  }

  // An archive with a short tone under each name, and the sound started.
  void start(const std::vector<std::string>& names) {
    std::vector<fixtures::arc_member> members;
    for (const std::string& n : names) members.push_back({n, fixtures::wav_file(tone, fixtures::sine_pcm(tone, 500.0, 2205))});
    open_archive(members);
    // A failed ASSERT in a helper leaves only the helper, so the calling test would run on.
    ASSERT_EQ(sound_start(), 1);
  }
  static bool empty(int slot) { return sample_slots[slot].first == nullptr; }

  fixtures::wav_desc tone{.rate = 22050, .bits = 16};
  const world::sample_player* before = nullptr;
};

TEST_F(SampleSlots, TheGamesListFillsItsSlotsAndMissingFilesStayEmpty) {
  start({"door.waw", "key.waw", "baloon.waw"});
  const std::string list = world::game_sample_list();
  // The lists hold NUL bytes, so the expected strings need explicit lengths: two names of 8
  // characters with their NULs make 18.
  EXPECT_EQ(list.substr(0, 18), std::string("door.waw\0dugh.waw\0", 18));
  EXPECT_EQ(list.substr(list.size() - 13), std::string("baloon.waw\0*\0", 13));
  // The result counts names in the list, not files found: 44, although the archive holds only
  // three.
  ASSERT_EQ(world::load_samples(list.data(), list.size()), world::sample_slot_count);
  EXPECT_EQ(world::samples_loaded(), 44);
  for (int slot = 0; slot < world::sample_slot_capacity; ++slot) {
    const bool present = slot == world::sample_door || slot == world::sample_key || slot == world::sample_baloon;
    EXPECT_EQ(empty(slot), !present) << slot;
  }
  world::play_sample(world::sample_key);
  EXPECT_EQ(sample_playing(&sample_slots[world::sample_key], nullptr), 1);
  world::play_sample(world::sample_dugh);   // an empty slot plays nothing
  world::play_sample(60);                  // nor does a slot beyond the list
  EXPECT_EQ(sample_playing(&sample_slots[world::sample_dugh], nullptr), 0);

  world::free_samples();
  EXPECT_EQ(world::samples_loaded(), 0);
  for (int slot = 0; slot < world::sample_slot_capacity; ++slot) EXPECT_TRUE(empty(slot)) << slot;
}

TEST_F(SampleSlots, ListsEndAtTheStarTheirSizeOrSixtyFourNames) {
  start({"a.wav", "b.wav"});
  struct {
    std::string list;
    int count;
  } const cases[] = {
      {std::string("a.wav\0*\0b.wav\0", 14), 1},
      {std::string("x.wav\0b.wav\0*\0", 14), 2},
      {std::string("a.wav\0b.wa", 10), 1},          // an unended name is not a name
      {std::string("*\0", 2), 0},
      {std::string(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(world::load_samples(c.list.data(), c.list.size()), c.count) << c.list;
  }
  // A new load frees what the last one loaded.
  world::load_samples("a.wav\0b.wav\0*", 14);
  ASSERT_FALSE(empty(1));
  // The 8 counts the literal's own closing NUL, which ends the star. Slot 1 was filled before and
  // must now be empty.
  world::load_samples("b.wav\0*", 8);
  EXPECT_FALSE(empty(0));
  EXPECT_TRUE(empty(1));

  std::string many;
  for (int i = 0; i < 70; ++i) many += std::string(i % 2 ? "a.wav" : "b.wav") + '\0';
  EXPECT_EQ(world::load_samples(many.data(), many.size()), world::sample_slot_capacity);
  // Slot 63 is the last one; its odd index asks for a.wav, which exists.
  EXPECT_FALSE(empty(63));
}

TEST_F(SampleSlots, WithoutTheSoundSystemEverySlotStaysEmpty) {
  open_archive({{"door.waw", fixtures::wav_file(tone, fixtures::sine_pcm(tone, 500.0, 2205))}});
  const std::string list = world::game_sample_list();
  // Without sound_start() the names are still counted, but even door.waw, which is in the archive,
  // leaves its slot empty.
  EXPECT_EQ(world::load_samples(list.data(), list.size()), 44);
  EXPECT_TRUE(empty(world::sample_door));
  world::play_sample(world::sample_door);
}

}  // namespace

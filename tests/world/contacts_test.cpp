/*
 * Places small groups of objects near cell (10, 10) and checks which ones detect_contacts pairs
 * up. Some tests call it directly, others let a world tick run it and read the result from an
 * update callback. Contacts are mutual, limited to three per object, and depend on distance,
 * activity and a sprite, not on kind.
 */
#include "tests/kit/test_world.h"
#include "world/contacts.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using objects = std::vector<game_object*>;

// An object at cell (10, 10) shifted by (dx, dy) pixels.
kit::test_object& at(kit::test_world& w, int dx, int dy, uint8_t kind = kind_inert) {
  auto& o = w.add<kit::test_object>(10, 10, kind);
  // Positions are 16.16 fixed point, so whole pixels are shifted up by 16; the sprite is then
  // brought into line with the moved object.
  o.x += dx << 16;
  o.y += dy << 16;
  sprite_sync(o);
  return o;
}

TEST(Contacts, TouchWithinFourteenPixelsOnBothAxes) {
  struct distance_case {
    int dx, dy;
    bool touch;
  };
  // Each axis is tested alone: (14, -14) touches although it is almost 20 pixels away diagonally,
  // while (15, 0) does not.
  const distance_case cases[] = {{0, 0, true},    {14, 0, true},   {-14, 14, true}, {15, 0, false},
                                 {0, -15, false}, {14, -14, true}, {-15, 3, false}, {3, 15, false}};
  for (const distance_case& c : cases) {
    kit::test_world w;
    auto& a = at(w, 0, 0);
    auto& b = at(w, c.dx, c.dy);
    detect_contacts();
    EXPECT_EQ(w.contacts_of(a), c.touch ? objects{&b} : objects{}) << c.dx << "," << c.dy;
    EXPECT_EQ(w.contacts_of(b), c.touch ? objects{&a} : objects{});
  }
}

TEST(Contacts, EveryPairOfKindsTouches) {
  kit::test_world w;
  for (int ka = 0; ka <= kind_vent_puff; ++ka)
    for (int kb = 0; kb <= kind_vent_puff; ++kb) {
      // The world is shared by all the pairs, so the previous two objects must go or they would
      // show up as extra contacts.
      clear_men();
      auto& a = at(w, 0, 0, uint8_t(ka));
      auto& b = at(w, 5, 5, uint8_t(kb));
      detect_contacts();
      ASSERT_EQ(w.contacts_of(a), objects{&b}) << ka << " " << kb;
      ASSERT_EQ(w.contacts_of(b), objects{&a});
    }
}

TEST(Contacts, OnlyActiveObjectsWithSpritesTakePart) {
  kit::test_world w;
  auto& a = at(w, 0, 0);
  auto& gone = at(w, 1, 0);
  auto& hidden = at(w, 2, 0);
  auto& b = at(w, 3, 0);
  // All four objects lie within 3 pixels, so only the missing activity or sprite can keep these
  // two out.
  gone.active = 0;
  release_sprite(hidden);
  gone.contact_count = 2;   // stale counts are cleared
  detect_contacts();
  EXPECT_EQ(w.contacts_of(a), objects{&b});
  EXPECT_EQ(gone.contact_count, 0);
  EXPECT_EQ(hidden.contact_count, 0);
}

TEST(Contacts, AtMostThreeContactsFromTheHighestSlotDown) {
  kit::test_world w;
  auto& s0 = at(w, 0, 0);
  auto& s1 = at(w, 1, 0);
  auto& s2 = at(w, 2, 0);
  auto& s3 = at(w, 3, 0);
  auto& s4 = at(w, 4, 0);
  detect_contacts();
  // s4 fills up with s3, s2 and s1. s3 then adds s2 and s1, and s2 adds s1, which leaves all four
  // full. s0 has room of its own, but a pair needs room on both sides.
  EXPECT_EQ(w.contacts_of(s4), (objects{&s3, &s2, &s1}));
  EXPECT_EQ(w.contacts_of(s3), (objects{&s4, &s2, &s1}));
  EXPECT_EQ(w.contacts_of(s2), (objects{&s4, &s3, &s1}));
  EXPECT_EQ(w.contacts_of(s1), (objects{&s4, &s3, &s2}));
  EXPECT_EQ(w.contacts_of(s0), objects{});   // a fifth near three-contact objects
}

TEST(Contacts, AreReadInTheUpdateOfTheSameTick) {
  kit::test_world w;
  auto& a = at(w, 0, 0);
  auto& b = at(w, 20, 0);
  std::vector<int> seen;
  a.on_update = [&](kit::test_object& me) {
    seen.push_back(me.contact_count);
    return false;
  };
  w.tick();
  w.place(b, 10, 10);
  w.tick();
  // b moves into reach between the ticks, and the very next update already counts it, so detection
  // must run before the updates.
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_EQ(contact(a, 0), &b);
  EXPECT_EQ(contact(a, 1), nullptr);
}

TEST(Contacts, AnObjectRemovedEarlierInTheTickIsNoContactAnyMore) {
  kit::test_world w;
  auto& bonus = at(w, 0, 0, kind_bonus);
  auto& first = at(w, 2, 0, kind_player);
  auto& second = at(w, 4, 0, kind_player);
  int collected = 0;
  auto collect = [&](kit::test_object& me) {
    // contact_count may still cover an object removed during this tick, so the pointer has to be
    // tested before its kind is read.
    for (int k = 0; k < me.contact_count; ++k)
      if (game_object* o = contact(me, k); o && o->kind == kind_bonus) {
        ++collected;
        o->message(msg_hit, hit_remove);
      }
    return false;
  };
  first.on_update = collect;
  second.on_update = collect;
  w.tick();
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(w.slot_of(bonus), -1);
}

}  // namespace

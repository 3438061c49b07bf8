/*
 * Checks how objects get and lose their table slots, also in the middle of a tick. A new object
 * takes the lowest free slot, and `count` is one past the highest slot in use, not the number of
 * live objects. Updates go up through the slots, so the slot decides whether an object made or
 * removed during a tick still gets its turn. Removal also clears the object's entries in the class
 * lists.
 */
#include "tests/kit/test_world.h"
#include "world/class_lists.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

TEST(ObjectTable, NewObjectsReuseTheLowestFreeSlots) {
  kit::test_world w;
  std::vector<game_object*> o;
  for (int i = 0; i < 10; ++i) o.push_back(&w.add<kit::test_object>(i + 1, 5));
  remove_man(o[3]);
  remove_man(o[7]);
  EXPECT_EQ(object_table.count, 10);
  EXPECT_EQ(w.slot_of(w.add<kit::test_object>(1, 1)), 3);
  EXPECT_EQ(w.slot_of(w.add<kit::test_object>(1, 1)), 7);
  EXPECT_EQ(w.slot_of(w.add<kit::test_object>(1, 1)), 10);
}

// With slots 2 and 4 already free, removing 5 leaves 3 as the highest in use, so the count drops
// from 6 to 4. Removing 3 then takes it past free slot 2 down to 2.
TEST(ObjectTable, RemovingTheHighestSlotLowersTheCountPastFreeSlots) {
  kit::test_world w;
  std::vector<game_object*> o;
  for (int i = 0; i < 6; ++i) o.push_back(&w.add<kit::test_object>(i + 1, 5));
  remove_man(o[2]);
  remove_man(o[4]);
  EXPECT_EQ(object_table.count, 6);
  remove_man(o[5]);
  EXPECT_EQ(object_table.count, 4);
  remove_man(o[3]);
  EXPECT_EQ(object_table.count, 2);
  remove_man(nullptr);
  game_object* loose = new kit::test_object(9, 9);   // in no slot: only deleted
  remove_man(loose);
  EXPECT_EQ(object_table.count, 2);
}

TEST(ObjectTable, The113thObjectIsFatal) {
  kit::test_world w;
  // Spreads the 112 objects over rows 1 to 4, 30 to a row.
  for (int i = 0; i < max_men; ++i) w.add<kit::test_object>(1 + i % 30, 1 + i / 30);
  EXPECT_EQ(object_table.count, max_men);
  EXPECT_WORLD_FATAL(w.add<kit::test_object>(1, 1), "unable to allocate man");
  EXPECT_EQ(w.object_count(), max_men);
}

// Builds two parts in its constructor, as objects made of several do.
struct assembly : kit::test_object {
  assembly() : kit::test_object(10, 10) {
    left = spawn<kit::test_object>(9, 10);
    right = spawn<kit::test_object>(11, 10);
  }
  game_object* left;
  game_object* right;
};

// An object gets its slot only after its constructor has finished. The parts are therefore in
// lower slots and are updated before the object that built them.
TEST(ObjectTable, AnObjectBuildingOthersInItsConstructorTakesASlotAfterThem) {
  kit::test_world w;
  auto& a = w.add<assembly>();
  EXPECT_EQ(w.slot_of(*a.left), 0);
  EXPECT_EQ(w.slot_of(*a.right), 1);
  EXPECT_EQ(w.slot_of(a), 2);
  EXPECT_EQ(w.object_count(), 3);
}

// Removal empties the slot at once, so `victim`, which is still to come, gets no update, while the
// memory stays usable until the tick ends. `last` must still get its one update although the slots
// below it were emptied.
TEST(ObjectTable, ObjectsDeletingThemselvesAndOthersDuringATickLeaveTheTableValid) {
  kit::test_world w;
  auto& early = w.add<kit::test_object>(1, 1);
  auto& killer = w.add<kit::test_object>(2, 1);
  auto& victim = w.add<kit::test_object>(3, 1);
  auto& self = w.add<kit::test_object>(4, 1);
  auto& last = w.add<kit::test_object>(5, 1);
  killer.on_update = [&](kit::test_object& me) {
    victim.message(msg_hit, hit_remove);
    early.message(msg_hit, hit_remove);   // already updated in this tick
    me.message(msg_hit, hit_remove);      // and itself
    me.message(msg_hit, hit_remove);      // twice does no harm
    return true;
  };
  self.on_update = [](kit::test_object& me) {
    me.message(msg_hit, hit_remove);
    me.timer = 5;   // still valid until the tick ends
    return true;
  };
  victim.on_update = [](kit::test_object&) {
    ADD_FAILURE() << "a removed object is not updated";
    return true;
  };
  w.tick();
  EXPECT_EQ(w.object_count(), 1);
  EXPECT_EQ(w.slot_of(last), 4);
  EXPECT_EQ(last.updates, 1);
  // Each removed object has given its sprite back as well.
  EXPECT_EQ(w.scene().in_use(), 1);
  EXPECT_EQ(w.slot_of(w.add<kit::test_object>(1, 1)), 0);
}

TEST(ObjectTable, ObjectsCreatedDuringATickGoIntoFreeSlotsAndHigherOnesUpdateAtOnce) {
  kit::test_world w;
  auto& maker = w.add<kit::test_object>(1, 1);
  auto& gone = w.add<kit::test_object>(2, 1);
  w.send(gone, msg_hit, hit_remove);   // frees slot 1 before the tick
  w.add<kit::test_object>(3, 1);       // slot 1 again
  kit::test_object* made = nullptr;
  maker.on_update = [&](kit::test_object&) {
    if (!made) made = spawn<kit::test_object>(4, 1);
    return false;
  };
  w.tick();
  ASSERT_NE(made, nullptr);
  // `maker` is in slot 0 and the new object goes to slot 2, which this tick has yet to reach, so
  // it is updated in the tick that made it.
  EXPECT_EQ(w.slot_of(*made), 2);
  EXPECT_EQ(made->updates, 1);
}

TEST(ObjectTable, DeletedObjectsLeaveTheClassLists) {
  kit::test_world w;
  auto& a = w.add<kit::test_object>(1, 1);
  auto& b = w.add<kit::test_object>(2, 1);
  lift_list.add(&a);
  lift_list.add(&b);
  remove_man(&a);
  EXPECT_EQ(lift_list.at(0), nullptr);
  EXPECT_EQ(lift_list.at(1), &b);
  // Removal leaves a null entry and does not close the gap: `b` keeps index 1 and the count stays
  // 2. Loops over a class list must expect null.
  EXPECT_EQ(lift_list.count, 2);
  clear_men();
  EXPECT_EQ(lift_list.at(1), nullptr);
  EXPECT_EQ(object_table.count, 0);
}

// A list holds ten entries and does not look for duplicates, so one object can fill it. A full
// list answers -1, and reading outside it gives null.
TEST(ObjectTable, ClassListsRefuseEntriesBeyondTheirSize) {
  kit::test_world w;
  auto& a = w.add<kit::test_object>(1, 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lift_list.add(&a), i);
  EXPECT_EQ(lift_list.add(&a), -1);
  EXPECT_EQ(lift_list.at(10), nullptr);
  EXPECT_EQ(lift_list.at(-1), nullptr);
}

}  // namespace

// The player character's contacts, deaths, answers and halo: keys, bonuses,
// deadly objects, isles, the message handler and the arrival spiral.
#include "tests/world/player_fixture.h"

#include "world/bonus.h"
#include "world/class_lists.h"
#include "world/door_key.h"
#include "world/object_table.h"
#include "world/player_halo.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace {

using namespace player_kit;
using thing = kit::recording<kit::test_object>;

// Places scripted stand-still objects of a chosen kind on the player's cell, so each test decides
// the answers the player gets when it asks what it touches. The usual course is beside(),
// arrive(), one tick, then a look at the state, the score and the logged messages.
struct player_contact_test : player_test {
  // A still object on the player's cell answering `answer(type, arg)`.
  thing& beside(uint8_t kind, std::function<intptr_t(uint8_t, intptr_t)> answer, int dx = 0, int dy = 0) {
    auto& o = w.add<thing>(col, row, kind);
    o.on_update = [](kit::test_object&) { return true; };
    o.on_message = [answer](kit::test_object&, uint8_t type, intptr_t arg) { return answer(type, arg); };
    // Positions carry 16 fraction bits, so whole pixels are shifted up, and the sprite is synced
    // afterwards to show the moved place. A negative dy lifts the object.
    o.x += dx << 16;
    o.y += dy << 16;
    world::sprite_sync(o);
    return o;
  }
  // Test objects answer every message themselves, removals too.
  void drop(game_object& o) {
    // The sprite is released while the object is still in the table. The list is emptied too, so
    // the next case's player is its first entry.
    release_sprite(o);
    remove_man(&o);
    player_list.clear();
  }
  bool got(const void* o, uint8_t type, intptr_t arg) {
    // One match anywhere among the object's messages is enough, so neither order nor repeats show
    // here.
    for (auto& m : w.messages(o))
      if (m.type == type && m.arg == arg) return true;
    return false;
  }
};

// A panel with no room left refuses the item: it stays in the level and the
// player scores nothing for it, until there is room again.
TEST_F(player_contact_test, AFullPanelLeavesAKeyOrABonusLyingUnscored) {
  struct { const char* what; bool key; int value; panel_item_kind kind; int points; } cases[] = {
      {"key", true, 2, panel_key, 20}, {"bridge", false, 3, panel_bridge, 140}, {"charge", false, 8, panel_charge, 70}};
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    player_progress = player_progress_t();
    // These are the real classes, so refusal and taking run through their own message handlers and
    // not through a scripted answer.
    game_object& item = c.key ? static_cast<game_object&>(w.add<door_key>(col, row, c.value))
                              : static_cast<game_object&>(w.add<bonus>(col, row, c.value));
    player& p = arrive();
    // The panel starts with five fixed items, so this adds panel_capacity - 5 keys, numbered from
    // 8 upwards. None has colour 2, so the item below is refused for want of room and not as a
    // second key of its colour.
    for (int v = 8; p.panel.count < panel_capacity; ++v) panel_add(p.panel, panel_key, v);   // no colour of a real key
    w.tick();
    EXPECT_EQ(panel_count(p.panel, c.kind, -1), c.key ? panel_capacity - 5 : 0);
    EXPECT_EQ(player_progress.score[0], 0);
    ASSERT_GE(kit::test_world::slot_of(item), 0);   // still in the level
    EXPECT_TRUE(item.active);
    // Taking out the filler key 8 frees one place, and the next tick must pick up the item that
    // was refused before.
    panel_remove(p.panel, panel_key, 8);
    w.tick();
    EXPECT_EQ(player_progress.score[0], c.points);
    // A key of value 2 is stored as 2 and a charge of value 8 as 8 % 8 = 0. For the bridge, -1
    // counts items of whatever value.
    EXPECT_EQ(panel_count(p.panel, c.kind, c.key || c.kind == panel_charge ? c.value % 8 : -1), 1);
    for (panel_item_kind k : {panel_key, panel_bridge, panel_charge})   // a player takes only its fixed items away
      while (panel_remove(p.panel, k, -1)) {}
    w.send(p, msg_hit, hit_remove);
    // A taken item may already have left the object table, so the removal is sent just to one
    // still in it.
    if (kit::test_world::slot_of(item) >= 0) w.send(item, msg_hit, hit_remove);
  }
}

TEST_F(player_contact_test, OneKeyOfAColourIsTakenAndTheSecondStays) {
  auto colour_two = [](uint8_t type, intptr_t arg) -> intptr_t { return type == msg_query && arg == 0 ? 2 : 0; };
  thing& first = beside(kind_key, colour_two);
  thing& second = beside(kind_key, colour_two);
  // The answer passed to beside() does not see its object, so the handler is replaced by one that
  // can clear active when query 1 takes the key.
  for (thing* key : {&first, &second})   // a taken key leaves play
    key->on_message = [](kit::test_object& o, uint8_t type, intptr_t arg) -> intptr_t {
      if (type == msg_query && arg == 1) o.active = 0;
      return type == msg_query && arg == 0 ? 2 : 0;
    };
  player& p = arrive();
  w.tick();
  EXPECT_EQ(panel_count(p.panel, panel_key, 2), 1);
  EXPECT_EQ(player_progress.score[0], 20);
  // Exactly one of the two was taken. Which one is left open, as it depends on the order of the
  // search.
  EXPECT_NE(got(&first, msg_query, 1), got(&second, msg_query, 1));
  // Once the key is used, the one left can be taken.
  panel_remove(p.panel, panel_key, 2);
  // The freed colour lets the second key in, for another 20 points: 20 + 20 = 40.
  w.tick();
  EXPECT_TRUE(got(&first, msg_query, 1) && got(&second, msg_query, 1));
  EXPECT_EQ(player_progress.score[0], 40);
}

TEST_F(player_contact_test, BonusesScoreAndGiveTheirItems) {
  // One bonus value with the player's stock before and after. Refused bonuses score nothing and
  // get no msg_hit, while a life at nine lives is still taken for its 150 points and merely adds
  // no life.
  struct bonus_case {
    const char* what;
    // The bonus gives this as its answer to query 0. Values 8 to 13 stand for charges 0 to 5, so
    // 13 is charge 5 and 14 already falls outside.
    intptr_t value;
    int lives, bridges, charges;   // before
    int points;
    bool taken;
    // With a sample of -1 no sound is checked for the case.
    int lives_after, bridges_after, charges_after, sample;
  } cases[] = {
      {"plain", 0, 3, 0, 0, 100, true, 3, 0, 0, -1},
      {"time", 1, 3, 0, 0, 120, true, 3, 0, 0, -1},
      {"life", 2, 3, 0, 0, 150, true, 4, 0, 0, sample_cink1},
      {"life at nine lives", 2, 9, 0, 0, 150, true, 9, 0, 0, -1},
      {"bridge", 3, 3, 0, 0, 140, true, 3, 1, 0, sample_ice_br},
      {"bridge while carried", 3, 3, 1, 0, 0, false, 3, 1, 0, -1},
      {"charge 0", 8, 3, 0, 2, 70, true, 3, 0, 3, sample_mbox_get},
      {"charge 5 with three", 13, 3, 0, 3, 0, false, 3, 0, 3, -1},
      {"unknown value", 5, 3, 0, 0, 0, false, 3, 0, 0, -1},
      {"past the charges", 14, 3, 0, 0, 0, false, 3, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player_progress = player_progress_t();
    player_progress.lives[0] = static_cast<uint8_t>(c.lives);
    // Both logs run on from case to case, and the checks below expect one sound and look for a
    // single msg_hit, so they must start empty.
    w.samples().clear();
    kit::message_log().clear();
    intptr_t v = c.value;
    thing& b = beside(kind_bonus, [v](uint8_t type, intptr_t arg) -> intptr_t {
      return type == msg_query && arg == 0 ? v : 0;
    });
    player& p = arrive();
    for (int i = 0; i < c.bridges; ++i) panel_add(p.panel, panel_bridge, 0);
    // The charges already held are all of value 4, unlike the 0 and 5 on offer, so charge 5 is
    // turned down for the three carried and not for being a duplicate.
    for (int i = 0; i < c.charges; ++i) panel_add(p.panel, panel_charge, 4);
    w.tick();
    EXPECT_EQ(player_progress.score[0], c.points);
    EXPECT_EQ(got(&b, msg_hit, 0), c.taken);
    EXPECT_EQ(player_progress.lives[0], c.lives_after);
    EXPECT_EQ(panel_count(p.panel, panel_bridge, -1), c.bridges_after);
    EXPECT_EQ(panel_count(p.panel, panel_charge, -1), c.charges_after);
    if (c.sample >= 0) {
      EXPECT_EQ(w.samples().count(c.sample), 1);
    }
    w.send(p, msg_hit, hit_remove);
    drop(b);
  }
}

TEST_F(player_contact_test, DeadlyTouchesKillByTheirKind) {
  // The kind the object reports selects the dying state. The sphere here sits level with the
  // player; the same kind ten pixels higher makes the player fly off instead, as a later test
  // shows.
  struct deadly_case {
    const char* what;
    intptr_t kind;
    uint8_t state;
    int sample;
    int ticks_to_end;   // at most, until inactive
  } cases[] = {
      {"flame", 1, burnt, sample_fire, 80},
      {"sphere at the player's height", 3, sphere_death, sample_die_sph, 200},
      {"ghost storm", 5, trodden, -1, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.samples().clear();
    intptr_t k = c.kind;
    thing& d = beside(kind_deadly, [k](uint8_t type, intptr_t arg) -> intptr_t {
      return type == msg_query && arg == 200 ? k : type == msg_query && arg == 201 ? 2 : 0;
    });
    player& p = arrive();
    w.tick();
    EXPECT_EQ(p.state, c.state);
    EXPECT_EQ(p.outcome, outcome_dead);
    if (c.sample >= 0) {
      EXPECT_EQ(w.samples().count(c.sample), 1);
    }
    // The limit of 400 lies well above each case's bound, so a death that drags on fails the
    // comparison, and one that never ends fails the check of active as well.
    int ticks = w.run_until([&] { return !p.active; }, 400);
    EXPECT_LE(ticks, c.ticks_to_end);
    EXPECT_FALSE(p.active);
    // Once inactive, the player answers query 0 with 0 for a death; leaving through the exit gives
    // 1.
    EXPECT_EQ(w.send(p, msg_query, 0), 0);
    w.send(p, msg_hit, hit_remove);
    drop(d);
  }
}

TEST_F(player_contact_test, APatrollerAlongsideCatchesThePlayerWhoIsTroddenLater) {
  thing& patroller = beside(kind_deadly, [](uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == 200 ? 2 : 0;
  }, 3, 0);
  player& p = arrive();
  w.tick();
  EXPECT_EQ(p.state, caught);
  EXPECT_EQ(p.outcome, outcome_dead);
  EXPECT_TRUE(got(&patroller, msg_nudge, 1));
  // The outcome is settled at the first touch, but the pose is not: caught lasts through these 107
  // ticks and gives way to trodden on the very next one.
  w.run(107);
  EXPECT_EQ(p.state, caught);
  w.tick();
  EXPECT_EQ(p.state, trodden);
}

TEST_F(player_contact_test, LandingOnAPatrollerFromAboveBeatsIt) {
  thing& patroller = beside(kind_deadly, [](uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == 200 ? 2 : 0;
  });
  // The handler is replaced so that the hit takes the patroller out of play, which is what the
  // loop below waits for.
  patroller.on_message = [](kit::test_object& o, uint8_t type, intptr_t arg) -> intptr_t {
    if (type == msg_hit) o.active = 0;
    return type == msg_query && arg == 200 ? 2 : 0;
  };
  // Nothing supports the player two rows up, so it falls onto the patroller. Coming from above
  // turns the contact round: the patroller is hit and the player scores.
  player& p = arrive(col, row - 2);
  w.run_until([&] { return !patroller.active; }, 100);
  EXPECT_TRUE(got(&patroller, msg_hit, 1));
  EXPECT_EQ(player_progress.score[0], 80);
  EXPECT_EQ(p.outcome, outcome_playing);
}

TEST_F(player_contact_test, AnIsleOrASphereAboveSendsThePlayerFlying) {
  for (uint8_t kind : {kind_isle, kind_deadly}) {
    SCOPED_TRACE(int(kind));
    // One script serves both kinds: a deadly object is asked query 200 and reports kind 3, and
    // other questions get 2.
    thing& o = beside(kind, [](uint8_t type, intptr_t arg) -> intptr_t {
      return type == msg_query && arg == 200 ? 3 : 2;
    }, 0, -10);
    player& p = arrive();
    w.tick();
    EXPECT_EQ(p.state, fly_off);
    EXPECT_EQ(p.outcome, outcome_dead);
    EXPECT_EQ(w.send(p, msg_hit, hit_fly_off), 0);   // already dying
    w.send(p, msg_hit, hit_remove);
    drop(o);
  }
}

TEST_F(player_contact_test, ShadedOrOnATransportThePlayerIsNotCrushed) {
  put(col, row, house_code);
  player& p = arrive();
  move(p, control_up);
  ASSERT_EQ(p.house_depth, 1);
  // Inside the house the player refuses crushing and pushing, and answers the blocking queries
  // with 0, as if it were not in the cell.
  EXPECT_EQ(w.send(p, msg_hit, hit_crush), 0);
  EXPECT_EQ(w.send(p, msg_push, 0x10000), 0);
  EXPECT_EQ(w.send(p, msg_query, query_blocks_move), 0);
  EXPECT_EQ(w.send(p, msg_query, 18222), 0);
  EXPECT_EQ(p.outcome, outcome_playing);
  move(p, control_down);
  EXPECT_EQ(w.send(p, msg_query, query_blocks_move), 1);
  EXPECT_EQ(w.send(p, msg_query, query_body), 1);
  EXPECT_EQ(w.send(p, msg_query, 18222), 1);

  // The flags of the code under the player are redefined instead of moving it, so the cell alone
  // makes the difference: a crush is refused on a transport and lands once the flag is gone.
  w.define(house_code, cell_transport);
  EXPECT_EQ(w.send(p, msg_hit, hit_crush), 0);
  EXPECT_EQ(p.outcome, outcome_playing);
  w.define(house_code, 0);
  EXPECT_EQ(w.send(p, msg_hit, hit_crush), 1);
  EXPECT_EQ(p.outcome, outcome_dead);
  EXPECT_EQ(w.send(p, msg_query, query_body), 0);
}

TEST_F(player_contact_test, RaisedOnlyAtRestInFrontPose) {
  player& p = arrive();
  // arrive() leaves the player facing left, where raising is refused; the same message succeeds
  // after face_screen() has turned it to the front.
  EXPECT_EQ(w.send(p, msg_raise, 1), 0);   // facing left
  face_screen(p);
  EXPECT_EQ(w.send(p, msg_raise, 1), 1);
  EXPECT_EQ(p.state, pushed_up);
}

TEST_F(player_contact_test, QueryAwardsAndLives) {
  player& p = arrive();
  EXPECT_EQ(w.send(p, msg_query, 20), 1);
  EXPECT_EQ(w.send(p, msg_query, 21), 1);
  // The two queries together are worth 310 points, and the sound is played once between them.
  EXPECT_EQ(player_progress.score[0], 310);
  EXPECT_EQ(w.samples().count(sample_cink1), 1);
  player_progress.lives[0] = 8;
  // The first call goes from 8 to 9 lives with a sound. The second meets the limit of nine and
  // does neither, so the sound count rises from 1 to 2.
  player_add_life(p);
  player_add_life(p);
  EXPECT_EQ(player_progress.lives[0], 9);
  EXPECT_EQ(w.samples().count(sample_cink1), 2);
}

TEST_F(player_contact_test, SevenHalosSpiralInAndTheFirstMakesThePlayerAppear) {
  // The player is added without arrive(), which would send the halo's message by hand; here the
  // halos themselves must bring it in.
  player& p = w.add<player>(col, row, 0);
  std::vector<player_halo*> halos;
  for (int s = 0; s < max_men; ++s)
    if (auto* h = dynamic_cast<player_halo*>(man_at(s))) halos.push_back(h);
  ASSERT_EQ(halos.size(), 7u);
  // The halos are spaced by sevenths of 65536, so the second has phase 9362 after integer
  // division.
  EXPECT_EQ(halos[1]->phase, 65536 / 7);
  EXPECT_EQ(w.scene().sprite(halos[0]->sprite).z, 30000);
  // With row 19 the reference height is 19 * 24 - 1 = 455, and the first halo starts at least 195
  // pixels away from it.
  int far = std::abs(w.pixel_of(*halos[0]).y - (row * 24 - 1));
  EXPECT_GE(far, 195);
  w.tick();
  EXPECT_EQ(w.scene().sprite(halos[0]->sprite).z, 20000);
  w.run(49);   // 51 steps take the timer past 0
  EXPECT_EQ(p.state, waiting);
  EXPECT_LT(std::abs(w.pixel_of(*halos[0]).x - resting_x(col)), 10);
  // This is the 51st tick: the player gets its sprite and stops moving, and all the halos leave
  // the table in the same tick.
  w.tick();
  EXPECT_EQ(p.moving, 0);
  ASSERT_GE(p.sprite, 0);
  int left = 0;
  // An empty slot gives a null pointer, and dynamic_cast turns null into null, so it adds nothing
  // to the count.
  for (int s = 0; s < max_men; ++s) left += dynamic_cast<player_halo*>(man_at(s)) != nullptr;
  EXPECT_EQ(left, 0);
  w.tick();
  EXPECT_EQ(p.state, idle);
}

}  // namespace

// The password viewer as a player meets it: the real program started on the
// headless host in a fresh copy of the sample data's folder, with its own
// records folder, driven by an input script and read back from its capture.
#include "common/stored_records.h"
#include "data/archive.h"
#include "data/password_texts.h"
#include "flow/win/registry_records.h"
#include "pwlister/password_list.h"
#include "pwlister/resource.h"
#include "pwlister/viewer_texts.h"
#include "platform/win32/registry.h"
#include "tests/e2e/kit/game_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;
using lines = std::vector<std::string>;

// The window's client points: Reset at (40, 360) and Ok at (200, 360), 60 x 30.
const std::string title = "\"Drevanor - hesla\"";
const std::string ready = "window " + title + "\nwait 100ms\n";
// The click lands in the middle of the button: 40 + 30 across and 360 + 15 down. The wait lets the
// viewer act before the script's next step.
const std::string reset = "click " + title + " 70 375\nwait 100ms\n";
const std::string ok = "click " + title + " 230 375\n";

// Five modes of two bytes, zones opened and then levels done: one player has reached level 4 of
// the second zone, the second mode has nothing, and the fourth has five zones opened with no level
// done in the last.
const bytes played = {2, 4, 0, 0, 1, 10, 5, 0, 1, 3};

// The viewer in the game's copy of the system: both programs run from one
// folder with one records folder, the progress stored and read back as both
// keep it.
struct viewer_run {
  e2e::game_run game;
  fs::path current_folder;   // of the viewer's runs; its own folder when empty

  e2e::run_result run(const std::string& script, std::vector<std::pair<std::string, std::string>> env = {}) const {
    e2e::run_request r;
    r.program = game.folder / "pwlister";
    r.folder = current_folder;
    r.script = script;
    r.env = std::move(env);
    // Every run is given the records folder of `game`, so what the game writes is what the viewer
    // reads, and the other way round.
    return e2e::run_with_records(r, game.records);
  }
  void store_progress(const bytes& stored) const {
    // A failed ASSERT leaves only this helper, not the test that called it, and needs a function
    // returning void.
    ASSERT_TRUE(game.store(common::registry_progress, win32::REG_BINARY, stored));
  }
  // Empty when no value is stored, which the tests tell apart from ten zero bytes.
  std::optional<bytes> stored_progress() const { return game.value(common::registry_progress); }

  // What the list holds for stored progress bytes: the viewer's own list of
  // the sample data's password texts.
  lines expected_for(const bytes& stored) {
    // The password texts are read while the archive is open, so loading must stay between arc_open
    // and arc_close. The file must still be in the folder when this is called.
    data::data_archive archive;
    EXPECT_TRUE(data::arc_open(archive, (game.folder / "vmdata.dta").c_str()));
    common::password_table table = common::builtin_password_table(common::password_edition::windows);
    data::load_password_texts(table);
    data::arc_close(archive);
    // Without this check, texts missing both here and in the viewer would compare equal, and the
    // tests would pass on empty passwords.
    EXPECT_NE(table.records[0].text[0], '\0') << "the sample data's passwords";
    common::level_progress p{};
    common::read_progress(stored, p);
    const auto instance = reinterpret_cast<win32::HINSTANCE>(0x00400000);
    pwlister::register_viewer_resources(instance);
    pwlister::load_viewer_texts(instance);
    // This is the same function that password_list_test.cpp checks line by line, so the runs here
    // test what the program feeds it and shows, not the layout again.
    return pwlister::password_lines(table, p, [](unsigned id) { return pwlister::viewer_text(id); });
  }
};

// The lines of the viewer's one list as the window closed.
lines shown_lines(const e2e::run_result& r) {
  // Anything but one window with one list gives a line that no expected list holds, so the
  // caller's comparison fails instead of an index running past the end.
  std::vector<const e2e::display*> d = r.titled("Drevanor - hesla");
  if (d.size() != 1 || d[0]->lists.size() != 1) return {"<no list shown>"};
  return d[0]->lists[0].lines;
}

const lines nothing_earned = {"<zadne hesla neziskany>"};

TEST(Pwlister, ListsWhatKorvaWKeptAndScrollsIt) {
  viewer_run v;
  v.store_progress(played);
  // A game of korva_w keeps the progress it read (password.txt is there) and
  // writes its whole record back.
  std::ofstream(v.game.folder / "password.txt") << "";
  namespace game_steps = e2e::launcher_steps;
  // Starts the game from its launcher, stays in it for two seconds, leaves with ESCAPE and Q, and
  // quits the launcher once it is ready again.
  e2e::run_result game = v.game.run(game_steps::ready + game_steps::play +
                                    "window \"Korvessa\"\nwait 2s\nkey ESCAPE\nwait 1s\nkey Q\n" + game_steps::ready +
                                    game_steps::quit);
  ASSERT_EQ(game.exit_code, 0) << game.summary();
  // The bytes must survive the game's own write, so the viewer run below reads a record the game
  // has written, not the one the test stored.
  ASSERT_EQ(v.stored_progress(), played) << "written back by the game";

  // The wheel turns at (150, 150), inside the list, which covers 30 to 270 across and 40 to 340
  // down. One shot before and one after let the two positions be compared.
  e2e::run_result r = v.run(ready + "shot " + title + " start\nwheel " + title + " 150 150 -2\nwait 100ms\nshot " +
                            title + " scrolled\n" + ok);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.boxes.empty()) << r.summary();
  const lines expected = v.expected_for(played);
  // The list must be longer than its box can show, or the wheel would have nothing to scroll.
  ASSERT_GT(expected.size(), 40u);
  EXPECT_EQ(shown_lines(r), expected);
  EXPECT_EQ(expected[0], "Mod: jeden hrac:");

  std::vector<const e2e::display*> d = r.titled("Drevanor - hesla");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->width, 300);
  EXPECT_EQ(d[0]->height, 400);
  ASSERT_FALSE(d[0]->last.empty());
  EXPECT_EQ(d[0]->last.at(5, 5), 0xC0C0C0u) << "the window's background";
  EXPECT_TRUE(e2e::shows_text(d[0]->controls, "Ok"));
  EXPECT_TRUE(e2e::shows_text(d[0]->controls, "Reset"));
  const e2e::lists start = r.shot_lists("start"), scrolled = r.shot_lists("scrolled");
  ASSERT_EQ(start.size(), 1u);
  ASSERT_EQ(scrolled.size(), 1u);
  EXPECT_EQ(start[0].x, 30);
  EXPECT_EQ(start[0].y, 40);
  EXPECT_EQ(start[0].w, 240);
  EXPECT_EQ(start[0].h, 300);
  EXPECT_EQ(start[0].top, 0);
  EXPECT_EQ(scrolled[0].top, 6) << "two notches of the wheel";
  EXPECT_TRUE(e2e::shows_text(r.shot_controls("start"), "Mod: jeden hrac:"));
  EXPECT_FALSE(e2e::shows_text(r.shot_controls("scrolled"), "Mod: jeden hrac:"));
}

TEST(Pwlister, FindsItsArchiveBesideItselfStartedFromAnotherFolder) {
  viewer_run v;
  v.store_progress(played);
  // Here the current folder is not the program's, so an archive looked up by its bare name against
  // the current folder would be sought in the wrong place.
  v.current_folder = v.game.folder.parent_path();
  e2e::run_result r = v.run(ready + ok);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.boxes.empty()) << r.summary();
  EXPECT_EQ(shown_lines(r), v.expected_for(played));
}

TEST(Pwlister, ResetAnsweredYesClearsTheProgressOfBothPrograms) {
  viewer_run v;
  v.store_progress(played);
  // Each value gets content of its own, so a reset that cleared or mixed up a neighbouring value
  // would show. The volume is four bytes because it is stored as a REG_DWORD.
  const bytes names(18, 'N'), fame(195, 'F'), volume{0x30, 0, 0x40, 0};
  ASSERT_TRUE(v.game.store(common::registry_names, win32::REG_BINARY, names));
  ASSERT_TRUE(v.game.store(common::registry_hall_of_fame, win32::REG_BINARY, fame));
  ASSERT_TRUE(v.game.store(common::registry_sound_volume, win32::REG_DWORD, volume));
  // The answer is given ahead of the click, so it is already in place when the question opens.
  e2e::run_result r = v.run(ready + "answer yes\n" + reset + ok);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
  EXPECT_EQ(r.boxes[0].title, "Zmazat hesla");
  EXPECT_EQ(r.boxes[0].text, "Jsi si jist, ze chces zmazat hesla?\nVsechny hesla budou ztraceny!");
  EXPECT_EQ(r.boxes[0].answer, "yes");
  ASSERT_EQ(r.boxes[0].lists.size(), 1u);
  EXPECT_EQ(r.boxes[0].lists[0].lines, v.expected_for(played)) << "asked over the passwords";
  EXPECT_EQ(shown_lines(r), nothing_earned);
  // The reset keeps the value and writes ten zeros to it; deleting it would give an empty optional
  // and fail here.
  EXPECT_EQ(v.stored_progress(), bytes(10, 0));
  EXPECT_EQ(v.game.value(common::registry_names), names) << "the rest of the record is kept";
  EXPECT_EQ(v.game.value(common::registry_hall_of_fame), fame);
  EXPECT_EQ(v.game.value(common::registry_sound_volume), volume);

  flow::game_records game = flow::start_records();
  // Nonzero values are set first, so the zeros checked below can only come from reading the store,
  // not from the starting state.
  for (common::mode_progress& m : game.progress.modes) m = {3, 3};
  e2e::with_records(v.game.records, [&] { flow::read_registry_records(game); });
  for (const common::mode_progress& m : game.progress.modes) {
    EXPECT_EQ(m.zones_opened, 0) << "the game's read of the store";
    EXPECT_EQ(m.levels_done, 0);
  }
}

TEST(Pwlister, ResetChangesNothingUnlessAnsweredYesOnProgress) {
  struct reset_case {
    const char* what;
    std::optional<bytes> stored;
    std::string script;
    size_t boxes;
    bool earned;
  } cases[] = {
      {"answered no", played, ready + "answer no\n" + reset + ok, 1, true},
      {"no progress: nothing asked", bytes(10, 0), ready + reset + ok, 0, false},
      {"no key: nothing asked", std::nullopt, ready + reset + ok, 0, false},
  };
  for (const reset_case& c : cases) {
    SCOPED_TRACE(c.what);
    viewer_run v;
    // With no stored bytes nothing is written at all, so the viewer starts without the value.
    if (c.stored) v.store_progress(*c.stored);
    e2e::run_result r = v.run(c.script);
    ASSERT_EQ(r.exit_code, 0) << r.summary();
    ASSERT_EQ(r.boxes.size(), c.boxes) << r.summary();
    EXPECT_EQ(shown_lines(r), c.earned ? v.expected_for(played) : nothing_earned);
    // For the case without a key this compares with an empty optional: a refused or needless reset
    // must not create the value either.
    EXPECT_EQ(v.stored_progress(), c.stored);
  }
}

TEST(Pwlister, OkAndClosingTheWindowEndWithZero) {
  for (const std::string& end : {ok, "close " + title + "\n"}) {
    viewer_run v;
    e2e::run_result r = v.run(ready + end);
    EXPECT_EQ(r.exit_code, 0) << end << r.summary();
    EXPECT_EQ(r.titled("Drevanor - hesla").size(), 1u) << end;
    EXPECT_TRUE(r.boxes.empty()) << end << r.summary();
  }
}

TEST(Pwlister, FailuresAreShownAndNeverTakenForSuccess) {
  // Worked out before the cases run and from a folder of its own, since one case removes the
  // archive these lines are read from.
  const lines earned_shown = viewer_run{}.expected_for(played);
  struct failure_case {
    const char* what;
    const char* removed;
    std::vector<std::pair<std::string, std::string>> env;
    // The cases that never get a window use only a timeout, as waiting for the window would wait
    // for something that does not come.
    std::string script;
    // A failure at the start ends with 1. A failed reset is reported in a box, and the viewer then
    // goes on until Ok ends it with 0.
    int exit_code;
    std::vector<e2e::box> boxes;
    bool window;
  } cases[] = {
      {"no archive", "vmdata.dta", {}, "timeout 5s\n", 1,
       {{"Drevanor - hesla", "unable to open file 'vmdata.dta'", "ok", {}}}, false},
      {"no window", nullptr, {{"KORVA_FAULTS", "user.CreateWindowEx"}}, "timeout 5s\n", 1,
       {{"Drevanor - hesla", "unable to create the window", "ok", {}}}, false},
      {"the store refuses the write", nullptr, {{"KORVA_FAULTS", "registry.write"}},
       ready + "answer yes\n" + reset + ok, 0,
       {{"Zmazat hesla", "Jsi si jist, ze chces zmazat hesla?\nVsechny hesla budou ztraceny!", "yes", {}},
        {"Zmazat hesla", "The passwords could not be reset.", "ok", {}}},
       true},
      // The key's opening and the value's read at the start pass; the
      // reset's opening of the key finds the store locked.
      {"the key will not open for the reset", nullptr, {{"KORVA_FAULTS", "registry.lock@2"}},
       ready + "answer yes\n" + reset + ok, 0,
       {{"Zmazat hesla", "Jsi si jist, ze chces zmazat hesla?\nVsechny hesla budou ztraceny!", "yes", {}},
        {"Zmazat hesla", "The passwords could not be reset.", "ok", {}}},
       true},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    viewer_run v;
    v.store_progress(played);
    if (c.removed) fs::remove(v.game.folder / c.removed);
    e2e::run_result r = v.run(c.script, c.env);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.summary();
    // Stops here on a different count, because the loop below indexes both vectors by the expected
    // size.
    ASSERT_EQ(r.boxes.size(), c.boxes.size()) << r.summary();
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(r.boxes[i].title, c.boxes[i].title);
      EXPECT_EQ(r.boxes[i].text, c.boxes[i].text);
      EXPECT_EQ(r.boxes[i].answer, c.boxes[i].answer);
    }
    EXPECT_EQ(r.titled("Drevanor - hesla").size(), c.window ? 1u : 0u);
    EXPECT_EQ(v.stored_progress(), played) << "the store keeps the progress";
    if (!c.window) continue;
    // The last box is the failure message. The list behind it must still hold the passwords, so
    // the viewer may not empty it before the write has succeeded.
    ASSERT_EQ(r.boxes.back().lists.size(), 1u);
    EXPECT_EQ(r.boxes.back().lists[0].lines, earned_shown) << "the list as the failure showed";
    EXPECT_EQ(shown_lines(r), earned_shown) << "and as it ended";
  }
}

// The game's first level won (its exit code) earns one player its first
// password; the viewer lists it as the game's own archive spells it, the
// password the game's title menu takes. After a reset the game's next run
// reads no progress and keeps none.
TEST(Pwlister, APasswordEarnedInTheGameIsListedAndItsResetReachesTheGame) {
  namespace game_steps = e2e::launcher_steps;
  viewer_run v;
  std::ofstream(v.game.folder / "password.txt") << "earned";
  const std::string level = "window \"Korvessa\"\nwait 1s\n";
  const std::string leave = "wait 1s\nkey ESCAPE\nwait 1s\nkey Q\n" + game_steps::ready + game_steps::quit;
  const std::string won = "type \"brickfjord\"\nwait 4500ms\nkey ESCAPE\nwait 4s\n";
  e2e::run_result game = v.game.run(game_steps::ready + game_steps::play + level + won + leave);
  ASSERT_EQ(game.exit_code, 0) << game.summary();
  // Nothing was stored beforehand, so the first pair comes from this win alone: one zone opened,
  // one level done.
  ASSERT_EQ(v.stored_progress(), (bytes{1, 1, 0, 0, 0, 0, 0, 0, 0, 0})) << "the first level won";

  data::data_archive archive;
  // This is the game's archive, not the vmdata.dta the viewer reads, so the comparison below also
  // holds the two to the same spelling.
  ASSERT_TRUE(data::arc_open(archive, (v.game.folder / "vmdemo.dta").c_str()));
  common::password_table accepted = common::builtin_password_table(common::password_edition::windows);
  data::load_password_texts(accepted);
  data::arc_close(archive);
  const std::string first = accepted.records[0].text;
  ASSERT_FALSE(first.empty());

  e2e::run_result r = v.run(ready + "answer yes\n" + reset + ok);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
  ASSERT_EQ(r.boxes[0].lists.size(), 1u);
  // The list is read as it stood behind the question, since the answer yes clears it before the
  // window closes.
  EXPECT_EQ(r.boxes[0].lists[0].lines,
            (lines{"Mod: jeden hrac:", "", "Zona \"Na hrade\":", "", "  Level      Heslo", "      1    " + first, "",
                   "--------------------------", "", ""}));
  EXPECT_EQ(shown_lines(r), nothing_earned);

  // The level is entered and left without winning. A game that still held the old progress would
  // write 1, 1 back over the zeros.
  game = v.game.run(game_steps::ready + game_steps::play + level + leave);
  ASSERT_EQ(game.exit_code, 0) << game.summary();
  EXPECT_EQ(v.stored_progress(), bytes(10, 0)) << "the game read the reset and wrote it back";
}

}  // namespace

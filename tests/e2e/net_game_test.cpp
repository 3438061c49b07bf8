// Two real copies of the Windows game playing one network game over the
// same-machine link on the headless host: both choose a two-player game in
// the launcher, the host quits the level from its pause screen, and both
// go back to the launcher.
#include "tests/e2e/kit/program_run.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string launcher = "\"Korvessa demonstration\"";
const std::string ready = "window " + launcher + "\nwait 300ms\n";
const std::string two_players = "click " + launcher + " 30 150\n";
const std::string play = "click " + launcher + " 250 245\n";
const std::string quit = "click " + launcher + " 70 245\n";

struct side {
  const char* part;
  std::string script;
};

TEST(NetGameOnOneMachine, TwoCopiesPlayOneLevelInLockstepAndGoBackToTheLauncher) {
  temp_folder runtime;
  const side sides[] = {
      {"host", ready + two_players + play + "window \"Korvessa\"\nwait 3s\nkey ESCAPE\nwait 1s\nkey Q\n" + ready + quit},
      {"guest", ready + two_players + play + "window \"Korvessa\"\n" + ready + quit},
  };
  std::vector<e2e::running_program> running;
  for (const side& s : sides) {
    const fs::path folder = e2e::copy_of_bin();
    e2e::run_request r;
    r.program = folder / "korva_w";
    r.args = {"net-game"};
    r.script = s.script;
    r.env = {{"KORVA_NET_SAME_MACHINE", s.part},
             {"XDG_RUNTIME_DIR", runtime.path()},
             {"XDG_CONFIG_HOME", (folder.parent_path() / "config").string()}};
    r.real_seconds = 120;
    running.push_back(e2e::start_program(r));
  }
  const e2e::run_result host = e2e::finish(running[0]);
  const e2e::run_result guest = e2e::finish(running[1]);
  ASSERT_EQ(host.exit_code, 0) << host.summary();
  ASSERT_EQ(guest.exit_code, 0) << guest.summary();
  EXPECT_TRUE(host.boxes.empty()) << host.summary();
  EXPECT_TRUE(guest.boxes.empty()) << guest.summary();
  // The guest's script never quits the level: the host's Esc and Q reached
  // it as the keys of their shared frames, and both closed the game.
  for (const e2e::run_result* r : {&host, &guest}) {
    size_t presents = 0;
    for (const e2e::display* d : r->titled("Korvessa")) presents += d->hashes.size();
    EXPECT_GE(presents, size_t(100)) << "the level's frames";
  }
}

}  // namespace

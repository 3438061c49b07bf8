// The run command's answers before it builds anything: a name that is no
// program of the system, and no display to open a window on.
#include "tests/e2e/kit/program_run.h"

#include <gtest/gtest.h>

namespace {

e2e::run_result run_sh(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env) {
  e2e::run_request r;
  r.program = std::filesystem::path(KORVA_SOURCE_DIR) / "run.sh";
  r.folder = KORVA_SOURCE_DIR;
  r.args = std::move(args);
  r.env = std::move(env);
  r.real_seconds = 60;
  return e2e::run_program(r);
}

TEST(RunSh, ANameThatIsNoProgramIsRefusedWithTheList) {
  e2e::run_result r = run_sh({"korva-w"}, {});
  EXPECT_EQ(r.exit_code, 2) << r.summary();
  EXPECT_NE(r.err.find("'korva-w' is no program of this system; the programs are: korva_w korva demoshell setup "
                       "unplacer pwlister"),
            std::string::npos)
      << r.err;
}

TEST(RunSh, WithoutADisplayItSaysSoAndStops) {
  e2e::run_result r = run_sh({"korva_w", "net-game"}, {{"KORVA_HOST", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.exit_code, 1) << r.summary();
  EXPECT_NE(r.err.find("there is no display to open a window on"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("KORVA_HOST=headless"), std::string::npos) << r.err;
}

}  // namespace

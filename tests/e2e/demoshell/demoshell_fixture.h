// The demo launcher's test folder: the real program copied into a folder of
// its own with a generated font and a stand-in for the game that writes
// down how it was started (and a decoy of it on PATH), run on the headless
// host from a script.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/font_writer.h"
#include "fixtures/temp_folder.h"
#include "tests/e2e/kit/program_run.h"

namespace demoshell_test {

namespace fs = std::filesystem;

inline const std::string title = "Korvessa demo";
inline const std::string shown = "window \"" + title + "\"\nwait 100ms\nshot \"" + title + "\" notice\n";

// The font's colours: glyph code c is (c x 2, 255 - c, c x 5 mod 256).
inline fixtures::bytes font_palette() {
  fixtures::bytes p(768);
  for (int c = 0; c < 256; ++c) p[3 * c] = uint8_t(2 * c), p[3 * c + 1] = uint8_t(255 - c), p[3 * c + 2] = uint8_t(5 * c);
  return p;
}

// A program file that writes down its path, its arguments and its folder.
inline void write_recorder(const fs::path& path, const fs::path& record) {
  std::ofstream(path) << "#!/bin/sh\n{ echo \"$0\"; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd; } > '"
                      << record.string() << "'\n";
  fs::permissions(path, fs::perms::owner_all);
}

inline std::vector<std::string> lines_of(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class Demoshell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    fs::copy_file(e2e::program_path("demoshell"), program());
    fixtures::sman_set font = fixtures::font_set(true);
    font.palette = font_palette();
    ASSERT_TRUE(fixtures::write_file(dir_ / "font.spr", fixtures::sman_write(font)));
    write_recorder(dir_ / "korva_w", dir_ / "started.txt");
    fs::create_directory(folder() / "decoy");
    write_recorder(folder() / "decoy" / "korva_w", dir_ / "decoy-started.txt");
  }

  fs::path program() const { return fs::path(dir_.path()) / "demoshell"; }
  fs::path folder() const { return dir_.path(); }

  // A run of the program with the decoy first on PATH.
  e2e::run_request request(const std::string& script, std::vector<std::pair<std::string, std::string>> env = {},
                           fs::path current = {}) const {
    env.emplace_back("PATH", (folder() / "decoy").string() + ":" + std::getenv("PATH"));
    return {program(), {}, current, script, env, 60};
  }
  e2e::run_result run(const std::string& script, std::vector<std::pair<std::string, std::string>> env = {},
                      fs::path current = {}) {
    return e2e::run_program(request(script, std::move(env), std::move(current)));
  }

  // The stand-in's record once it has run: path, argument count, arguments,
  // folder.
  std::vector<std::string> started() {
    if (!e2e::wait_for_file(folder() / "started.txt", 10)) return {};
    // The record is written at once; give the shell its last line.
    for (int i = 0; i < 100 && lines_of(folder() / "started.txt").size() < 3; ++i) ::usleep(20000);
    return lines_of(folder() / "started.txt");
  }

 private:
  temp_folder dir_;
};

}  // namespace demoshell_test

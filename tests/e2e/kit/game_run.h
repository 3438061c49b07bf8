// One player's copy of the Windows game for an end-to-end test: a fresh copy
// of the build's bin folder (programs and sample data), its own records
// folder for the registry, and the registry values read and stored the way
// the game and the password viewer do.
#pragma once

#include "platform/win32/types.h"
#include "tests/e2e/kit/program_run.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Runs f with the test's own registry calls reaching the records folder.
template <typename F>
void with_records(const std::filesystem::path& records, F f) {
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = before ? before : "";
  setenv("XDG_CONFIG_HOME", records.c_str(), 1);
  f();
  if (before) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

// Runs a program with XDG_CONFIG_HOME = `records`, added to the request's
// environment, and a long guard (the virtual clock ends an overdue run).
run_result run_with_records(run_request request, const std::filesystem::path& records);

// A value of the registry record that runs with XDG_CONFIG_HOME = `records`
// keep (the game's and the password viewer's); nothing when it is missing.
std::optional<std::vector<uint8_t>> registry_value(const std::filesystem::path& records, const char* name);
// Stores a value there, creating the key; false when that fails.
bool store_registry_value(const std::filesystem::path& records, const char* name, win32::DWORD type,
                          const std::vector<uint8_t>& data);

struct game_run {
  std::filesystem::path folder = copy_of_bin();
  std::filesystem::path records = folder.parent_path() / "config";
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;

  // Runs korva_w of the copy with the input script.
  run_result run(const std::string& script) const;
  // The language text the program shows, from its own file ("" without it).
  std::string text(int index) const;
  // A value of the registry record as the program left it; nothing when missing.
  std::optional<std::vector<uint8_t>> value(const char* name) const { return registry_value(records, name); }
  // Stores a value as another program (or an earlier game) would have.
  bool store(const char* name, win32::DWORD type, const std::vector<uint8_t>& data) const {
    return store_registry_value(records, name, type, data);
  }
};

// The launcher's part of an input script: its window (the title as the
// script quotes it), and clicks at its controls' client points.
namespace launcher_steps {
inline const std::string launcher = "\"Korvessa demonstration\"";
inline const std::string ready = "window " + launcher + "\nwait 300ms\n";
inline const std::string two_players = "click " + launcher + " 30 150\n";
inline const std::string sounds_off = "click " + launcher + " 30 210\n";
inline const std::string play = "click " + launcher + " 250 245\n";
inline const std::string help = "click " + launcher + " 160 245\n";
inline const std::string quit = "click " + launcher + " 70 245\n";
}  // namespace launcher_steps

}  // namespace e2e

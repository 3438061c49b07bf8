#include "tests/e2e/kit/game_run.h"

#include "common/stored_records.h"
#include "data/lang.h"
#include "platform/win32/registry.h"

#include <cstdlib>

namespace e2e {
namespace {

std::string key_path() {
  std::string path = common::registry_key_base;
  path += common::registry_key_version;
  return path;
}

// The test's own registry calls reach the run's records folder.
template <typename F>
void with_records(const std::filesystem::path& records, F f) {
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = before ? before : "";
  setenv("XDG_CONFIG_HOME", records.c_str(), 1);
  f();
  if (before) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

run_result game_run::run(const std::string& script) const {
  run_request r;
  r.program = folder / "korva_w";
  r.args = args;
  r.script = script;
  r.env = env;
  r.env.emplace_back("XDG_CONFIG_HOME", records.string());
  r.real_seconds = 300;   // a guard only: the virtual clock ends an overdue run
  return run_program(r);
}

std::string game_run::text(int index) const {
  common::text_table t;
  if (!data::load_lang(t, (folder / "lang_w.lzt").c_str())) return "";
  std::string out = index >= 0 && size_t(index) < common::lang_texts_windows && t.text[index] ? t.text[index] : "";
  common::free_lang(t);
  return out;
}

std::optional<std::vector<uint8_t>> registry_value(const std::filesystem::path& records, const char* name) {
  std::optional<std::vector<uint8_t>> out;
  with_records(records, [&] {
    win32::HKEY k = nullptr;
    if (win32::RegOpenKeyEx(win32::HKEY_LOCAL_MACHINE, key_path().c_str(), 0, win32::KEY_ALL_ACCESS, &k) != 0) return;
    win32::DWORD size = 4096;
    std::vector<uint8_t> data(size);
    if (win32::RegQueryValueEx(k, name, nullptr, nullptr, data.data(), &size) == 0) {
      data.resize(size);
      out = data;
    }
    win32::RegCloseKey(k);
  });
  return out;
}

bool store_registry_value(const std::filesystem::path& records, const char* name, win32::DWORD type,
                          const std::vector<uint8_t>& data) {
  bool stored = false;
  with_records(records, [&] {
    win32::HKEY k = nullptr;
    if (win32::RegCreateKeyEx(win32::HKEY_LOCAL_MACHINE, key_path().c_str(), 0, "", 0, win32::KEY_ALL_ACCESS,
                              nullptr, &k, nullptr) != 0)
      return;
    stored = win32::RegSetValueEx(k, name, 0, type, data.data(), win32::DWORD(data.size())) == 0;
    win32::RegCloseKey(k);
  });
  return stored;
}

}  // namespace e2e

/*
 * Runs programs against a private records folder and lets the test read or prepare the registry
 * values kept there. Both sides meet through XDG_CONFIG_HOME: the child receives it in its
 * environment, while the test's own registry calls see it only inside with_records. Values are
 * read and stored under the same key path.
 */
#include "tests/e2e/kit/game_run.h"

#include "common/stored_records.h"
#include "data/lang.h"
#include "platform/win32/registry.h"

namespace e2e {
namespace {

std::string key_path() {
  std::string path = common::registry_key_base;
  path += common::registry_key_version;
  return path;
}

}  // namespace

run_result run_with_records(run_request request, const std::filesystem::path& records) {
  // Appended last, so it wins over an earlier entry of the same name when the environment is
  // built.
  request.env.emplace_back("XDG_CONFIG_HOME", records.string());
  request.real_seconds = 300;
  return run_program(request);
}

run_result game_run::run(const std::string& script) const {
  run_request r;
  r.program = folder / "korva_w";
  r.args = args;
  r.script = script;
  r.env = env;
  return run_with_records(r, records);
}

std::string game_run::text(int index) const {
  common::text_table t;
  if (!data::load_lang(t, (folder / "lang_w.lzt").c_str())) return "";
  // The text is copied into a string before the table is freed. A bad index or an empty slot gives
  // "".
  std::string out = index >= 0 && size_t(index) < common::lang_texts_windows && t.text[index] ? t.text[index] : "";
  common::free_lang(t);
  return out;
}

std::optional<std::vector<uint8_t>> registry_value(const std::filesystem::path& records, const char* name) {
  std::optional<std::vector<uint8_t>> out;
  with_records(records, [&] {
    win32::HKEY k = nullptr;
    // This return leaves only the lambda, so with_records still restores the environment.
    if (win32::RegOpenKeyEx(win32::HKEY_LOCAL_MACHINE, key_path().c_str(), 0, win32::KEY_ALL_ACCESS, &k) != 0) return;
    // Goes in as the buffer's capacity and comes back as the value's length, to which the data is
    // then cut.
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

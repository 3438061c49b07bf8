// fuzz-deps: platform_win32
// Feeds arbitrary store files to the registry: each input becomes the body
// of a store with a valid header and checksum (so the parser itself is
// reached), then a key is opened and a value read. Damaged stores must be
// kept aside without a crash or a read outside the file.
#include "platform/win32/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string folder() {
  static std::string home = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "korva-fuzzreg-XXXXXX").string();
    if (!mkdtemp(templ.data())) abort();
    setenv("XDG_CONFIG_HOME", templ.c_str(), 1);
    win32::set_registry_report([](const std::string&) {});
    return templ;
  }();
  return home + "/korvessa";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dir = folder();
  std::filesystem::create_directories(dir);
  std::string store(reinterpret_cast<const char*>("KRVREG01"), 8);
  store.append(reinterpret_cast<const char*>(data), size);
  uint32_t h = 2166136261u;
  for (unsigned char c : store) h = (h ^ c) * 16777619u;
  for (int i = 0; i < 4; ++i) store += static_cast<char>(h >> (8 * i));
  std::ofstream(dir + "/registry.dat", std::ios::binary | std::ios::trunc) << store;

  win32::HKEY key = nullptr;
  if (win32::RegOpenKeyEx(win32::HKEY_LOCAL_MACHINE, "Software\\Korvessa", 0, win32::KEY_ALL_ACCESS, &key) ==
      win32::ERROR_SUCCESS) {
    uint8_t buf[16];
    win32::DWORD n = sizeof buf;
    win32::RegQueryValueEx(key, "protected data", nullptr, nullptr, buf, &n);
    win32::RegCloseKey(key);
  }
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename() != "registry.lock") std::filesystem::remove(e.path());
  return 0;
}

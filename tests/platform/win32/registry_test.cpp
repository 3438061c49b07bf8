/*
 * Exercises registry calls that keep their keys and values in one file under the user's
 * configuration folder. The fixture points XDG_CONFIG_HOME at a temporary folder, so the tests
 * create, rewrite and reread a store of their own. They look at it from both sides, through key
 * handles and as bytes and file names on disk. They also make writes fail, damage the file and
 * write from two processes, to see that values survive or that the loss is reported.
 */
#include "platform/host/headless.h"
#include "platform/win32/registry.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace win32;
namespace fs = std::filesystem;

// record_report is a plain function without access to the fixture, so what it collects lives out
// here.
std::vector<std::string> reports;
void record_report(const std::string& m) { reports.push_back(m); }

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    // With an empty path the configuration folder would fall back to the one under HOME, and the
    // tests would write to the user's own store.
    ASSERT_FALSE(home_.path().empty());
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    reports.clear();
    set_registry_report(record_report);
  }
  void TearDown() override {
    set_registry_report(nullptr);
    unsetenv("XDG_CONFIG_HOME");
  }

  // Returns null if the key can't be created: the failed expectation is noted and the test goes
  // on.
  HKEY create(const char* path) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &k, nullptr),
              ERROR_SUCCESS);
    return k;
  }

  // Reads the raw bytes, so two results compare as the files do. A missing file gives an empty
  // vector.
  std::vector<uint8_t> store_bytes() {
    std::ifstream f(registry_store_path(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }

  std::vector<std::string> folder_entries() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(fs::path(home_.path()) / "korvessa")) out.push_back(e.path().filename());
    // Directory order is unspecified; sorting makes two listings comparable.
    std::sort(out.begin(), out.end());
    return out;
  }

  // gtest builds a new fixture for each test, so each gets its own folder and starts without a
  // store.
  temp_folder home_;
};

TEST_F(RegistryTest, EachValueKindRoundTrips) {
  HKEY k = create("Software\\Korvessa\\Game");
  ASSERT_EQ(registry_store_path(), home_ / "korvessa/registry.dat");
  const uint8_t blob[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  DWORD dword = 0x11223344;
  const char text[] = "Sir Valiant";
  ASSERT_EQ(RegSetValueEx(k, "protected data", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  // The value is handed over as it lies in memory, so on a little-endian machine 0x11223344 reads
  // back as 44 33 22 11.
  ASSERT_EQ(RegSetValueEx(k, "Sound Volume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4),
            ERROR_SUCCESS);
  // sizeof counts the terminating zero: 11 characters and 1 make 12 bytes, and the query has to
  // return them all.
  ASSERT_EQ(RegSetValueEx(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  RegCloseKey(k);

  HKEY again = nullptr;
  // Key names are found without regard to case, and so are value names, as "sound volume" shows
  // below.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\KORVESSA\\game", 0, KEY_ALL_ACCESS, &again),
            ERROR_SUCCESS);
  struct kind_case {
    const char* name;
    DWORD type;
    std::vector<uint8_t> data;
  } cases[] = {
      {"protected data", REG_BINARY, std::vector<uint8_t>(blob, blob + 10)},
      {"sound volume", REG_DWORD, {0x44, 0x33, 0x22, 0x11}},
      {"Name", REG_SZ, std::vector<uint8_t>(text, text + sizeof text)},
  };
  for (const kind_case& c : cases) {
    uint8_t buf[64] = {};
    // size goes in as the room in the buffer and comes out as the length of the data, so it is set
    // afresh for each query.
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(again, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + size), c.data);
  }
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
  // A closed handle is no longer known, so the second close is refused.
  EXPECT_EQ(RegCloseKey(again), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ShortBufferGetsMoreDataAndTheLength) {
  HKEY k = create("Software\\Korvessa");
  const uint8_t blob[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  RegSetValueEx(k, "v", 0, REG_BINARY, blob, sizeof blob);
  uint8_t buf[4] = {0, 0, 0, 0};
  DWORD size = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(k, "v", nullptr, nullptr, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(buf[0], 0);   // nothing written
  size = 0;
  // Without a buffer the call reports the length alone, and a size of 0 is no error.
  EXPECT_EQ(RegQueryValueEx(k, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  RegCloseKey(k);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Nobody", 0, KEY_ALL_ACCESS, &k),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(fs::exists(registry_store_path()));   // opening creates nothing
  HKEY made = nullptr;
  DWORD how = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Nobody", 0, "", 0, KEY_ALL_ACCESS, nullptr,
                           &made, &how),
            ERROR_SUCCESS);
  EXPECT_EQ(how, REG_CREATED_NEW_KEY);
  HKEY parent = nullptr;
  // Creating Software\Nobody has made the parent Software as well.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Nobody", 0, "", 0, KEY_ALL_ACCESS, nullptr,
                           &k, &how),
            ERROR_SUCCESS);
  EXPECT_EQ(how, REG_OPENED_EXISTING_KEY);

  uint8_t buf[4] = {7, 7, 7, 7};
  DWORD size = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(made, "absent", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(RegDeleteValue(made, "absent"), ERROR_FILE_NOT_FOUND);
  DWORD one = 1;
  RegSetValueEx(made, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  EXPECT_EQ(RegDeleteValue(made, "X"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(made, "x", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);

  // A key with keys below it stays; a leaf goes, and its open handles see it gone.
  EXPECT_EQ(RegDeleteKey(parent, "Nobody\\..\\"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(parent, "Nobody"), ERROR_SUCCESS);
  // made still refers to the deleted key, so it gives ERROR_KEY_DELETED until it is closed and
  // ERROR_INVALID_HANDLE afterwards.
  EXPECT_EQ(RegQueryValueEx(made, "x", nullptr, nullptr, buf, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKey(parent, "Nobody"), ERROR_FILE_NOT_FOUND);
  for (HKEY h : {made, parent, k}) RegCloseKey(h);
  EXPECT_EQ(RegQueryValueEx(made, "x", nullptr, nullptr, buf, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, RefusesNamesAndDataOverTheLimits) {
  HKEY k = nullptr;
  // One character over the limit; the value data below is one byte over its own.
  std::string long_name(reg_max_key_name + 1, 'k');
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, long_name.c_str(), 0, "", 0, KEY_ALL_ACCESS, nullptr, &k,
                           nullptr),
            ERROR_INVALID_PARAMETER);
  k = create("Software\\Korvessa");
  std::vector<uint8_t> big(reg_max_value_data + 1);
  EXPECT_EQ(RegSetValueEx(k, "big", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(k, "null", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  RegCloseKey(k);
}

// Each child and the parent add their own values under the lock; none is
// lost to another's rewrite of the store.
TEST_F(RegistryTest, TwoProcessesShareTheStore) {
  // Opened before the fork, so both processes write through the same handle value.
  HKEY k = create("Software\\Korvessa");
  constexpr int per_process = 40;
  auto writer = [&](int who) {
    for (int i = 0; i < per_process; ++i) {
      // The child writes 1000 to 1039 and the parent 2000 to 2039 under names of their own, so a
      // lost or mixed-up value shows.
      DWORD v = static_cast<DWORD>(who * 1000 + i);
      std::string name = "p" + std::to_string(who) + "_" + std::to_string(i);
      if (RegSetValueEx(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
        return false;
    }
    return true;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit leaves without running destructors or exit handlers, so the child neither tears down the
  // fixture nor goes on with the tests. An expectation that failed in the child would not reach
  // the parent, but the exit code does.
  if (child == 0) _exit(writer(1) ? 0 : 1);
  EXPECT_TRUE(writer(2));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int who : {1, 2})
    for (int i = 0; i < per_process; ++i) {
      DWORD v = 0, size = 4;
      std::string name = "p" + std::to_string(who) + "_" + std::to_string(i);
      // Half of these values were written by the other process, so the query has to take them from
      // the shared store and not from what the parent remembers.
      ASSERT_EQ(RegQueryValueEx(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(v, static_cast<DWORD>(who * 1000 + i));
    }
  RegCloseKey(k);
}

TEST_F(RegistryTest, AnInterruptedWriteLeavesThePreviousStore) {
  HKEY k = create("Software\\Korvessa");
  DWORD v = 1;
  ASSERT_EQ(RegSetValueEx(k, "kept", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  // Taken after a successful write, so there is a previous store to compare with.
  std::vector<uint8_t> before = store_bytes();
  std::vector<std::string> entries = folder_entries();
  // The points cover a write from start to end: the lock, the temporary file, its contents, the
  // sync and the rename that puts it in place. A failure at one of them has to leave the old bytes
  // and the same folder entries.
  for (const char* point : {"registry.lock", "registry.create_temp", "registry.write", "registry.sync",
                            "registry.rename"}) {
    host::fault_arm(point, 1);
    DWORD w = 2;
    EXPECT_EQ(RegSetValueEx(k, "lost", 0, REG_DWORD, reinterpret_cast<BYTE*>(&w), 4),
              static_cast<LSTATUS>(ERROR_REGISTRY_IO_FAILED))
        << point;
    EXPECT_EQ(store_bytes(), before) << point;
    EXPECT_EQ(folder_entries(), entries) << point;   // no temporary file left
    DWORD got = 0, size = 4;
    // The refused value must not linger in memory either, or a query would show what the file does
    // not hold.
    EXPECT_EQ(RegQueryValueEx(k, "lost", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(k, "kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
  }
  RegCloseKey(k);
}

TEST_F(RegistryTest, DamagedStoreIsKeptAsideAndReportedOnce) {
  HKEY k = create("Software\\Korvessa");
  DWORD v = 5;
  RegSetValueEx(k, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
  std::vector<uint8_t> good = store_bytes();

  struct damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> flipped = good;
  flipped[14] ^= 0x40;
  std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
  std::vector<uint8_t> empty;
  // A key count far beyond the bytes.
  std::vector<uint8_t> huge_count = good;
  huge_count[8] = 0xFF;
  huge_count[9] = 0xFF;
  // The order counts: the first damaged store is kept as .damaged and compared with flipped below,
  // and the fourth is the one that needs .damaged.3.
  for (const damage& d : {damage{"flipped", flipped}, damage{"truncated", truncated},
                          damage{"empty", empty}, damage{"count", huge_count}}) {
    // The temporary stream is closed at the end of this statement, so the damaged bytes are in the
    // file before the query reads it.
    std::ofstream(registry_store_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(d.bytes.data()), static_cast<std::streamsize>(d.bytes.size()));
    DWORD got = 0, size = 4;
    // A new, empty store took its place: the open key is gone with the old one.
    EXPECT_EQ(RegQueryValueEx(k, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_KEY_DELETED)
        << d.name;
    // The old handle belongs to the lost store. Closing it and creating the key again gives the
    // next pass a live key to lose.
    RegCloseKey(k);
    k = create("Software\\Korvessa");
    EXPECT_EQ(RegSetValueEx(k, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  }
  EXPECT_EQ(reports.size(), 1u);
  std::ifstream first(registry_store_path() + ".damaged", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(first), {}), flipped);
  EXPECT_TRUE(fs::exists(registry_store_path() + ".damaged.3"));
  RegCloseKey(k);
}

}  // namespace

// The smaller system calls the demo launcher and its library make: the
// version record, libraries loaded by name, debugger output, the cursor
// position, activation messages, and the run time's spawn.
#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/win32/crt.h"
#include "platform/win32/debug.h"
#include "platform/win32/error.h"
#include "platform/win32/library.h"
#include "platform/win32/module.h"
#include "platform/win32/user.h"
#include "platform/win32/version.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace win32;
namespace fs = std::filesystem;

// Exercises small system calls against the headless host, each test arranging the state it needs
// and reading the effect back through a test hook or the call's own result. Version record, module
// path, debugger texts and armed faults are shared by the whole process, so the fixture clears
// them around each test. Window events are scripted on the host's clock and reach the window
// procedure only once the queue is pumped. The spawn test is the exception: it runs a real child
// and waits for it in real time.
class SystemCalls : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    clear_debug_texts();
  }
  void TearDown() override {
    set_version_info(nullptr);
    set_module_path("");
    host::fault_clear();
  }
};

TEST_F(SystemCalls, TheVersionIsWindows98UnlessATestSaysOtherwise) {
  OSVERSIONINFO v;
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(v.dwMajorVersion, 4u);
  EXPECT_EQ(v.dwMinorVersion, 10u);
  // Windows 98 repeats the major and minor version in the high word of the build number, so only
  // the low word is compared.
  EXPECT_EQ(v.dwBuildNumber & 0xFFFF, 1998u);

  OSVERSIONINFO nt;
  nt.dwMajorVersion = 4;
  nt.dwPlatformId = VER_PLATFORM_WIN32_NT;
  nt.dwBuildNumber = 1381;
  // From here GetVersionEx answers from this record, until TearDown passes null to bring the
  // default back.
  set_version_info(&nt);
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.dwBuildNumber, 1381u);

  v.dwOSVersionInfoSize = 12;   // a record of another size
  EXPECT_FALSE(GetVersionEx(&v));
  // The right size goes back first, so that the next failure can only come from the armed fault.
  v.dwOSVersionInfoSize = sizeof v;
  host::fault_arm("kernel.GetVersionEx", int(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(GetVersionEx(&v));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

int probe_export() { return 42; }

TEST_F(SystemCalls, LibrariesAreFoundByNameWithoutCaseAndGiveTheirExports) {
  // A static is set once per process, so repeating the test does not register the library a second
  // time.
  static const bool known = register_library(
      "PROBE.DLL", {{"ProbeExport", reinterpret_cast<FARPROC>(&probe_export)}});
  ASSERT_TRUE(known);
  // Other libraries may already be loaded, so the checks compare with this count and not with
  // zero.
  const int before = loaded_libraries();
  // The last form carries a folder and still finds the library, so only the file name decides, in
  // either case.
  for (const char* name : {"PROBE.DLL", "probe.dll", "C:\\WINDOWS\\SYSTEM\\Probe.Dll"}) {
    SCOPED_TRACE(name);
    HMODULE m = LoadLibrary(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(loaded_libraries(), before + 1);
    FARPROC p = GetProcAddress(m, "ProbeExport");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(p)(), 42);
    EXPECT_EQ(GetProcAddress(m, "probeexport"), nullptr) << "exports keep their case";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(m));
  }
  EXPECT_EQ(loaded_libraries(), before);
  EXPECT_EQ(LoadLibrary("MISSING.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  host::fault_arm("kernel.LoadLibrary", int(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibrary("PROBE.DLL"), nullptr);
  // The fault was used up by the call before, so the same name loads again here.
  HMODULE m = LoadLibrary("PROBE.DLL");
  host::fault_arm("kernel.GetProcAddress", int(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(m, "ProbeExport"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m)) << "freed once for each load";
}

TEST_F(SystemCalls, DebuggerTextsAreRecordedAndGoToStandardErrorOnlyWhenAsked) {
  unsetenv("KORVA_DEBUG_OUTPUT");
  testing::internal::CaptureStderr();
  OutputDebugString("first\r\n");
  // Reading the captured text also ends the capture, which must happen before another one can
  // start.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  setenv("KORVA_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  OutputDebugString("second\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "second\r\n");
  unsetenv("KORVA_DEBUG_OUTPUT");
  // Both texts are here in order, so recording does not depend on the environment variable.
  EXPECT_EQ(debug_texts(), (std::vector<std::string>{"first\r\n", "second\r\n"}));
}

// Which activation messages a window got, and where the cursor was.
std::vector<std::pair<UINT, WPARAM>> activations;
// Both kinds of message go into one list, so their order relative to each other can be checked and
// not just their number.
LRESULT recording_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ACTIVATE || m == WM_ACTIVATEAPP) activations.push_back({m, w});
  return DefWindowProc(h, m, w, l);
}

TEST_F(SystemCalls, ActivationComesAsActivateAppThenActivateMarkedWhileMinimised) {
  WNDCLASS wc;
  wc.lpfnWndProc = recording_proc;
  wc.lpszClassName = "ActivationTest";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "ActivationTest", "a", WS_POPUP | WS_CAPTION, 100, 50, 60, 40, nullptr, nullptr,
                          nullptr, nullptr);
  ShowWindow(w, SW_SHOW);
  MSG m;
  // Scripts an event for the window's display at the present instant and empties the queue, so its
  // messages have reached recording_proc before the next step.
  auto deliver = [&](host::event_type type) {
    host::event e;
    e.type = type;
    e.display = window_display(w);
    host::headless::script(host::now_us(), e);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  deliver(host::event_type::deactivate);
  deliver(host::event_type::activate);
  ShowWindow(w, SW_MINIMIZE);
  deliver(host::event_type::deactivate);
  // Showing, deactivating and activating give two entries each, and deactivating while minimised
  // gives the last two. Minimising by itself adds none. The high word of WM_ACTIVATE's wParam is
  // the minimised flag, hence 1 in the last entry.
  const std::vector<std::pair<UINT, WPARAM>> want = {
      {WM_ACTIVATEAPP, 1}, {WM_ACTIVATE, WA_ACTIVE},          // shown
      {WM_ACTIVATEAPP, 0}, {WM_ACTIVATE, WA_INACTIVE},
      {WM_ACTIVATEAPP, 1}, {WM_ACTIVATE, WA_ACTIVE},
      {WM_ACTIVATEAPP, 0}, {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1)},   // inactive, minimised
  };
  EXPECT_EQ(activations, want);

  // The cursor where the last mouse message left it, in screen positions.
  ShowWindow(w, SW_RESTORE);
  host::event move;
  move.type = host::event_type::mouse_move;
  move.display = window_display(w);
  move.x = 7, move.y = 5;
  host::headless::script(host::now_us(), move);
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  POINT client{7, 5}, cursor{};
  // The event's 7, 5 counts from the client area, while GetCursorPos answers in screen positions.
  // ClientToScreen supplies the offset, so the test need not know the size of the frame and
  // caption.
  ClientToScreen(w, &client);
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, client.x);
  EXPECT_EQ(cursor.y, client.y);
  DestroyWindow(w);
  UnregisterClass("ActivationTest", nullptr);
}

// Real time: the child runs on its own.
bool appears(const std::string& path) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(path))
    if (std::chrono::steady_clock::now() > end) return false;
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));   // the child closes its file
  return true;
}

TEST_F(SystemCalls, SpawnStartsTheProgramBesideTheRunningOneNeverFromPathOrHere) {
  temp_folder dir;
  const std::string beside = dir / "beside", here = dir / "here", decoys = dir / "decoys";
  for (const std::string& f : {beside, here, decoys}) fs::create_directory(f);
  // The copy has no extension although the spawn below asks for korva_w.exe, so the call has to
  // drop the ending to find it.
  fs::copy_file(FAKE_VIEWER, beside + "/korva_w");
  // Decoys on PATH and in the current folder write a mark of their own.
  for (const std::string& f : {here + "/korva_w", decoys + "/korva_w", here + "/korva_w.exe"}) {
    std::ofstream(f) << "#!/bin/sh\necho decoy > " << dir.path() << "/decoy\n";
    // Without the execute permission a decoy could not run, and its missing mark would prove
    // nothing.
    chmod(f.c_str(), 0755);
  }
  // Copied into a string because setenv may invalidate the pointer getenv gave.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The decoys' folder stands first, so a search along PATH would meet them before anything else.
  setenv("PATH", (decoys + ":" + path).c_str(), 1);
  const fs::path previous = fs::current_path();
  fs::current_path(here);
  // No file named demoshell is made; only the folder part of the path matters for the lookup.
  set_module_path(beside + "/demoshell");
  const std::string note = dir / "note";
  // The name is given twice, as the program to start and as its argument zero; the null pointer
  // ends the list.
  const intptr_t started = _spawnl(_P_NOWAIT, "korva_w.exe", "korva_w.exe", note.c_str(), nullptr);
  // Folder and PATH are put back before the first ASSERT, which would leave the function and let
  // them leak into later tests.
  fs::current_path(previous);
  setenv("PATH", path.c_str(), 1);
  EXPECT_GT(started, 0);
  ASSERT_TRUE(appears(note + ".seen"));
  std::ifstream seen(note + ".seen");
  std::string arg, folder;
  std::getline(seen, arg);
  std::getline(seen, folder);
  EXPECT_EQ(arg, note) << "the arguments after the program's name, as they stand";
  EXPECT_EQ(folder, here) << "in the current folder";
  EXPECT_FALSE(fs::exists(dir / "decoy"));

  set_module_path(beside + "/demoshell");
  EXPECT_EQ(_spawnl(_P_NOWAIT, "missing.exe", "missing.exe", nullptr), -1);
  EXPECT_EQ(errno, ENOENT);
  // The program does exist beside the module, so it is the waiting mode that is refused, with
  // EINVAL and not ENOENT.
  EXPECT_EQ(_spawnl(_P_WAIT, "korva_w.exe", "korva_w.exe", nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace

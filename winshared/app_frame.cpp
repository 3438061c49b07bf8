/*
 * Runs a program's main function inside a fixed frame and shows the message boxes. run_win_main
 * starts the host, joins the arguments and enters win_main, which fills the one shared state
 * before it calls the program. The window, title and keyboard routines are put into that state
 * through the setters, and show_box and stop_keyboard use them from there.
 */
#include "winshared/app_frame.h"

#include "platform/host/host.h"
#include "platform/win32/folder.h"
#include "platform/win32/module.h"
#include "platform/win32/process.h"
#include "platform/win32/user.h"

#include <cstdio>
#include <vector>

namespace winshared {
namespace {

struct frame_state {
  win32::HINSTANCE instance = nullptr;
  std::string cmdline;
  // Only the pointer is kept, so the text given to set_app_title must outlive its use.
  const char* title = "test";
  win32::HWND window = nullptr;
  void (*keyboard_release)() = nullptr;
  void (*keyboard_stop)() = nullptr;
};

// Built at the first call, so a setter also works from another file's static initialiser.
frame_state& state() {
  static frame_state s;
  return s;
}

// The program file's full path, however long (a fixed buffer would cut it).
std::string module_path() {
  // A result as long as the buffer means the path was cut, so the buffer doubles and the call is
  // repeated. The last size tried is 300 * 4096 = 1,228,800 bytes, the first above 1 MiB.
  std::vector<char> buf(300);
  for (;;) {
    win32::DWORD n = win32::GetModuleFileName(nullptr, buf.data(), static_cast<win32::DWORD>(buf.size()));
    if (n == 0) return "";
    if (n < buf.size()) return std::string(buf.data(), n);
    if (buf.size() >= (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
}

// The folder part of a program path, its last backslash kept; "" without one.
std::string program_folder(const std::string& path) {
  // "C:\games\a.exe" has its last backslash at index 8, so the first 9 characters, "C:\games\",
  // are kept.
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

std::string trim_blanks(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int show_box(const char* title, const std::string& text) {
  if (state().keyboard_release) state().keyboard_release();
  std::string shown = text.substr(0, box_text_max);
  // A window that is already destroyed cannot own the box, which then opens without an owner.
  win32::HWND owner = win32::IsWindow(state().window) ? state().window : nullptr;
  return win32::MessageBox(owner, shown.c_str(), title, win32::MB_OK);
}

}  // namespace

int win_main(win32::HINSTANCE instance, win32::HINSTANCE, const char* cmdline, int, program_main main_fn) {
  frame_state& s = state();
  s.instance = instance;
  s.cmdline = trim_blanks(cmdline);
  s.title = "test";
  if (win32::IsWindow(s.window)) win32::SetWindowText(s.window, s.title);

  // Done before main_fn so that the program's relative file names are looked up beside its
  // executable. Without a known path the current folder stays as it was.
  std::string folder = program_folder(module_path());
  if (!folder.empty()) win32::SetCurrentDirectory(folder.c_str());

  int code = main_fn ? main_fn() : 0;
  // Reached only when main_fn returns; fatal_error leaves through abort_program instead.
  win32::run_cleanups();
  return code;
}

std::string join_arguments(int argc, const char* const* argv) {
  std::string line;
  // No quotes are added, so an argument holding a blank looks like two in the joined line.
  for (int i = 1; i < argc && argv && argv[i]; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

int run_win_main(int argc, const char* const* argv, program_main main_fn) {
  if (!host::init()) {
    std::fprintf(stderr, "cannot start the host: %s\n", host::last_error().c_str());
    return 1;
  }
  std::string line = join_arguments(argc, argv);
  return win_main(program_instance, nullptr, line.c_str(), win32::SW_SHOWNORMAL, main_fn);
}

void set_instance(win32::HINSTANCE instance) { state().instance = instance; }
win32::HINSTANCE get_instance() { return state().instance; }
const char* get_cmdline() { return state().cmdline.c_str(); }

void set_app_title(const char* title) { state().title = title; }
const char* app_title() { return state().title; }

void set_game_window(win32::HWND hwnd) { state().window = hwnd; }
win32::HWND game_window() { return state().window; }

void set_keyboard_release(void (*release)()) { state().keyboard_release = release; }
void set_keyboard_stop(void (*stop)()) { state().keyboard_stop = stop; }

void stop_keyboard() {
  if (state().keyboard_stop) state().keyboard_stop();
}

int error_box(const char* title, const char* format, common::format_arg value) {
  // An empty value suits no conversion, so a format then shows as it stands.
  return show_box(title, common::format_checked(format ? format : "", {value}).text);
}

void fatal_error(const char* message) {
  show_box("Program error", message ? message : "");
  win32::abort_program();
}

}  // namespace winshared

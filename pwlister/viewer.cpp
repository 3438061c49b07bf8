#include "pwlister/viewer.h"

#include "common/password_table.h"
#include "common/stored_records.h"
#include "data/archive.h"
#include "data/password_texts.h"
#include "platform/win32/controls.h"
#include "platform/win32/user.h"
#include "pwlister/password_list.h"
#include "pwlister/resource.h"
#include "pwlister/viewer_texts.h"
#include "winlib/registry.h"
#include "winlib/registry_progress.h"

namespace pwlister {
namespace {

using namespace win32;

constexpr const char* archive_name = "vmdata.dta";
constexpr const char* class_name = "WindowClass";
constexpr DWORD window_style = WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int client_width = 300, client_height = 400;
// The brush of a system colour is its index + 1: COLOR_INACTIVEBORDER.
inline HBRUSH const background_brush = reinterpret_cast<HBRUSH>(12);

// Said in the program's own words when the step fails: the string table
// holds none for them.
constexpr const char* no_archive_text = "unable to open file 'vmdata.dta'";
constexpr const char* no_window_text = "unable to create the window";
constexpr const char* not_reset_text = "The passwords could not be reset.";

struct viewer_state {
  HINSTANCE instance = nullptr;
  common::password_table table = common::builtin_password_table(common::password_edition::windows);
  common::level_progress progress{};
  uint8_t reset_requested = 0;
  HWND window = nullptr, password_list = nullptr, ok_button = nullptr, reset_button = nullptr;
};

viewer_state& viewer() {
  static viewer_state v;
  return v;
}

const char* text(unsigned id) { return viewer_text(id).c_str(); }

// A missing key or value leaves the progress at 0.
void read_progress(common::level_progress& progress) {
  HKEY key = winlib::reg_open_key(common::registry_key_base, common::registry_key_version);
  if (key == winlib::reg_failed) return;
  winlib::reg_query_progress(key, progress);
  winlib::reg_close_key(key);
}

// Clears the stored progress; false when the key would not open or the
// value would not be written, and the store then holds what it held.
bool clear_stored_progress() {
  HKEY key = winlib::reg_open_key(common::registry_key_base, common::registry_key_version);
  if (key == winlib::reg_failed) return false;
  const bool written = winlib::reg_set_progress(key, common::level_progress{}) == 1;
  winlib::reg_close_key(key);
  return written;
}

void fill_list(viewer_state& v) {
  SendMessage(v.password_list, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : password_lines(v.table, v.progress, viewer_text))
    SendMessage(v.password_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// What the message loop does when Reset was answered Yes: the list shows the
// progress cleared only once the store holds it cleared.
void reset_progress(viewer_state& v) {
  if (!clear_stored_progress()) {
    MessageBox(v.window, not_reset_text, text(ids_reset_caption), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  v.progress = common::level_progress{};
  fill_list(v);
}

HWND child(viewer_state& v, const char* cls, const char* title, DWORD style, int x, int y, int w, int h) {
  return CreateWindowEx(0, cls, title, style | WS_CHILD | WS_VISIBLE, x, y, w, h, v.window, nullptr, v.instance,
                        nullptr);
}

// The window centred on the screen with a client area of 300 x 400, and its
// controls; false when it cannot be made.
bool create_window(viewer_state& v) {
  WNDCLASS wc;
  wc.style = 0;
  wc.lpfnWndProc = viewer_wndproc;
  wc.hInstance = v.instance;
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background_brush;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = class_name;
  RegisterClass(&wc);   // already there when the viewer runs again in one process
  const int width = client_width + 2 * GetSystemMetrics(SM_CXDLGFRAME);
  const int height = client_height + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
  v.window = CreateWindowEx(0, class_name, text(ids_title), window_style,
                            (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                            width, height, nullptr, nullptr, v.instance, nullptr);
  if (!v.window) return false;
  v.ok_button = child(v, "BUTTON", "Ok", BS_PUSHBUTTON, 200, 360, 60, 30);
  v.reset_button = child(v, "BUTTON", "Reset", BS_PUSHBUTTON, 40, 360, 60, 30);
  v.password_list = child(v, "LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP, 30, 40, 240, 300);
  return v.ok_button && v.reset_button && v.password_list;
}

}  // namespace

LRESULT viewer_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  viewer_state& v = viewer();
  if (message == WM_DESTROY) PostQuitMessage(0);
  if (message == WM_COMMAND && wparam < 0x10000) {
    const HWND from = reinterpret_cast<HWND>(lparam);
    if (from == v.ok_button) PostQuitMessage(0);
    if (from == v.reset_button && has_progress(v.progress) &&
        MessageBox(window, text(ids_reset_question), text(ids_reset_caption), MB_YESNO) == IDYES)
      v.reset_requested = 1;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

int viewer_main(HINSTANCE instance, HINSTANCE, const char*, int) {
  viewer_state& v = viewer();
  v = viewer_state{};
  v.instance = instance;
  load_viewer_texts(instance);

  data::data_archive archive;   // closed on the way out
  if (!data::arc_open(archive, archive_name)) {
    MessageBox(nullptr, no_archive_text, text(ids_title), MB_OK | MB_ICONERROR);
    return 1;
  }
  data::load_password_texts(v.table);
  read_progress(v.progress);

  if (!create_window(v)) {
    if (IsWindow(v.window)) DestroyWindow(v.window);
    MessageBox(nullptr, no_window_text, text(ids_title), MB_OK | MB_ICONERROR);
    return 1;
  }
  fill_list(v);
  ShowWindow(v.window, SW_SHOWNORMAL);
  UpdateWindow(v.window);

  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
    if (v.reset_requested) {
      reset_progress(v);
      v.reset_requested = 0;
    }
  }
  return int(m.wParam);
}

}  // namespace pwlister

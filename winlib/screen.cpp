/*
 * Opens the game window with its DirectDraw surfaces, answers the window's messages and takes
 * everything down again, with graph_state as the shared record of handles, surfaces and menu
 * indexes. initgraph places the window, picks the frame output behind dodraws, builds surfaces and
 * palette, and sets graph_open last. Until then the window procedure, which already runs during
 * window creation, skips painting, palette and menu work. closegraph can be reached by a direct
 * call, the registered clean-up, the atexit handler or a static destructor; the first call that
 * finds graph_open set does the work and the later ones return at once.
 */
#include "winlib/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/win32/error.h"
#include "platform/win32/file.h"
#include "platform/win32/gdi.h"
#include "platform/win32/process.h"
#include "platform/win32/user.h"
#include "winlib/clock.h"
#include "winlib/ddraw_error.h"
#include "winlib/draw_state.h"
#include "winlib/fade.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"
#include "winlib/input.h"
#include "winlib/palette.h"
#include "winlib/rgb_conversion.h"
#include "winlib/saveshot.h"
#include "winshared/game_window.h"
#include "winshared/screen_objects.h"

using namespace ddraw;
using namespace win32;

void (*dodraws)() = dodraws_full;

namespace {

constexpr const char* class_name = "MainWindow";

std::unique_ptr<uint8_t[]> saved_palette;   // taken while the application is inactive
// Opened by initgraph in windowed mode only and held until closegraph, which writes the final
// position through it.
winshared::position_file position_file;
msg_hook_fn msg_hook = nullptr;
// ShowCursor keeps a count, so this flag pairs one hide with one show.
bool cursor_hidden = false;
bool window_destroying = false;   // WM_DESTROY of the open window is running

void check(HRESULT hr) {
  if (hr != DD_OK) ddraw_fatal("initgraph", hr);
}

// Gives the third interface of a surface and lets go of the first.
IDirectDrawSurface3* third_interface(IDirectDrawSurface* first, const char* operation) {
  return winshared::third_interface(first, operation, ddraw_fatal);
}

// Built anew for each call, so the full-screen flag in it is the one in force at that moment.
winshared::screen_objects screen_objects() {
  return {graph_state.ddraw,   graph_state.primary, graph_state.draw_target, graph_state.bgnd,
          graph_state.clipper, graph_state.palette, graph_state.window,      graph_state.fullscreen != 0,
          ddraw_fatal};
}

// ---------------------------------------------------------------- position file

std::string position_name(int instance) { return "app_wnd" + std::to_string(instance) + ".ini"; }

constexpr size_t position_size = 10;
// Failures other than a sharing violation or a missing file are tried again
// this often before the window opens with the defaults.
constexpr int other_failure_tries = 3;

// Must run while the window still exists, because the position written is read from its rectangle.
void close_position_file() {
  if (!position_file.is_open()) return;
  if (!graph_state.fullscreen) {
    RECT r{};
    GetWindowRect(graph_state.window, &r);
    winshared::write_position(position_file, position_name, position_size,
                              {r.left, r.top, graph_state.magnify_index, graph_state.speed_index});
  }
  winshared::close_position_file(position_file);
}

// ---------------------------------------------------------------- window

void add_menu_items() {
  winshared::screen_menus m;
  winshared::add_menu_items(graph_state.window, m, graph_state.magnify_index, graph_state.speed_index);
  graph_state.system_menu = m.system;
  graph_state.magnify_menu = m.magnify;
  graph_state.speed_menu = m.speed;
}

// ---------------------------------------------------------------- DirectDraw

void open_directdraw(int flags, int bpp) {
  check(DirectDrawCreate(nullptr, &graph_state.ddraw, nullptr));
  IDirectDraw* dd = graph_state.ddraw;
  const bool full = graph_state.fullscreen;
  DWORD level = DDSCL_NORMAL;
  if (full) {
    level = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
    // DDSCL_NOWINDOWCHANGES stops DirectDraw from minimizing or restoring the window on
    // activation; it is left out under a debugger.
    if (!IsDebuggerPresent()) level |= DDSCL_NOWINDOWCHANGES;
    if (!(flags & graph_no_reboot)) level |= DDSCL_ALLOWREBOOT;
  }
  // DirectDraw refuses to create surfaces before a cooperative level is set, and the mode change
  // below relies on the exclusive level taken here. In a window the bpp argument is not used: the
  // depth stays that of the desktop.
  check(dd->SetCooperativeLevel(graph_state.window, level));
  if (full) check(dd->SetDisplayMode(graph_state.width, graph_state.height, DWORD(bpp)));

  // Only full screen without graph_no_flip gets a flipping chain, whose back buffer is then
  // attached; the other modes draw into a separate off-screen surface.
  const bool chain = full && !(flags & graph_no_flip);
  const DWORD three_d = (flags & graph_3d) ? DDSCAPS_3DDEVICE : 0;
  winshared::create_primary(screen_objects(), chain, three_d != 0, "initgraph");

  DDPIXELFORMAT format;
  check(graph_state.primary->GetPixelFormat(&format));
  // The bit count becomes bytes a pixel: 16 bits give 2. Without DDPF_RGB screen_format keeps its
  // earlier value.
  if (format.dwFlags & DDPF_RGB)
    screen_format = {format.dwRGBBitCount / 8, format.dwRBitMask, format.dwGBitMask,
                     format.dwBBitMask};

  if (chain) {
    winshared::attach_back_buffer(screen_objects(), "initgraph");
  } else {
    const bool system = (flags & graph_no_flip) || IsDebuggerPresent();
    graph_state.draw_target = third_interface(
        create_offscreen(graph_state.width, graph_state.height, system, "initgraph", three_d != 0),
        "initgraph");
  }
  if (flags & graph_background)
    graph_state.bgnd = third_interface(
        create_offscreen(graph_state.width, graph_state.height, true, "initgraph"), "initgraph");
  // In windowed mode the primary surface is the whole desktop, so output has to be clipped to the
  // window.
  if (!full) {
    winshared::clip_to_window(screen_objects(), "initgraph");
  }

  // The screen palette starts as the system palette; only the usable
  // entries are the program's to change.
  PALETTEENTRY entries[256];
  HDC dc = GetDC(nullptr);
  GetSystemPaletteEntries(dc, 0, 256, entries);
  ReleaseDC(nullptr, dc);
  winshared::create_screen_palette(screen_objects(), entries, graph_state.first_usable, graph_state.usable_count,
                                   screen_format.bpp == 1, "initgraph");
}

void close_directdraw() { winshared::release_screen(screen_objects()); }

// ---------------------------------------------------------------- frame output

// The whole screen once, leaving what was recorded for the coming frame
// pending.
void present_all() {
  // The lambda reads dodraws at the time of the call, so the output chosen by initgraph is the one
  // used.
  common::present_whole(drawing, graph_state.width, graph_state.height, [] { dodraws(); });
}

void save_shot() {
  // An empty name means no shot is taken, and a failed save is not reported.
  const std::string name = winshared::shot_name(winlib::app_title());
  if (!name.empty()) save_pcx_default(name.c_str());
}

void input_follows_active() {
  if (graph_state.keyboard_wanted) winlib::set_keyboard_hook(graph_state.active);
  winlib::mouse_acquire(graph_state.active);
}

// Leaves graph_state.active alone, so that input_follows_active can later bring back the right
// state.
void input_off() {
  if (graph_state.keyboard_wanted) winlib::set_keyboard_hook(0);
  winlib::mouse_acquire(0);
}

}  // namespace

// ---------------------------------------------------------------- public

int initgraph(int width, int height, int flags, int bpp) {
  // 640 passes; 642 leaves a remainder of 2 and ends in the fatal error.
  if (width <= 0 || width % 4 != 0) winlib::fatal_error("initgraph - invalid dimensions");
  graph_state.fullscreen = (flags & graph_fullscreen) != 0;
  graph_state.soft_copy = (flags & graph_soft_copy) != 0;
  graph_state.width = uint32_t(width);
  graph_state.height = uint32_t(std::max(height, 0));

  // Centred by default: a width of 640 on a 1024-pixel screen gives (1024 - 640) / 2 = 192 for the
  // left edge.
  app_wnd_record rec{(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - int(graph_state.height)) / 2, 1, 3};
  if (!graph_state.fullscreen) {
    winshared::open_position_file(position_file, position_name, graph_state.position_instance, other_failure_tries);
    graph_state.position_instance = uint8_t(position_file.instance);
    winshared::read_position(position_file, position_size, rec, rec);
  }

  winshared::register_game_class(class_name, graph_wndproc, winlib::get_instance(),
                                 LoadIcon(nullptr, IDI_APPLICATION));

  // The usable palette range has to be settled here, since open_directdraw builds the screen
  // palette from it.
  const winshared::screen_start start = winshared::start_of(graph_state.fullscreen, rec);
  graph_state.magnify_index = start.magnify;
  graph_state.speed_index = start.speed;
  graph_state.first_usable = start.first_usable;
  graph_state.usable_count = start.usable_count;
  winlib::set_palrange(graph_state.first_usable, graph_state.usable_count);

  graph_state.style = winshared::game_window_style(graph_state.fullscreen, !(flags & graph_no_minimize),
                                                   !(flags & graph_no_sysmenu));
  const RECT place = winshared::game_window_place(graph_state.width, graph_state.height, graph_state.style,
                                                  graph_state.magnify_index, graph_state.fullscreen, rec);
  const int x = place.left, y = place.top, ow = place.right - place.left, oh = place.bottom - place.top;
  // graph_wndproc receives messages before this call returns, while graph_state.window is not yet
  // assigned and graph_open is still false.
  graph_state.window =
      CreateWindowEx(graph_state.fullscreen ? WS_EX_TOPMOST : 0, class_name, winlib::app_title(),
                     graph_state.style, x, y, ow, oh, nullptr, nullptr, winlib::get_instance(), nullptr);
  if (!graph_state.window) {
    // Closes the file directly, without saving a position: there is no window to read a rectangle
    // from.
    winshared::close_position_file(position_file);
    return 0;
  }
  winlib::set_game_window(graph_state.window);
  // The normal end closes the screen before anything it uses is gone.
  add_cleanup(cleanup_stage::screen, closegraph);
  if (!graph_state.fullscreen && !(flags & graph_no_menu_items)) add_menu_items();

  // graph_soft_copy counts only in full screen; a window takes dodraws_window whatever the flag
  // says.
  dodraws = !graph_state.fullscreen ? dodraws_window
            : graph_state.soft_copy ? dodraws_full_soft
                                    : dodraws_full;
  ShowWindow(graph_state.window, SW_SHOWNORMAL);
  UpdateWindow(graph_state.window);
  SetFocus(graph_state.window);
  // Has to precede open_directdraw: with the bit cleared, full screen under a debugger gets
  // DDSCL_ALLOWREBOOT.
  if (IsDebuggerPresent()) flags &= ~graph_no_reboot;

  open_directdraw(flags, bpp);
  rgb_conversion.init();
  set_target_size(graph_state.width, graph_state.height);
  dirty_reset();
  // Set only once surfaces, conversion and dirty list are ready, because from here on WM_PAINT
  // presents and closegraph acts.
  graph_open = true;
  // A program that ends without the normal end's clean-ups still closes the
  // screen at exit, before the host and DirectDraw objects made up to now
  // are destroyed (graph_auto_def alone would run after them).
  static const bool at_exit = std::atexit(closegraph) == 0;
  (void)at_exit;
  return 1;
}

void closegraph() {
  // Also covers a call before initgraph or after a failed one, when there is nothing to take down.
  if (!graph_open) return;
  // A fade still running would step a palette that is about to go.
  for (int s = 0; s < winlib::palstream_count; ++s) winlib::palstream_stop(s);
  close_position_file();
  rgb_conversion.free();
  draw_state_reset();
  close_directdraw();
  // A palette kept from an inactive spell must not be put onto a screen opened later.
  saved_palette.reset();
  if (cursor_hidden) ShowCursor(TRUE);
  cursor_hidden = false;
  // Cleared before DestroyWindow, which sends WM_DESTROY before it returns; with the flag still
  // set, that message would end the program.
  graph_open = false;
  remove_cleanup(closegraph);
  // When WM_DESTROY itself led here, the window is already being destroyed and must not be
  // destroyed again.
  if (!window_destroying) DestroyWindow(graph_state.window);
  winlib::set_game_window(nullptr);
  graph_state.window = nullptr;
  graph_state.system_menu = graph_state.magnify_menu = graph_state.speed_menu = nullptr;
  // Windows does not unregister a class that still has windows, so this follows DestroyWindow.
  UnregisterClass(class_name, winlib::get_instance());
}


int directdraw_caps() { return winshared::directdraw_caps(graph_state.ddraw, graph_state.fullscreen); }

void set_title(const char* title) {
  // The stored title is the one initgraph gives to a window created later; an open window is
  // changed at once below.
  winlib::set_app_title(title);
  if (graph_state.window) SetWindowText(graph_state.window, title);
}

// Returns the previous hook, so a caller can chain to it or put it back; null removes the hook.
msg_hook_fn set_msg_hook(msg_hook_fn hook) { return std::exchange(msg_hook, hook); }

void dodraws_full() { winshared::present_fast(drawing, draw_surfaces(), "dodraws"); }

void dodraws_full_soft() {
  winshared::present_soft(drawing, draw_surfaces(), screen_format.bpp, "dodraws_full_soft", "dodraws");
}

void dodraws_window() {
  winshared::present_window(drawing, draw_surfaces(), graph_state.window, graph_state.magnify_index, "dodraws");
}

LRESULT graph_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // A hook cannot end the handling with an answer of 0, because zero means the message goes on.
  if (msg_hook)
    if (LRESULT r = msg_hook(hwnd, msg, wparam, lparam)) return r;
  if (graph_state.fullscreen) {
    // Answering 1 keeps DefWindowProc from setting a cursor shape. The message comes again and
    // again, so the flag limits the hiding to one ShowCursor call.
    if (msg == WM_SETCURSOR) {
      if (!cursor_hidden) ShowCursor(FALSE);
      cursor_hidden = true;
      return 1;
    }
    // Mouse messages are swallowed in full screen. WM_MOVE is among them, so align_client_left
    // below is reached in windowed mode only.
    if ((msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) ||
        (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) || msg == WM_MOUSEACTIVATE ||
        msg == WM_NCHITTEST || msg == WM_MOVE)
      return 0;
  }
  switch (msg) {
    case WM_ACTIVATEAPP:
      graph_state.active = wparam ? 1 : 0;
      input_follows_active();
      // The copy has 256 entries of 3 bytes and is put back by WM_QUERYNEWPALETTE in windowed
      // mode.
      if (!graph_state.active && graph_open) {
        // A palette saved before is let go first, so none leaks.
        saved_palette = std::make_unique<uint8_t[]>(768);
        winlib::getpal(saved_palette.get());
      }
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      // Windows runs its own message loop while a menu is open or the window is dragged, so
      // keyboard and mouse are released until the matching exit message.
      input_off();
      break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      input_follows_active();
      winlib::clock_wait(0, 0);
      break;
    case WM_QUERYNEWPALETTE:
      // Zero tells Windows that no palette was realized.
      if (!graph_open || graph_state.fullscreen) return 0;
      if (saved_palette) {
        winlib::setpal(saved_palette.get());
        saved_palette.reset();
      }
      return 1;
    case WM_MOVE:
      winshared::align_client_left(hwnd);
      break;
    case WM_PAINT:
      // The break matters: DefWindowProc then validates the window, without which WM_PAINT would
      // keep coming.
      if (graph_open) present_all();
      break;
    case WM_SYSCOMMAND: {
      if (!graph_open) break;
      const winshared::menu_window w{graph_state.window,        graph_state.magnify_menu, graph_state.speed_menu,
                                     graph_state.magnify_index, graph_state.speed_index,  graph_state.width,
                                     graph_state.height,        graph_state.style};
      // A command that menu_command does not take, such as closing the window, goes on to
      // DefWindowProc.
      if (winshared::menu_command(w, LOWORD(wparam), present_all, save_shot)) return 0;
      break;
    }
    case WM_DESTROY:
      // True only when the window goes while the screen is open; in closegraph's own DestroyWindow
      // the flag is already false.
      if (graph_open) {
        window_destroying = true;
        exit_program(0);
      }
      break;
  }
  return DefWindowProc(hwnd, msg, wparam, lparam);
}

// Last in this file, so that it is destroyed before the module's other
// objects.
graph_auto_def_t::~graph_auto_def_t() { closegraph(); }
// Once initgraph has registered the atexit handler, that handler runs before this object's
// destructor, which then finds graph_open false.
graph_auto_def_t graph_auto_def;

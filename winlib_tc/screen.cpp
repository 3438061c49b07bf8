/*
 * Opens the game's DirectDraw screen, windowed or full screen, shows its frames and handles its
 * window's messages. initgraph builds from the outside in: saved position, window, DirectDraw
 * surfaces, pixel format, palette. closegraph takes this down again and may be reached from the
 * program, the cleanup list, atexit or a static destructor. Both work on graph_state, which the
 * window procedure and the presenters read as well. graph_open is set only once the surfaces
 * exist, and the window procedure tests it before it paints, runs menu commands or touches the
 * palette, because messages already arrive while the window is being created.
 */
#include "winlib_tc/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/module.h"
#include "platform/win32/process.h"
#include "platform/win32/user.h"
#include "winlib_tc/app_frame.h"
#include "winlib_tc/ddraw_error.h"
#include "winlib_tc/draw_state.h"
#include "winlib_tc/input.h"
#include "winlib_tc/palette.h"
#include "winlib_tc/rgb_conversion.h"
#include "winshared/game_window.h"
#include "winshared/screen_menu.h"
#include "winshared/screen_objects.h"

namespace winlib_tc {

using namespace ddraw;
using namespace win32;

// The presenter in use; initgraph replaces it by the one that suits the mode, so callers need not
// know whether the screen is windowed, full screen or soft-copied.
void (*dodraws)() = dodraws_full;

namespace {

constexpr const char* class_name = "MainWindow";
constexpr const char* open_name = "InitGraph";

std::unique_ptr<uint8_t[]> saved_palette;   // taken while the application is inactive
winshared::position_file position_file;
msg_hook_fn msg_hook = nullptr;
// ShowCursor counts its calls, so this flag limits hiding to one call, which closegraph balances
// with exactly one call to show.
bool cursor_hidden = false;
bool window_destroying = false;   // WM_DESTROY of the open window is running

// Only DD_OK passes; any other result, even another success code, ends the program under the name
// InitGraph.
void check(HRESULT hr) {
  if (hr != DD_OK) ddraw_fatal(open_name, hr);
}

IDirectDrawSurface3* third_interface(IDirectDrawSurface* first) {
  return winshared::third_interface(first, open_name, ddraw_fatal);
}

// Gathered anew for each call, because the pointers in graph_state change while the screen is
// being opened and closed.
winshared::screen_objects screen_objects() {
  return {graph_state.ddraw,   graph_state.primary, graph_state.draw_target, graph_state.bgnd,
          graph_state.clipper, graph_state.palette, graph_state.window,      graph_state.fullscreen != 0,
          ddraw_fatal};
}

// Failures other than a sharing violation end the search for a file.
constexpr int other_failure_tries = 1;

// ---------------------------------------------------------------- window

void add_menu_items() {
  winshared::screen_menus m;
  winshared::add_menu_items(graph_state.window, m, graph_state.magnify_index, graph_state.speed_index);
  graph_state.system_menu = m.system;
  graph_state.magnify_menu = m.magnify;
  graph_state.speed_menu = m.speed;
}

// Needs the window to exist still, since the position comes from GetWindowRect. A full-screen
// session never opened the file and leaves at the first test.
void close_position() {
  if (!position_file.is_open()) return;
  if (!graph_state.fullscreen) {
    RECT r{};
    GetWindowRect(graph_state.window, &r);
    winshared::write_position(position_file, position_name, wnd_pos_size,
                              {r.left, r.top, graph_state.magnify_index, graph_state.speed_index});
  }
  winshared::close_position_file(position_file);
}

// ---------------------------------------------------------------- DirectDraw

void open_directdraw(int flags, int bpp, GUID* driver) {
  IDirectDraw* first = nullptr;
  check(DirectDrawCreate(driver, &first, nullptr));
  // The first interface serves only to obtain the second. It is released before the result is
  // checked, so its reference is given back on either outcome.
  HRESULT hr = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&graph_state.ddraw));
  first->Release();
  check(hr);
  IDirectDraw2* dd = graph_state.ddraw;
  const bool full = graph_state.fullscreen;
  DWORD level = DDSCL_NORMAL;
  if (full) {
    level = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
    // Ctrl+Alt+Del stays available in exclusive mode unless the caller asked otherwise; initgraph
    // drops that request under a debugger.
    if (!(flags & graph_no_reboot)) level |= DDSCL_ALLOWREBOOT;
  }
  check(dd->SetCooperativeLevel(graph_state.window, level));
  if (full) check(dd->SetDisplayMode(graph_state.width, graph_state.height, DWORD(bpp), 0, 0));

  // Only a full-screen primary can have a flip chain. In a window, or with graph_no_flip, frames
  // are drawn on a separate surface of the same size and copied.
  const bool chain = full && !(flags & graph_no_flip);
  const DWORD three_d = graph_state.want_3d ? DDSCAPS_3DDEVICE : 0;
  winshared::create_primary(screen_objects(), chain, three_d != 0, open_name);
  if (chain) {
    winshared::attach_back_buffer(screen_objects(), open_name);
  } else {
    graph_state.draw_target = third_interface(create_offscreen(graph_state.width, graph_state.height,
                                                               (flags & graph_no_flip) != 0, open_name, three_d != 0));
  }
  if (flags & graph_background)
    graph_state.bgnd = third_interface(create_offscreen(graph_state.width, graph_state.height, true, open_name));
  if (!full) {
    winshared::clip_to_window(screen_objects(), open_name);
  }

  // Any depth: the conversion takes all four masks of the primary.
  DDPIXELFORMAT format;
  check(graph_state.primary->GetPixelFormat(&format));
  // From here on the depth is that of the primary, not the bpp asked for: in a window the desktop
  // decides. 16 bits give 2 bytes per pixel and no palette, 8 bits give 1 and a palette.
  const bool palettized = format.dwRGBBitCount == 8;
  screen_format = {format.dwRGBBitCount / 8, format.dwRBitMask, format.dwGBitMask, format.dwBBitMask,
                   format.dwRGBAlphaBitMask, palettized};
  // No palette is handed over here, so the conversion starts without a sorted one even on a
  // palettized screen.
  rgb_conversion.init(int(screen_format.bpp), format.dwRBitMask, format.dwGBitMask, format.dwBBitMask,
                      format.dwRGBAlphaBitMask, palettized, nullptr);

  // A palettized screen starts from the system palette, of which only the
  // usable entries are the program's; a true-colour one has all 256, black.
  PALETTEENTRY entries[256] = {};
  if (palettized) {
    HDC dc = GetDC(nullptr);
    GetSystemPaletteEntries(dc, 0, 256, entries);
    ReleaseDC(nullptr, dc);
  } else {
    // Replaces the range that initgraph took from start_of, which matters only where the system
    // shares the palette.
    graph_state.first_usable = 0;
    graph_state.usable_count = 256;
  }
  set_palrange(graph_state.first_usable, graph_state.usable_count);
  winshared::create_screen_palette(screen_objects(), entries, graph_state.first_usable, graph_state.usable_count,
                                   palettized, open_name);
}

void close_directdraw() { winshared::release_screen(screen_objects()); }

// ---------------------------------------------------------------- frame output

// The copy back runs front to back with the two pointers exchanged; they
// are put back before a fatal error ends the program.
void exchange_pointers() { std::swap(graph_state.primary, graph_state.draw_target); }

void copy_back_fatal(const char* operation, HRESULT hr) {
  exchange_pointers();
  ddraw_fatal(operation, hr);
}

// Takes the whole screen instead of the changed rectangles, for when the window's contents are
// lost or its scale has changed. The lambda reads dodraws when it runs, so the current presenter
// is used.
void present_all() {
  common::present_whole(drawing, graph_state.width, graph_state.height, [] { dodraws(); });
}

void save_shot() {
  const std::string name = winshared::shot_name(app_title());
  if (name.empty()) return;
  uint8_t palette[768] = {};
  if (screen_format.palettized) {
    // The range is widened to all 256 entries so that getpal is not limited to the usable ones,
    // and the program's own range is put back afterwards. On a true-colour screen the palette
    // stays black.
    push_palrange(0, 256);
    getpal(palette);
    pop_palrange();
  }
  lock_vscreen();
  winshared::write_pcx(name.c_str(), vscreen_ptr(), vscreen_pitch(), target_size.width, target_size.height,
                       int(target_size.bpp), rgb_conversion.target().layout, palette);
  unlock_vscreen();
}

void clear_buttons() { graph_state.mouse_buttons = 0; }

// The mouse follows the active state in every case, the keyboard hook only if the program wanted
// it.
void input_follows_active() {
  if (graph_state.keyboard_wanted) set_keyboard_hook(graph_state.active);
  mouse_acquire(graph_state.active);
}

void input_off() {
  if (graph_state.keyboard_wanted) set_keyboard_hook(0);
  mouse_acquire(0);
}

// The new state is stored before the input is switched, since input_follows_active reads it. The
// program's callback comes last and so finds input and saved palette already settled.
void activate(bool active) {
  graph_state.active = active ? 1 : 0;
  clear_buttons();
  input_follows_active();
  // Another application may change the system palette meanwhile. The 768 bytes, three for each of
  // 256 entries, are put back by WM_QUERYNEWPALETTE.
  if (!active && graph_open && screen_format.palettized) {
    saved_palette = std::make_unique<uint8_t[]>(768);
    getpal(saved_palette.get());
  }
  if (active && graph_state.flip_copy_back) PostMessage(graph_state.window, WM_USER, 0, 0);
  // A message pump paused for the inactive window waits for a message:
  // activation, which comes as sent messages only, gives it one.
  if (active && graph_state.pause_inactive) PostMessage(graph_state.window, WM_NULL, 0, 0);
  if (graph_state.activation) graph_state.activation(0, graph_state.active, 0);
}

// The mouse button bit of a button message, and whether it presses it.
bool button_message(UINT msg, uint8_t& bit, bool& down) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_NCLBUTTONDOWN: bit = 1, down = true; return true;
    case WM_LBUTTONUP: case WM_NCLBUTTONUP: bit = 1, down = false; return true;
    case WM_RBUTTONDOWN: case WM_NCRBUTTONDOWN: bit = 2, down = true; return true;
    case WM_RBUTTONUP: case WM_NCRBUTTONUP: bit = 2, down = false; return true;
    case WM_MBUTTONDOWN: case WM_NCMBUTTONDOWN: bit = 4, down = true; return true;
    case WM_MBUTTONUP: case WM_NCMBUTTONUP: bit = 4, down = false; return true;
    default: return false;
  }
}

bool is_double_click(UINT msg) {
  return msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK ||
         msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
}

}  // namespace

// ---------------------------------------------------------------- public

std::string position_name(int instance) {
  std::vector<char> buf(300);
  DWORD n = 0;
  // A result as long as the buffer means the path was cut off, so the buffer doubles from 300
  // until the path fits or the size reaches 1 MB. A path that never fits counts as empty.
  while ((n = GetModuleFileName(nullptr, buf.data(), DWORD(buf.size()))) >= buf.size() && buf.size() < (1u << 20))
    buf.resize(buf.size() * 2);
  std::string name(buf.data(), n < buf.size() ? n : 0);
  const size_t slash = name.rfind('\\');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  // Short names are padded with leading spaces to seven characters: "game" with instance 1 becomes
  // three spaces and "game1.ini". Changing this would lose the positions saved so far.
  if (name.size() < 7) name.insert(0, 7 - name.size(), ' ');
  return name + std::to_string(instance) + ".ini";
}

int initgraph(int width, int height, int flags, int bpp, activation_fn activation, GUID* driver) {
  // The width must be a positive multiple of 4: 640 passes, 642 ends the program. A negative
  // height is taken as 0 below.
  if (width <= 0 || width % 4 != 0) fatal_error("InitGraph - invalid dimensions");
  // Stays null until the screen is open, so the activation messages that come with creating and
  // showing the window do not reach the program.
  graph_state.activation = nullptr;
  graph_state.fullscreen = (flags & graph_fullscreen) != 0;
  graph_state.soft_copy = (flags & graph_soft_copy) != 0;
  graph_state.pause_inactive = (flags & graph_pause_inactive) != 0;
  graph_state.flip_copy_back = (flags & graph_copy_back) && (flags & graph_fullscreen);
  graph_state.want_3d = (flags & graph_3d) != 0;
  graph_state.width = uint32_t(width);
  graph_state.height = uint32_t(std::max(height, 0));
  graph_state.mouse_buttons = 0;

  // Defaults for a screen without a saved position: centred, with magnify index 1 and speed index
  // 3. A window 640 wide on a desktop 1024 wide starts at x = 192.
  wnd_pos_record rec{(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - int(graph_state.height)) / 2, 1, 3};
  if (!graph_state.fullscreen) {
    // The file stays open for the whole session and is written by close_position. The instance
    // number actually obtained is kept for the next call.
    winshared::open_position_file(position_file, position_name, graph_state.position_instance, other_failure_tries);
    graph_state.position_instance = uint8_t(position_file.instance);
    winshared::read_position(position_file, wnd_pos_size, rec, rec);
  }

  HICON icon = LoadIcon(get_instance(), MAKEINTRESOURCE(1));
  if (!icon) icon = LoadIcon(nullptr, IDI_APPLICATION);
  winshared::register_game_class(class_name, graph_wndproc, get_instance(), icon);

  const winshared::screen_start start = winshared::start_of(graph_state.fullscreen, rec);
  graph_state.magnify_index = start.magnify;
  graph_state.speed_index = start.speed;
  graph_state.first_usable = start.first_usable;
  graph_state.usable_count = start.usable_count;

  graph_state.style = winshared::game_window_style(graph_state.fullscreen, !(flags & graph_no_minimize),
                                                   !(flags & graph_no_sysmenu));
  const RECT place = winshared::game_window_place(graph_state.width, graph_state.height, graph_state.style,
                                                  graph_state.magnify_index, graph_state.fullscreen, rec);
  const int x = place.left, y = place.top, ow = place.right - place.left, oh = place.bottom - place.top;
  // A topmost full-screen window would cover the debugger, so it is an ordinary one while
  // debugging.
  const DWORD ex_style = graph_state.fullscreen && !IsDebuggerPresent() ? WS_EX_TOPMOST : 0;
  graph_state.window = CreateWindowEx(ex_style, class_name, app_title(), graph_state.style, x, y, ow, oh, nullptr,
                                      nullptr, get_instance(), nullptr);
  if (!graph_state.window) {
    // closegraph would return at once here, as graph_open is still false, so the file is closed
    // directly.
    winshared::close_position_file(position_file);
    return 0;
  }
  set_game_window(graph_state.window);
  add_cleanup(cleanup_stage::screen, closegraph);
  if (!graph_state.fullscreen && !(flags & graph_no_menu_items)) add_menu_items();

  dodraws = !graph_state.fullscreen ? dodraws_window : graph_state.soft_copy ? dodraws_full_soft : dodraws_full;
  ShowWindow(graph_state.window, SW_SHOWNORMAL);
  UpdateWindow(graph_state.window);
  SetFocus(graph_state.window);
  if (IsDebuggerPresent()) flags &= ~graph_no_reboot;

  open_directdraw(flags, bpp, driver);
  set_target_size(graph_state.width, graph_state.height);
  dirty_reset();
  // Set only after surfaces, target size and dirty list are ready, because from now on WM_PAINT
  // presents and closegraph has something to undo.
  graph_open = true;
  graph_state.activation = activation;
  // The static makes the registration happen once, however often the screen is closed and opened
  // again.
  static const bool at_exit = std::atexit(closegraph) == 0;
  (void)at_exit;
  return 1;
}

// Further calls do nothing, which lets several exit paths share it. The order matters: the
// position is read while the window exists, and graph_open is cleared before DestroyWindow, since
// WM_DESTROY would otherwise end the program. The class can be unregistered only after its window
// is gone.
void closegraph() {
  if (!graph_open) return;
  graph_state.activation = nullptr;
  close_position();
  rgb_conversion.free();
  draw_state_reset();
  close_directdraw();
  saved_palette.reset();
  if (cursor_hidden) ShowCursor(TRUE);
  cursor_hidden = false;
  graph_open = false;
  remove_cleanup(closegraph);
  // When WM_DESTROY started the shutdown, the window is already on its way out and must not be
  // destroyed a second time.
  if (!window_destroying) DestroyWindow(graph_state.window);
  set_game_window(nullptr);
  graph_state.window = nullptr;
  graph_state.system_menu = graph_state.magnify_menu = graph_state.speed_menu = nullptr;
  UnregisterClass(class_name, get_instance());
}

int directdraw_caps() { return winshared::directdraw_caps(graph_state.ddraw, graph_state.fullscreen); }

// Works before initgraph too: the stored title is then used when the window is created.
void set_title(const char* title) {
  set_app_title(title);
  if (graph_state.window) SetWindowText(graph_state.window, title);
}

// Returns the previous hook so that the caller can put it back; null removes the hook.
msg_hook_fn set_msg_hook(msg_hook_fn hook) { return std::exchange(msg_hook, hook); }

// Returns 1 only if the surfaces were really exchanged. A busy surface, lost exclusive mode or a
// lost surface gives 0 and the caller may try again; a lost one is restored first, though its
// pixels are not redrawn here.
int flip_screens() {
  if (!graph_state.fullscreen) return 0;
  const HRESULT hr = graph_state.primary->Flip(nullptr, DDFLIP_WAIT);
  if (hr == DD_OK) return 1;
  if (hr == DDERR_SURFACEBUSY || hr == DDERR_NOEXCLUSIVEMODE) return 0;
  if (hr == DDERR_SURFACELOST) {
    graph_state.primary->Restore();
    return 0;
  }
  ddraw_fatal("flip_screens", hr);
}

void dodraws_full() {
  if (!graph_state.flip_copy_back) {
    winshared::present_fast(drawing, draw_surfaces(), "DoDrawsFull");
    return;
  }
  // Without changes there is no flip. After a flip the back buffer holds the older frame, so the
  // changed rectangles are copied to it from the front; the next frame can then be drawn over an
  // up-to-date picture.
  if (dirty_count(dirty_list) == 0) return;
  // A frame that did not flip keeps its rectangles for the next one.
  if (flip_screens() != 1) return;
  exchange_pointers();
  // Must be taken after the exchange to pick up the swapped pointers. The replacement error
  // handler swaps them back before reporting.
  winshared::screen_surfaces s = draw_surfaces();
  s.fatal = copy_back_fatal;
  winshared::present_fast(drawing, s, "DoDrawsFull");
  exchange_pointers();
}

void dodraws_full_soft() {
  winshared::present_soft(drawing, draw_surfaces(), screen_format.bpp, "DoDrawsFullSoft", "DoDrawsFullSoft");
}

void dodraws_window() {
  winshared::present_window(drawing, draw_surfaces(), graph_state.window, graph_state.magnify_index, "DoDrawsWindow");
}

LRESULT graph_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The hook sees every message first, and any result but hook_passes becomes the answer, skipping
  // all the handling below.
  if (msg_hook)
    if (LRESULT r = msg_hook(hwnd, msg, wparam, lparam); r != hook_passes) return r;
  const bool full = graph_state.fullscreen;
  uint8_t bit = 0;
  bool down = false;
  if (button_message(msg, bit, down)) {
    // With left and middle down the state is 5; releasing left leaves 5 & ~1 = 4.
    graph_state.mouse_buttons = uint8_t(down ? graph_state.mouse_buttons | bit : graph_state.mouse_buttons & ~bit);
    return DefWindowProc(hwnd, msg, wparam, lparam);
  }
  // In full screen these end here, so the default handling cannot move, size or otherwise act on
  // the window through its frame.
  if (is_double_click(msg) || msg == WM_NCMOUSEMOVE || msg == WM_NCHITTEST || msg == WM_MOUSEACTIVATE) {
    if (full) return 0;
    return DefWindowProc(hwnd, msg, wparam, lparam);
  }
  switch (msg) {
    case WM_MOUSEMOVE:
      // The coordinates are read as signed values, so a position left of or above the client area
      // stays negative.
      graph_state.mouse_x = GET_X_LPARAM(lparam);
      graph_state.mouse_y = GET_Y_LPARAM(lparam);
      if (full) return 0;
      break;
    case WM_SIZE:
    case WM_INITMENUPOPUP:
      // A release can go to the menu or the sizing frame instead of this window, so no button is
      // kept as pressed.
      clear_buttons();
      break;
    case WM_GETMINMAXINFO:
      if (full && lparam) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMaxSize = info->ptMaxTrackSize = {LONG(graph_state.width), LONG(graph_state.height)};
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (graph_state.active && full) {
        if (!cursor_hidden) ShowCursor(FALSE);
        cursor_hidden = true;
        // A nonzero answer keeps DefWindowProc from setting a cursor shape again.
        return 1;
      }
      break;
    case WM_ACTIVATE:
      // The low word tells activation; the high word, a minimised window.
      activate(LOWORD(wparam) != WA_INACTIVE);
      break;
    case WM_SETFOCUS:
      clear_buttons();
      if (graph_state.keyboard_wanted) set_keyboard_hook(1);
      break;
    case WM_KILLFOCUS:
      set_keyboard_hook(0);
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      // Menus and window dragging run their own message loop; the input is given up for that time
      // so that they can use it.
      input_off();
      graph_state.active = 0;
      break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      // The loop may end with another window in front, so the window becomes active again only if
      // it holds the focus.
      if (GetFocus() == hwnd) graph_state.active = 1;
      input_follows_active();
      break;
    case WM_ERASEBKGND:
      // Claims the background as erased, which avoids a flash before WM_PAINT covers the area.
      return 1;
    case WM_MOVE:
      clear_buttons();
      if (full) return 0;
      winshared::align_client_left(hwnd);
      break;
    case WM_QUERYNEWPALETTE:
      if (!graph_open || full) return 0;
      // The saved palette is used once and dropped, so a later query does not overwrite colours
      // the program has set since.
      if (saved_palette) {
        setpal(saved_palette.get());
        saved_palette.reset();
      }
      return 1;
    case WM_PAINT:
      if (graph_open) present_all();
      // Goes on to DefWindowProc, which validates the update region; without that Windows would
      // keep sending WM_PAINT.
      break;
    case WM_SYSCOMMAND: {
      if (!graph_open) break;
      const winshared::menu_window w{graph_state.window,        graph_state.magnify_menu, graph_state.speed_menu,
                                     graph_state.magnify_index, graph_state.speed_index,  graph_state.width,
                                     graph_state.height,        graph_state.style};
      if (winshared::menu_command(w, LOWORD(wparam), present_all, save_shot)) return 0;
      break;
    }
    case WM_DESTROY:
      // Reached with the screen open only when the window is closed from outside closegraph, and
      // then the program ends.
      if (graph_open) {
        window_destroying = true;
        exit_program(0);
      }
      break;
  }
  return DefWindowProc(hwnd, msg, wparam, lparam);
}

graph_auto_def_t::~graph_auto_def_t() { closegraph(); }
// Closes a screen still open at static destruction. Defined last in the file, it is destroyed
// before saved_palette, which closegraph uses.
graph_auto_def_t graph_auto_def;

}  // namespace winlib_tc

// The user stand-in: window classes, windows, the per-thread message queue,
// the system menu, the thread keyboard hook, metrics, the cursor and message
// boxes. Windows live on the host: each window created with a size opens a
// host display of its client size (window_display), and pumping the queue
// turns the host's events into the window's messages.
#pragma once

#include "platform/host/host.h"
#include "platform/win32/messages.h"
#include "platform/win32/types.h"

namespace win32 {

using ATOM = WORD;
using UINT_PTR = uintptr_t;
using HGDIOBJ = void*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);

// ------------------------------------------------------------ classes

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

struct WNDCLASSEX {
  UINT cbSize = sizeof(WNDCLASSEX);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
  HICON hIconSm = nullptr;
};

// Class names are compared without case. Registering a name twice fails.
ATOM RegisterClass(const WNDCLASS* wc);
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(const char* class_name, HINSTANCE instance);

// Stock resources: the handles stand for the system's own pictures.
inline const char* const IDI_APPLICATION = reinterpret_cast<const char*>(32512);
inline const char* const IDI_WINLOGO = reinterpret_cast<const char*>(32517);
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(32512);
// The system's own pictures (instance null); null for a program's resource,
// as the programs carry none.
HICON LoadIcon(HINSTANCE instance, const char* name);
inline const char* MAKEINTRESOURCE(int id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
HGDIOBJ GetStockObject(int which);

// ------------------------------------------------------------ windows

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;   // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// For child windows the two box bits mean: the first of a group of
// controls, and a control that Tab stops at.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

// What WM_CREATE carries in its lParam.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0, cx = 0, y = 0, x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Frame sizes of this stand-in, fixed per style: a caption adds the dialog
// frame on every side and the caption bar on top.
constexpr int frame_border = 1;     // WS_BORDER alone
constexpr int frame_dialog = 3;     // WS_DLGFRAME / WS_CAPTION
constexpr int frame_thick = 4;      // WS_THICKFRAME
constexpr int frame_caption = 19;   // the caption bar

// Creates a top-level window (or a child of `parent`) of outer size w x h at
// x, y; WM_CREATE is sent first, and a -1 answer refuses the creation. A
// top-level window with a non-empty client area opens its host display,
// hidden until shown. A child (WS_CHILD) lies at x, y of its parent's client
// area, moves with it and is drawn in its top-level window's display; the
// system classes "BUTTON", "COMBOBOX" and "LISTBOX" are there without
// registering (platform/win32/controls.h). Returns null when the class is unknown or
// the display cannot open (tests: the fault point "user.CreateWindowEx"
// refuses a top-level window). A top-level window without WS_POPUP is an
// overlapped one and always gets WS_CAPTION, as on the system.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);
// Sends WM_DESTROY, then forgets the window, its children, its display, its
// system menu and its pending messages. The application's activation
// reaches each top-level window as WM_ACTIVATEAPP, then WM_ACTIVATE (low
// word WA_ACTIVE or WA_INACTIVE, high word non-zero while it is minimised).
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// While a window has the capture, the mouse messages of its thread's
// windows go to it, in its own client coordinates.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND GetParent(HWND hwnd);
// False for a window created with WS_DISABLED: it takes no input.
BOOL IsWindowEnabled(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* out, int size);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
inline const HWND HWND_TOP = nullptr;
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* out);
BOOL GetClientRect(HWND hwnd, RECT* out);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Grows a client rectangle to the outer rectangle for the style.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
LONG GetWindowLong(HWND hwnd, int index);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The host display that shows the window's client area, 0 when it has none.
host::display_id window_display(HWND hwnd);
// The window that a host display belongs to, null when none.
HWND display_window(host::display_id display);
// Reopens the window's display in another pixel format (the first display
// opens at the desktop's format, xrgb32); position, size, title and
// visibility are kept. Returns false when the window has no display or the
// new one cannot open (the old one is then kept).
bool set_window_display_format(HWND hwnd, host::pixel_format format);

// ------------------------------------------------------------ messages

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{};
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// The queue belongs to the calling thread. Pumping it on a thread that owns
// windows first moves the host's events into it. Key messages pass the
// thread's keyboard hooks when they are taken; a hook may swallow them.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Waits for a message; FALSE when it is WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Typed characters come from the host as WM_CHAR on their own, so this only
// answers whether the message was a key message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Every top-level window, of this process and of this user's others
// (platform/win32/transport.h says which messages reach other processes).
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

// Safe from any thread: the message joins the queue of the window's thread
// (the calling thread's queue when hwnd is null). To HWND_BROADCAST: every
// top-level window of the calling thread, and those of other processes
// that the transport reaches.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Calls the window procedure directly; windows are used from their own
// thread. A window of another process answers through the transport; to
// HWND_BROADCAST the message goes to each top-level window in turn and the
// answer is 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
// Returns when a message is waiting, or after a short while (the caller loops).
BOOL WaitMessage();

constexpr DWORD QS_ALLINPUT = 0x04FF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;
// Waits in real time, up to `ms`, for a message for the calling thread: one
// in its queue, or one arriving from another process. No handles here
// (count must be 0). WAIT_OBJECT_0 + count when a message waits, else
// WAIT_TIMEOUT. The host's own events (keys, the virtual clock) are not
// waited for: the caller pumps between waits.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD ms, DWORD wake_mask);

// ------------------------------------------------------------ timers

constexpr UINT WM_TIMER = 0x0113;
constexpr UINT USER_TIMER_MINIMUM = 10;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
// A timer of the window on the host's clock: WM_TIMER (wParam the id) joins
// its thread's messages once the period has passed since it was set or last
// taken (one message however many periods passed), after the posted
// messages and paints. Setting an id again restarts it. Periods below 10 ms
// count as 10. The timers end with their window. Answers the id, 0 for no
// window. Only window timers here: `hwnd` must name one and `proc` be null.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ------------------------------------------------------------ system menu

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// The window's system menu: "Mi&nimize" (with WS_MINIMIZEBOX) and "&Close".
// Null when the window lacks WS_SYSMENU. revert TRUE restores the standard
// menu and answers null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
// MF_POPUP: id is the HMENU of the popup, which the menu then owns.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text);
// Returns the previous state (MF_CHECKED or MF_UNCHECKED), or -1 (as DWORD)
// when the item does not exist. By command, popups are searched too.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
int GetMenuItemCount(HMENU menu);
// Opens the system menu of the window at the client point (x, y), as the
// right mouse button and Alt+Space do; the chosen item arrives as
// WM_SYSCOMMAND. Sends WM_ENTERMENULOOP and WM_EXITMENULOOP around it.
void open_system_menu(HWND hwnd, int x, int y);

// ------------------------------------------------------------ keyboard hook

constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

// Key-message lParam bits, which the keyboard hook receives as they are.
constexpr LPARAM key_repeat_mask = 0xFFFF;       // repeat count
constexpr int key_scan_shift = 16;               // bits 16-23 scan code
constexpr LPARAM key_extended_bit = LPARAM{1} << 24;
constexpr LPARAM key_context_bit = LPARAM{1} << 29;   // context: Alt held
constexpr LPARAM key_previous_bit = LPARAM{1} << 30;  // key was down before
constexpr LPARAM key_transition_bit = static_cast<LPARAM>(static_cast<int32_t>(0x80000000u));  // transition

// Only thread hooks of WH_KEYBOARD on the calling thread (thread_id 0 or the
// caller's own id); the newest hook is called first.
HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE instance, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);

// ------------------------------------------------------------ other calls

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
int GetSystemMetrics(int index);

// Display counter: the cursor shows while it is 0 or more. Returns the new count.
int ShowCursor(BOOL show);
// The cursor's screen position, as the last mouse message of the thread
// that pumps the host's events left it.
BOOL GetCursorPos(POINT* out);

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A modal box; returns the button chosen (IDOK, IDCANCEL, IDYES, IDNO).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace win32

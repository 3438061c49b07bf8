// The behaviour of the "BUTTON", "COMBOBOX" and "LISTBOX" controls: their
// messages, mouse and keys. What they look like is controls_draw.cpp.
#include "platform/win32/control_state.h"
#include "platform/win32/keystate.h"
#include "platform/win32/window_table.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <strings.h>

namespace win32::detail {
namespace {

// Runs the button, drop-down and list-box controls: system_class_proc picks a window procedure by
// class name, and that procedure turns messages into changes of one control_state per window.
// WM_CREATE enters the state in a single locked table and WM_DESTROY removes it. Changes are made
// under the lock, while redrawing through controls_changed, capture, focus and messages to the
// parent wait until it is released. List boxes take their geometry from layout_list, so that hits
// and drawing agree.
constexpr WPARAM vk_tab = 0x09, vk_return = 0x0D, vk_escape = 0x1B, vk_space = 0x20, vk_prior = 0x21,
                 vk_next = 0x22, vk_end = 0x23, vk_home = 0x24, vk_up = 0x26, vk_down = 0x28, vk_f4 = 0x73;

struct control_table {
  std::mutex lock;
  std::map<HWND, control_state> controls;
};

control_table& table() {
  static control_table* t = new control_table;   // never destroyed, like the windows
  return *t;
}

// Runs f on the control's state under the lock; false when there is none.
template <typename F>
bool with_control(HWND hwnd, F&& f) {
  control_table& t = table();
  // A thread cannot take this mutex twice, so f must not call find_control, controls_changed or
  // anything else that comes back to the table.
  std::lock_guard g(t.lock);
  auto it = t.controls.find(hwnd);
  if (it == t.controls.end()) return false;
  f(it->second);
  return true;
}

DWORD style_of(HWND hwnd) {
  std::optional<window_info> w = find_window(hwnd);
  return w ? w->style : 0;
}

bool inside(HWND hwnd, LPARAM lp) {
  RECT r{};
  GetClientRect(hwnd, &r);
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  return x >= 0 && y >= 0 && x < r.right && y < r.bottom;
}

void create(HWND hwnd, control_kind kind, const CREATESTRUCT* cs) {
  control_state c;
  c.kind = kind;
  // For a child window hMenu carries its id, which click_button later sends back in WM_COMMAND.
  c.id = static_cast<int>(reinterpret_cast<intptr_t>(cs->hMenu));
  std::lock_guard g(table().lock);
  table().controls[hwnd] = c;
}

// Messages both kinds handle alike; true when handled.
bool common_message(HWND hwnd, UINT msg, LRESULT& result) {
  switch (msg) {
    case WM_DESTROY:
      {
        // The inner block ends the lock before controls_changed, which looks controls up in the
        // same table and would otherwise wait on itself.
        std::lock_guard g(table().lock);
        table().controls.erase(hwnd);
      }
      controls_changed(hwnd);
      result = 0;
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      controls_changed(hwnd);
      result = 0;
      return false;   // and on to the kind's own handling
    default:
      return false;
  }
}

// ------------------------------------------------------------ buttons

// The auto radio buttons of the button's group: its siblings between the
// nearest WS_GROUP at or before it and the next WS_GROUP after it.
std::vector<HWND> radio_group(HWND hwnd) {
  std::vector<HWND> siblings = children_of(GetParent(hwnd)), group;
  for (HWND s : siblings) {
    DWORD style = style_of(s);
    // A WS_GROUP met before hwnd starts the group afresh; one met after it ends the walk. With
    // siblings A (WS_GROUP), B, C (WS_GROUP), D, the group of B is A and B, and the group of D is
    // C and D.
    if ((style & WS_GROUP) && s != hwnd && std::find(group.begin(), group.end(), hwnd) != group.end()) break;
    if (style & WS_GROUP) group.clear();
    group.push_back(s);
  }
  // Other kinds are dropped only now, because a WS_GROUP on one of them still has to count as a
  // boundary above.
  std::erase_if(group, [](HWND s) { return button_type(style_of(s)) != BS_AUTORADIOBUTTON; });
  return group;
}

void set_check(HWND hwnd, WPARAM check) {
  // Just two states are kept: a value other than BST_CHECKED is stored as unchecked.
  with_control(hwnd, [&](control_state& c) { c.check = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED; });
  controls_changed(hwnd);
}

void set_pressed(HWND hwnd, bool pressed) {
  bool changed = false;
  with_control(hwnd, [&](control_state& c) {
    changed = c.pressed != pressed;
    c.pressed = pressed;
  });
  // Mouse moves call this again and again while the button is held, so only a real change draws
  // the controls again.
  if (changed) controls_changed(hwnd);
}

bool takes_space(DWORD style) { return button_type(style) != BS_GROUPBOX; }

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (msg == WM_CREATE) {
    create(hwnd, control_kind::button, reinterpret_cast<const CREATESTRUCT*>(lp));
    return 0;
  }
  if (common_message(hwnd, msg, result)) return result;
  const DWORD style = style_of(hwnd);
  switch (msg) {
    case WM_NCHITTEST:
      // A group box only frames its buttons: the mouse goes through it.
      return button_type(style) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case BM_GETCHECK: {
      WPARAM check = BST_UNCHECKED;
      with_control(hwnd, [&](control_state& c) { check = c.check; });
      return static_cast<LRESULT>(check);
    }
    case BM_SETCHECK:
      set_check(hwnd, wp);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // With the capture, moves and the release still arrive when the mouse has left the button:
      // it pops up outside, goes down again inside, and a release outside makes no click.
      SetCapture(hwnd);
      set_pressed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) set_pressed(hwnd, inside(hwnd, lp));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != hwnd) return 0;
      ReleaseCapture();
      set_pressed(hwnd, false);
      // The click comes last because it sends WM_COMMAND, and the parent's handler may do
      // anything, even destroy this button. The capture and the pushed look are given up by then.
      if (inside(hwnd, lp)) click_button(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wp == vk_space && takes_space(style)) {
        set_pressed(hwnd, true);
        return 0;
      }
      break;
    case WM_KEYUP:
      // Space clicks on its release, and only while the button is still held down; losing the
      // focus in between clears pressed and so cancels the click.
      if (wp == vk_space && find_control(hwnd) && find_control(hwnd)->pressed) {
        set_pressed(hwnd, false);
        click_button(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      set_pressed(hwnd, false);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// ------------------------------------------------------------ drop-down lists

// Keeps the marked line within the shown ones.
void scroll_to_hot(control_state& c) {
  int rows = visible_rows(c);
  if (c.hot < 0 || rows <= 0) return;
  if (c.hot < c.top) c.top = c.hot;
  if (c.hot >= c.top + rows) c.top = c.hot - rows + 1;
}

void open_list(HWND hwnd) {
  with_control(hwnd, [](control_state& c) {
    c.dropped = true;
    c.hot = c.selected;
    c.top = 0;
    scroll_to_hot(c);
  });
  // The open list is drawn below the field, outside this window, so the mouse reaches the combo
  // there only through the capture.
  SetCapture(hwnd);
  controls_changed(hwnd);
}

// Closes the list, choosing the marked line when `choose`.
void close_list(HWND hwnd, bool choose) {
  bool was_open = false;
  with_control(hwnd, [&](control_state& c) {
    was_open = c.dropped;
    if (c.dropped && choose && c.hot >= 0) c.selected = c.hot;
    c.dropped = false;
  });
  // A list that was already closed keeps its hands off the capture, so WM_KILLFOCUS and Tab can
  // call this in either state.
  if (!was_open) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  controls_changed(hwnd);
}

// The line of the open list under a point of the combo's client area, -1
// when the point is not on one.
int line_at(const control_state& c, HWND hwnd, LPARAM lp) {
  RECT r{};
  GetClientRect(hwnd, &r);
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp) - combo_field_height - 1;
  // A negative y must be turned away before the division, which rounds toward zero and would make
  // -5 / 16 row 0.
  if (x < 0 || x >= r.right || y < 0) return -1;
  int row = y / combo_item_height;
  if (row >= visible_rows(c)) return -1;
  int line = c.top + row;
  return line < int(c.items.size()) ? line : -1;
}

void mark_line(HWND hwnd, int line) {
  bool changed = false;
  with_control(hwnd, [&](control_state& c) {
    // A line of -1, from a point off the list, leaves the mark where it was.
    changed = line >= 0 && c.hot != line;
    if (changed) c.hot = line;
  });
  if (changed) controls_changed(hwnd);
}

// Up and Down move the mark of the open list, or the choice of a closed one.
void step(HWND hwnd, int by) {
  with_control(hwnd, [&](control_state& c) {
    if (c.items.empty()) return;
    int& at = c.dropped ? c.hot : c.selected;
    at = std::clamp(at < 0 ? 0 : at + by, 0, int(c.items.size()) - 1);
    scroll_to_hot(c);
  });
  controls_changed(hwnd);
}

bool is_dropped(HWND hwnd) {
  std::optional<control_state> c = find_control(hwnd);
  return c && c->dropped;
}

LRESULT combo_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case CB_ADDSTRING: {
      LRESULT index = CB_ERR;
      with_control(hwnd, [&](control_state& c) {
        c.items.emplace_back(lp ? reinterpret_cast<const char*>(lp) : "");
        index = LRESULT(c.items.size()) - 1;
      });
      controls_changed(hwnd);
      return index;
    }
    case CB_SETCURSEL: {
      LRESULT result = CB_ERR;
      with_control(hwnd, [&](control_state& c) {
        int index = static_cast<int>(static_cast<intptr_t>(wp));
        // An index out of range, -1 included, clears the choice and is answered with CB_ERR.
        c.selected = index >= 0 && index < int(c.items.size()) ? index : -1;
        if (c.selected >= 0) result = c.selected;
      });
      controls_changed(hwnd);
      return result;
    }
    case CB_GETCURSEL: {
      LRESULT result = CB_ERR;
      with_control(hwnd, [&](control_state& c) { result = c.selected; });
      return result;
    }
    default:
      return 0;
  }
}

LRESULT combo_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (msg == WM_CREATE) {
    // The height given is that of the open list; the box itself is one line.
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
    create(hwnd, control_kind::combo, cs);
    // The room for the list is taken from the creation height and stored here, since the window
    // itself is shrunk to the field just below.
    with_control(hwnd, [&](control_state& c) { c.list_height = std::max(cs->cy - combo_field_height, 0); });
    RECT r{};
    GetWindowRect(hwnd, &r);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, combo_field_height, SWP_NOMOVE | SWP_NOZORDER);
    return 0;
  }
  if (common_message(hwnd, msg, result)) return result;
  switch (msg) {
    case CB_ADDSTRING:
    case CB_SETCURSEL:
    case CB_GETCURSEL:
      return combo_message(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      if (!is_dropped(hwnd)) {
        open_list(hwnd);
        return 0;
      }
      std::optional<control_state> c = find_control(hwnd);
      // A press on a line only marks it; the choice is made when the button is released.
      if (line_at(*c, hwnd, lp) < 0) close_list(hwnd, false);   // the box or elsewhere
      else mark_line(hwnd, line_at(*c, hwnd, lp));
      return 0;
    }
    case WM_MOUSEMOVE:
      if (std::optional<control_state> c = find_control(hwnd); c && c->dropped) mark_line(hwnd, line_at(*c, hwnd, lp));
      return 0;
    case WM_LBUTTONUP:
      // The release that ends the opening click is over the field, where line_at gives -1, so the
      // list stays open. Dragging from the field onto a line and letting go there chooses it in
      // one movement.
      if (std::optional<control_state> c = find_control(hwnd); c && c->dropped && line_at(*c, hwnd, lp) >= 0) {
        mark_line(hwnd, line_at(*c, hwnd, lp));
        close_list(hwnd, true);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == vk_f4) {
        if (is_dropped(hwnd)) close_list(hwnd, true);
        else open_list(hwnd);
        return 0;
      }
      if (wp == vk_up || wp == vk_down) {
        step(hwnd, wp == vk_up ? -1 : 1);
        return 0;
      }
      if (is_dropped(hwnd) && (wp == vk_return || wp == vk_escape)) {
        // Enter takes the marked line and Escape keeps the earlier choice. On a closed list both
        // keys go on to DefWindowProc.
        close_list(hwnd, wp == vk_return);
        return 0;
      }
      // Tab drops the list without choosing and is then passed on rather than used up.
      if (wp == vk_tab) close_list(hwnd, false);
      break;
    case WM_SYSKEYDOWN:
      // Alt+Down and Alt+Up open and close the list.
      if ((lp & key_context_bit) && (wp == vk_down || wp == vk_up)) {
        if (is_dropped(hwnd)) close_list(hwnd, true);
        else open_list(hwnd);
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      close_list(hwnd, false);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// ------------------------------------------------------------ list boxes

bool within(const host::rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// Runs f on the list box's state and its layout under the lock, then draws
// it again.
template <typename F>
void change_list(HWND hwnd, F&& f) {
  RECT r{};
  GetClientRect(hwnd, &r);
  const DWORD style = style_of(hwnd);
  // The size and style are fetched before the lock is taken. f receives the layout of the state as
  // it was before its own change.
  with_control(hwnd, [&](control_state& c) { f(c, layout_list(c, style, r.right, r.bottom)); });
  controls_changed(hwnd);
}

// Keeps top between 0 and last_top; when all the lines fit, last_top is 0 and nothing scrolls.
void scroll_to(control_state& c, const list_layout& l, int top) { c.top = std::clamp(top, 0, l.last_top); }

// The chosen line moved (clamped to the lines), scrolled into view.
void choose(control_state& c, const list_layout& l, int line) {
  if (c.items.empty()) return;
  c.selected = std::clamp(line, 0, int(c.items.size()) - 1);
  if (c.selected < c.top) scroll_to(c, l, c.selected);
  if (c.selected >= c.top + l.rows) scroll_to(c, l, c.selected - l.rows + 1);
}

// A press at a client point: on the scroll bar it scrolls (or takes hold of
// the thumb: true), on a line it chooses that line.
bool list_press(control_state& c, const list_layout& l, int x, int y) {
  // The thumb lies inside the track, so it is tested before it; a press on the rest of the track
  // scrolls a page toward the mouse. The grip remembers how far below the thumb's top it was
  // taken, so that the thumb does not jump when dragged.
  if (l.bar && within(l.up, x, y)) scroll_to(c, l, c.top - 1);
  else if (l.bar && within(l.down, x, y)) scroll_to(c, l, c.top + 1);
  else if (l.bar && within(l.thumb, x, y)) c.thumb_grip = y - l.thumb.y;
  else if (l.bar && within(l.track, x, y)) scroll_to(c, l, c.top + (y < l.thumb.y ? -l.rows : l.rows));
  else if (within(l.lines, x, y) && (y - l.lines.y) / list_item_height < l.rows) {
    const int line = c.top + (y - l.lines.y) / list_item_height;
    // A press below the last line leaves the choice as it is.
    if (line < int(c.items.size())) c.selected = line;
  }
  return c.thumb_grip >= 0;
}

// The held thumb follows the mouse: its place along the track is the place
// of the first line shown among all.
void drag_thumb(control_state& c, const list_layout& l, int y) {
  const int travel = l.track.h - l.thumb.h;
  // Without a grip, or with a thumb that fills its track, there is nothing to follow and no travel
  // to divide by.
  if (c.thumb_grip < 0 || travel <= 0) return;
  const int at = y - c.thumb_grip - l.track.y;
  // Half the travel is added to round to the nearest line: with travel 50, last_top 10 and at 23,
  // (230 + 25) / 50 gives 5. Places beyond the ends are clamped by scroll_to.
  scroll_to(c, l, (at * l.last_top + travel / 2) / travel);
}

bool list_key(control_state& c, const list_layout& l, WPARAM vk) {
  const int from = c.selected < 0 ? c.top : c.selected, page = std::max(l.rows - 1, 1);
  switch (vk) {
    case vk_up: choose(c, l, c.selected < 0 ? from : from - 1); return true;
    case vk_down: choose(c, l, c.selected < 0 ? from : from + 1); return true;
    case vk_prior: choose(c, l, from - page); return true;
    case vk_next: choose(c, l, from + page); return true;
    case vk_home: choose(c, l, 0); return true;
    case vk_end: choose(c, l, int(c.items.size()) - 1); return true;
    default: return false;
  }
}

LRESULT list_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (msg == WM_CREATE) {
    create(hwnd, control_kind::list, reinterpret_cast<const CREATESTRUCT*>(lp));
    return 0;
  }
  if (common_message(hwnd, msg, result)) return result;
  switch (msg) {
    case LB_ADDSTRING: {
      LRESULT index = LB_ERR;
      change_list(hwnd, [&](control_state& c, const list_layout&) {
        c.items.emplace_back(lp ? reinterpret_cast<const char*>(lp) : "");
        index = LRESULT(c.items.size()) - 1;
      });
      return index;
    }
    case LB_RESETCONTENT:
      change_list(hwnd, [](control_state& c, const list_layout&) {
        c.items.clear();
        c.selected = -1;
        c.top = 0;
        // The mouse may still be captured at this point; without a grip drag_thumb ignores its
        // further moves.
        c.thumb_grip = -1;
      });
      return 0;
    case LB_GETCURSEL:
    case LB_GETCOUNT:
    case LB_GETTOPINDEX: {
      LRESULT answer = LB_ERR;
      with_control(hwnd, [&](control_state& c) {
        answer = msg == LB_GETCURSEL ? c.selected : msg == LB_GETCOUNT ? LRESULT(c.items.size()) : c.top;
      });
      return answer;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      bool held = false;
      change_list(hwnd, [&](control_state& c, const list_layout& l) {
        held = list_press(c, l, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      });
      // Only a held thumb needs the mouse outside the list; the arrows, the track and the lines
      // act on the press alone.
      if (held) SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd)
        change_list(hwnd, [&](control_state& c, const list_layout& l) { drag_thumb(c, l, GET_Y_LPARAM(lp)); });
      return 0;
    case WM_LBUTTONUP:
    case WM_KILLFOCUS:
      if (GetCapture() == hwnd) ReleaseCapture();
      with_control(hwnd, [](control_state& c) { c.thumb_grip = -1; });
      return 0;
    case WM_MOUSEWHEEL:
      change_list(hwnd, [&](control_state& c, const list_layout& l) {
        // One notch of 120 gives 120 * 3 / 120 = 3 lines, upward when positive. Multiplying first
        // lets half a notch, 60, still move one line.
        scroll_to(c, l, c.top - GET_WHEEL_DELTA_WPARAM(wp) * list_wheel_lines / WHEEL_DELTA);
      });
      return 0;
    case WM_KEYDOWN: {
      bool used = false;
      change_list(hwnd, [&](control_state& c, const list_layout& l) { used = list_key(c, l, wp); });
      if (used) return 0;
      break;
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

list_layout layout_list(const control_state& c, DWORD style, int width, int height) {
  list_layout l;
  const int border = (style & WS_BORDER) ? 1 : 0;
  const host::rect inner{border, border, std::max(width - 2 * border, 0), std::max(height - 2 * border, 0)};
  const int count = int(c.items.size());
  // At least one row is counted even when the box is lower than a line, which keeps paging and the
  // thumb's length above nothing.
  l.rows = std::max(inner.h / list_item_height, 1);
  l.last_top = std::max(count - l.rows, 0);
  // A bar means more lines than rows, so count and last_top are both above zero where they divide
  // below.
  l.bar = (style & WS_VSCROLL) && count > l.rows && inner.w > scroll_bar_width;
  l.lines = inner;
  if (!l.bar) return l;
  l.lines.w -= scroll_bar_width;
  // Each arrow takes at most half the height, so the two never overlap; at an inner height of 20
  // they are 10 high and the track is empty.
  const int x = inner.x + inner.w - scroll_bar_width, arrow = std::min(scroll_bar_width, inner.h / 2);
  l.up = {x, inner.y, scroll_bar_width, arrow};
  l.down = {x, inner.y + inner.h - arrow, scroll_bar_width, arrow};
  l.track = {x, inner.y + arrow, scroll_bar_width, inner.h - 2 * arrow};
  // The thumb is as long against the track as the rows are against all lines.
  const int length = std::min(std::max(l.track.h * l.rows / count, scroll_thumb_min), l.track.h);
  // With 20 lines, 5 rows and a track of 48, the thumb is 48 * 5 / 20 = 12 long and travels 36;
  // top 5 of last_top 15 puts it 12 below the track's start.
  const int at = (l.track.h - length) * std::clamp(c.top, 0, l.last_top) / l.last_top;
  l.thumb = {x, l.track.y + at, scroll_bar_width, length};
  return l;
}

std::optional<control_state> find_control(HWND hwnd) {
  std::optional<control_state> out;
  // The caller gets a copy to read without the lock; changing it does not change the control.
  with_control(hwnd, [&](control_state& c) { out = c; });
  return out;
}

int visible_rows(const control_state& c) {
  // Two pixels go to the list's frame: a height of 100 gives 98 / 16 = 6 rows, or fewer when there
  // are fewer items, down to 0 for none.
  return std::min<int>(int(c.items.size()), std::max((c.list_height - 2) / combo_item_height, 1));
}

DWORD button_type(DWORD style) { return style & BS_TYPEMASK; }

bool is_push_button(DWORD style) {
  return button_type(style) == BS_PUSHBUTTON || button_type(style) == BS_DEFPUSHBUTTON;
}

void click_button(HWND hwnd) {
  const DWORD style = style_of(hwnd);
  switch (button_type(style)) {
    case BS_GROUPBOX: return;
    case BS_AUTOCHECKBOX: {
      std::optional<control_state> c = find_control(hwnd);
      set_check(hwnd, c && c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    }
    case BS_AUTORADIOBUTTON:
      // The others are cleared before this one is set, so two buttons of the group are not shown
      // checked on the way.
      for (HWND other : radio_group(hwnd))
        if (other != hwnd) set_check(other, BST_UNCHECKED);
      set_check(hwnd, BST_CHECKED);
      break;
    // Push buttons and plain radio buttons change no check of their own; they only tell the
    // parent.
    default:
      break;
  }
  std::optional<control_state> c = find_control(hwnd);
  // Sent after the check has changed, so a parent that asks with BM_GETCHECK in its handler gets
  // the new value.
  SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(c ? c->id : 0, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

WNDPROC system_class_proc(const char* class_name) {
  if (!class_name) return nullptr;
  if (strcasecmp(class_name, "BUTTON") == 0) return button_proc;
  if (strcasecmp(class_name, "COMBOBOX") == 0) return combo_proc;
  if (strcasecmp(class_name, "LISTBOX") == 0) return list_proc;
  return nullptr;
}

}  // namespace win32::detail

// Menus: the system menu of each window and the popups appended to it.
#include "platform/host/dialog.h"
#include "platform/win32/window_table.h"

#include <functional>
#include <map>

namespace win32 {
namespace {

// One menu entry. A non-null popup marks a submenu, and its id then stays 0.
struct item {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::string text;
  HMENU popup = nullptr;
};

struct menu_table {
  std::recursive_mutex lock;
  std::map<uintptr_t, std::vector<item>> menus;
  std::map<uintptr_t, HMENU> system_menus;   // by window
  uintptr_t next = 0x300;
};

// Never destroyed, like the window table.
menu_table& table() {
  static menu_table* t = new menu_table;
  return *t;
}

uintptr_t key_of(const void* h) { return reinterpret_cast<uintptr_t>(h); }

// Takes no lock: the caller must hold the table's lock for as long as it uses the pointer. Null
// means the menu does not exist.
std::vector<item>* items_of(HMENU menu) {
  auto it = table().menus.find(key_of(menu));
  return it == table().menus.end() ? nullptr : &it->second;
}

HMENU new_menu() {
  menu_table& t = table();
  HMENU m = reinterpret_cast<HMENU>(t.next++);
  // Indexing the map creates the empty item list, which is what makes the menu exist for items_of.
  t.menus[key_of(m)];
  return m;
}

void destroy_tree(HMENU menu) {
  std::vector<item>* items = items_of(menu);
  if (!items) return;
  // Copied because the erase below destroys the list that the loop still has to walk.
  std::vector<item> copy = *items;
  // Erased before going down, so a popup met twice, say one appended to two menus, is already gone
  // the second time.
  table().menus.erase(key_of(menu));
  for (const item& i : copy)
    if (i.popup) destroy_tree(i.popup);
}

// With WS_MINIMIZEBOX the menu has three entries (minimise, separator, close), otherwise close
// alone.
HMENU standard_system_menu(DWORD style) {
  HMENU m = new_menu();
  std::vector<item>& items = *items_of(m);
  if (style & WS_MINIMIZEBOX) {
    items.push_back(item{MF_STRING, SC_MINIMIZE, "Mi&nimize", nullptr});
    items.push_back(item{MF_SEPARATOR, 0, "", nullptr});
  }
  items.push_back(item{MF_STRING, SC_CLOSE, "&Close", nullptr});
  return m;
}

// Finds the item by command (searching popups) or by position.
item* find_item(HMENU menu, UINT which, bool by_position) {
  std::vector<item>* items = items_of(menu);
  if (!items) return nullptr;
  // A position counts entries of this menu alone, separators included; popups are not entered.
  if (by_position) return which < items->size() ? &(*items)[which] : nullptr;
  for (item& i : *items) {
    // A popup entry does not match by command itself; the search goes on inside it.
    if (i.popup) {
      if (item* inner = find_item(i.popup, which, false)) return inner;
    } else if (!(i.flags & MF_SEPARATOR) && i.id == which) {
      return &i;
    }
  }
  return nullptr;
}

// Builds a separate copy of the whole tree, so the host can show it without the table's lock.
std::vector<host::menu_item> to_host(HMENU menu) {
  std::vector<host::menu_item> out;
  std::vector<item>* items = items_of(menu);
  if (!items) return out;
  for (const item& i : *items) {
    host::menu_item h;
    h.text = i.text;
    h.id = static_cast<int>(i.id);
    h.separator = i.flags & MF_SEPARATOR;
    h.checked = i.flags & MF_CHECKED;
    h.grayed = i.flags & (MF_GRAYED | MF_DISABLED);
    if (i.popup) {
      // A submenu is no choice of its own; 0 is also what open_system_menu takes as nothing
      // chosen.
      h.id = 0;
      h.items = to_host(i.popup);
    }
    out.push_back(std::move(h));
  }
  return out;
}

}  // namespace

// The menu is made at the first request and then kept, so entries appended to it stay, and a later
// change of window style does not alter it.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  std::optional<detail::window_info> w = detail::find_window(hwnd);
  if (!w || !(w->style & WS_SYSMENU)) return nullptr;
  menu_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.system_menus.find(key_of(hwnd));
  // Reverting drops the menu with its popups and answers null; the next plain request builds a
  // standard one again.
  if (revert) {
    if (it != t.system_menus.end()) {
      destroy_tree(it->second);
      t.system_menus.erase(it);
    }
    return nullptr;
  }
  if (it != t.system_menus.end()) return it->second;
  HMENU m = standard_system_menu(w->style);
  t.system_menus[key_of(hwnd)] = m;
  return m;
}

HMENU CreatePopupMenu() {
  std::lock_guard g(table().lock);
  return new_menu();
}

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard g(table().lock);
  if (!items_of(menu)) return FALSE;
  destroy_tree(menu);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
  std::lock_guard g(table().lock);
  std::vector<item>* items = items_of(menu);
  if (!items) return FALSE;
  item i;
  i.flags = flags;
  // A separator keeps only its flags; id and text are ignored.
  if (flags & MF_SEPARATOR) {
    items->push_back(i);
    return TRUE;
  }
  i.text = text ? text : "";
  if (flags & MF_POPUP) {
    // Here id carries the popup's handle. An unknown menu, or the menu itself, is refused and
    // nothing is appended.
    HMENU popup = reinterpret_cast<HMENU>(id);
    if (popup == menu || !items_of(popup)) return FALSE;
    i.popup = popup;
  } else {
    i.id = id;
  }
  items->push_back(std::move(i));
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT which, UINT check) {
  std::lock_guard g(table().lock);
  item* i = find_item(menu, which, check & MF_BYPOSITION);
  // Differs from 0, which means the entry was found unchecked.
  if (!i) return 0xFFFFFFFFu;
  DWORD previous = i->flags & MF_CHECKED;
  // Replaces the check mark and leaves the other flags alone.
  i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard g(table().lock);
  std::vector<item>* items = items_of(menu);
  return items ? static_cast<int>(items->size()) : -1;
}

void open_system_menu(HWND hwnd, int x, int y) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  std::vector<host::menu_item> items;
  {
    // The lock is let go before the sends and the popup, as the window procedure may use the menu
    // calls and the user may take any time to choose.
    std::lock_guard g(table().lock);
    items = to_host(menu);
  }
  SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  int id = host::popup_menu(window_display(hwnd), x, y, items);
  SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
  // Posted, not sent, so the command is handled from the owner's message loop after the menu loop
  // has ended.
  if (id) PostMessage(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(id), MAKELPARAM(x, y));
}

namespace detail {

// Does nothing for a window whose system menu was never asked for.
void forget_system_menu(HWND hwnd) {
  menu_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.system_menus.find(key_of(hwnd));
  if (it == t.system_menus.end()) return;
  destroy_tree(it->second);
  t.system_menus.erase(it);
}

}  // namespace detail
}  // namespace win32

// The look of the controls: each top-level window's controls as a list of
// boxes, frames, marks and texts over its display, built again whenever one
// of them changes.
#include "platform/host/widgets.h"
#include "platform/win32/control_state.h"
#include "platform/win32/window_table.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace win32::detail {
namespace {

// The system colours of the controls.
constexpr host::rgb face{192, 192, 192}, light{255, 255, 255}, shadow{128, 128, 128}, dark{0, 0, 0},
    paper{255, 255, 255}, ink{0, 0, 0}, selection{0, 0, 128}, selected_ink{255, 255, 255},
    track{224, 224, 224};

constexpr int check_size = 13;   // the square of a check box, the circle of a radio button
constexpr int mark_gap = 4;      // between it and the text
constexpr int drop_button_width = 16;

using host::rect;

struct painter {
  std::vector<host::widget> out;

  host::widget& add(host::widget_kind kind, rect r, host::rgb c) {
    host::widget w;
    w.kind = kind;
    w.area = r;
    w.colour = c;
    return out.emplace_back(std::move(w));
  }
  void box(rect r, host::rgb c) { add(host::widget_kind::box, r, c); }
  void frame(rect r, host::rgb c) { add(host::widget_kind::frame, r, c); }
  void mark(rect r, host::widget_mark m, host::rgb c) { add(host::widget_kind::mark, r, c).mark = m; }
  void text(rect r, const std::string& s, host::rgb c, bool centred) {
    host::widget& w = add(host::widget_kind::text, r, c);
    w.text = s;
    w.centred = centred;
  }
  // Greyed text is embossed: a light copy one pixel down and right.
  void label(rect r, const std::string& s, bool enabled, bool centred) {
    if (enabled) return text(r, s, ink, centred);
    text(rect{r.x + 1, r.y + 1, r.w, r.h}, s, light, centred);
    text(r, s, shadow, centred);
  }

  // Two-pixel bevels: raised (a button) or sunken (a field).
  void bevel(rect r, bool raised) {
    host::rgb outer_lit = raised ? light : shadow, outer_dim = raised ? dark : light;
    host::rgb inner_lit = raised ? face : dark, inner_dim = raised ? shadow : face;
    edge(r, outer_lit, outer_dim);
    edge(rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, inner_lit, inner_dim);
  }
  // Top and left in `lit`, bottom and right in `dim`.
  void edge(rect r, host::rgb lit, host::rgb dim) {
    box(rect{r.x, r.y, r.w - 1, 1}, lit);
    box(rect{r.x, r.y, 1, r.h - 1}, lit);
    box(rect{r.x, r.y + r.h - 1, r.w, 1}, dim);
    box(rect{r.x + r.w - 1, r.y, 1, r.h}, dim);
  }
};

rect inset(rect r, int by) { return rect{r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

void push_button(painter& p, rect r, const window_info& w, const control_state& c, bool enabled, bool focused) {
  const bool emphasised = focused || button_type(w.style) == BS_DEFPUSHBUTTON;
  p.box(r, face);
  if (emphasised) {
    p.frame(r, dark);
    r = inset(r, 1);
  }
  if (c.pressed) {
    p.frame(r, shadow);
  } else {
    p.bevel(r, true);
  }
  rect label = c.pressed ? rect{r.x + 1, r.y + 1, r.w, r.h} : r;
  p.label(label, w.title, enabled, true);
  if (focused) p.mark(inset(r, 3), host::widget_mark::focus, ink);
}

// A check box or radio button: the mark at the left, the text beside it.
void check_button(painter& p, rect r, const window_info& w, const control_state& c, bool enabled, bool focused) {
  const bool radio = button_type(w.style) == BS_RADIOBUTTON || button_type(w.style) == BS_AUTORADIOBUTTON;
  p.box(r, face);
  rect m{r.x, r.y + (r.h - check_size) / 2, check_size, check_size};
  const host::rgb inside = enabled ? paper : face, tick = enabled ? ink : shadow;
  if (radio) {
    p.mark(m, host::widget_mark::radio_dot, inside);
    p.mark(m, host::widget_mark::radio, dark);
    if (c.check == BST_CHECKED) p.mark(inset(m, 4), host::widget_mark::radio_dot, tick);
  } else {
    p.bevel(m, false);
    p.box(inset(m, 2), inside);
    if (c.check == BST_CHECKED) p.mark(inset(m, 2), host::widget_mark::tick, tick);
  }
  rect label{m.x + check_size + mark_gap, r.y, r.w - check_size - mark_gap, r.h};
  p.label(label, w.title, enabled, false);
  if (focused) p.mark(rect{label.x - 1, label.y + 1, label.w, label.h - 2}, host::widget_mark::focus, ink);
  if (w.style & WS_BORDER) p.frame(r, dark);
}

void group_box(painter& p, rect r) {
  // Etched: a shadow line with a light one beside it.
  p.frame(rect{r.x, r.y, r.w - 1, r.h - 1}, shadow);
  p.frame(rect{r.x + 1, r.y + 1, r.w - 1, r.h - 1}, light);
}

void combo_box(painter& p, rect r, const control_state& c, bool enabled, bool focused) {
  p.bevel(r, false);
  rect field = inset(r, 2);
  p.box(field, enabled ? paper : face);
  rect button{field.x + field.w - drop_button_width, field.y, drop_button_width, field.h};
  p.box(button, face);
  p.bevel(button, true);
  p.mark(button, host::widget_mark::drop_arrow, enabled ? ink : shadow);
  rect text{field.x + 1, field.y + 1, field.w - drop_button_width - 2, field.h - 2};
  const std::string shown = c.selected >= 0 && c.selected < int(c.items.size()) ? c.items[size_t(c.selected)] : "";
  if (focused && !c.dropped) {
    p.box(text, selection);
    p.text(rect{text.x + 2, text.y, text.w - 2, text.h}, shown, selected_ink, false);
    p.mark(text, host::widget_mark::focus, selected_ink);
  } else {
    p.label(rect{text.x + 2, text.y, text.w - 2, text.h}, shown, enabled, false);
  }
}

// The open list lies over everything, below its box.
void open_list(painter& p, rect r, const control_state& c) {
  const int rows = visible_rows(c);
  rect list{r.x, r.y + r.h, r.w, rows * combo_item_height + 2};
  p.box(list, paper);
  p.frame(list, dark);
  for (int i = 0; i < rows && c.top + i < int(c.items.size()); ++i) {
    const int line = c.top + i;
    rect row{list.x + 1, list.y + 1 + i * combo_item_height, list.w - 2, combo_item_height};
    const bool hot = line == c.hot;
    if (hot) p.box(row, selection);
    p.text(rect{row.x + 2, row.y, row.w - 2, row.h}, c.items[size_t(line)], hot ? selected_ink : ink, false);
  }
}

// A raised square button of the scroll bar with its arrow.
void scroll_arrow(painter& p, rect r, host::widget_mark arrow, bool enabled) {
  p.box(r, face);
  p.bevel(r, true);
  p.mark(r, arrow, enabled ? ink : shadow);
}

rect shifted(rect r, rect by) { return rect{r.x + by.x, r.y + by.y, r.w, r.h}; }

// The lines from the first one shown, the chosen one marked, and the scroll
// bar beside them when they do not all fit.
void list_box(painter& p, rect r, const window_info& w, const control_state& c, bool enabled, bool focused) {
  const list_layout l = layout_list(c, w.style, r.w, r.h);
  p.box(r, paper);
  if (w.style & WS_BORDER) p.frame(r, dark);
  const rect lines = shifted(l.lines, r);
  for (int i = 0; i < l.rows && c.top + i < int(c.items.size()); ++i) {
    const int line = c.top + i;
    const rect row{lines.x, lines.y + i * list_item_height, lines.w, list_item_height};
    const bool chosen = line == c.selected;
    if (chosen) p.box(row, selection);
    const rect text{row.x + 2, row.y, row.w - 2, row.h};
    if (chosen) p.text(text, c.items[size_t(line)], selected_ink, false);
    else p.label(text, c.items[size_t(line)], enabled, false);
  }
  // The focus is on the chosen line, or on the first before any is chosen,
  // and shows while that line does.
  const int caret = std::max(c.selected, 0) - c.top;
  if (focused && caret >= 0 && caret < l.rows)
    p.mark(rect{lines.x, lines.y + caret * list_item_height, lines.w, list_item_height}, host::widget_mark::focus,
           c.selected >= 0 ? selected_ink : ink);
  if (!l.bar) return;
  p.box(shifted(l.track, r), track);
  scroll_arrow(p, shifted(l.up, r), host::widget_mark::up_arrow, enabled);
  scroll_arrow(p, shifted(l.down, r), host::widget_mark::drop_arrow, enabled);
  p.box(shifted(l.thumb, r), face);
  p.bevel(shifted(l.thumb, r), true);
}

struct overlay {
  rect area;
  control_state state;
};

// What the controls below `parent` look like, and what its lists hold.
struct look {
  painter p;
  std::vector<overlay> overlays;
  std::vector<host::widget_list> lists;
};

void draw_below(look& out, HWND parent, POINT origin) {
  painter& p = out.p;
  for (HWND child : children_of(parent)) {
    std::optional<window_info> w = find_window(child);
    if (!w || !w->visible) continue;
    if (std::optional<control_state> c = find_control(child)) {
      const rect r{w->rect.left - origin.x, w->rect.top - origin.y, w->rect.right - w->rect.left,
                   w->rect.bottom - w->rect.top};
      const bool enabled = !(w->style & WS_DISABLED), focused = GetFocus() == child;
      if (c->kind == control_kind::list) {
        list_box(p, r, *w, *c, enabled, focused);
        out.lists.push_back(host::widget_list{r, c->items, c->top});
      } else if (c->kind == control_kind::combo) {
        combo_box(p, r, *c, enabled, focused);
        if (c->dropped) out.overlays.push_back({r, *c});
      } else if (button_type(w->style) == BS_GROUPBOX) {
        group_box(p, r);
      } else if (is_push_button(w->style)) {
        push_button(p, r, *w, *c, enabled, focused);
      } else {
        check_button(p, r, *w, *c, enabled, focused);
      }
    }
    draw_below(out, child, origin);
  }
}

// Top-level windows whose display shows widgets now.
std::mutex drawn_lock;
std::set<HWND> drawn;

}  // namespace

void controls_changed(HWND hwnd) {
  HWND root = root_of(hwnd);
  std::optional<window_info> top = find_window(root);
  if (!top || top->destroying || !top->display) return;
  look l;
  POINT origin{0, 0};
  ClientToScreen(root, &origin);
  draw_below(l, root, origin);
  for (const overlay& o : l.overlays) open_list(l.p, o.area, o.state);
  {
    std::lock_guard g(drawn_lock);
    bool had = drawn.count(root) != 0;
    if (l.p.out.empty() && !had) return;
    if (l.p.out.empty()) drawn.erase(root);
    else drawn.insert(root);
  }
  host::display_set_widgets(top->display, l.p.out);
  host::display_set_lists(top->display, l.lists);
}

}  // namespace win32::detail

// Modal message boxes and popup menus as real SDL windows, drawn with
// SDL2_ttf in the system font. While one is open it takes the keyboard and
// mouse from the program's other windows, as a modal box does; their other
// events are put back for the program when it closes.
#include "platform/host/dialog.h"
#include "platform/host/sdl/latin1.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace host::sdl {
namespace {

// Blocks the caller in a nested event loop until the player answers. message_box and popup_menu
// each keep a ui on the stack, open the font first because the window size comes from measured
// text, then open the window, draw once and pass modal_loop a handler that changes local state and
// redraws. Caller text is Latin-1 and goes through to_utf8 before it is measured or drawn. A box
// that cannot open goes to fallback_box, while a menu that cannot open returns 0, as it does when
// dismissed.
constexpr int font_size = 14;
constexpr int pad = 14;
constexpr int wrap_width = 520;
constexpr int max_lines = 40;
constexpr int button_w = 84, button_h = 26, button_gap = 10;
constexpr SDL_Color ink{0, 0, 0, 255}, faint{128, 128, 128, 255}, paper{236, 236, 236, 255},
    highlight{51, 102, 204, 255}, white{255, 255, 255, 255};

std::string to_utf8(const std::string& s) { return detail::latin1_to_utf8(s); }

// The text without its access-key marks, and the access key (0 for none).
std::string strip_access(const std::string& s, char* key) {
  std::string out;
  if (key) *key = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // "&File" gives "File" with key f, and "A && B" gives "A & B" with no key. The first marked
    // letter wins, and a lone '&' at the very end stays as text.
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && key && !*key) *key = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    }
    out += s[i];
  }
  return out;
}

// Owns the window, renderer and font of one open box or menu. Each handle is null until open_font
// or open_window sets it, so after a failure halfway the caller can just return and the destructor
// frees what exists.
struct ui {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  TTF_Font* font = nullptr;
  Uint32 id = 0;
  int line = 18;

  ~ui() {
    if (font) TTF_CloseFont(font);
    // The renderer belongs to the window, so it has to go first.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  // Width in pixels of text that is already UTF-8. Empty text and a failed measurement both count
  // as 0.
  int width_of(const std::string& utf8) const {
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  void fill(const SDL_Rect& r, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &r);
  }

  void frame(const SDL_Rect& r, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderDrawRect(renderer, &r);
  }

  // Renders the string to a surface, turns that into a texture and copies it with its top left
  // corner at x, y. Nothing is cached between calls, and if either step fails the text is left out
  // without telling the caller.
  void text(const std::string& utf8, int x, int y, SDL_Color c) {
    if (utf8.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), c);
    if (!s) return;
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) {
      SDL_Rect r{x, y, s->w, s->h};
      SDL_RenderCopy(renderer, t, nullptr, &r);
      SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
  }
};

// Video and font libraries are started on first use and kept.
bool start_libraries() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  return TTF_WasInit() || TTF_Init() == 0;
}

bool open_font(ui& u) {
  std::string path = system_font_path();
  if (path.empty() || !start_libraries()) return false;
  u.font = TTF_OpenFont(path.c_str(), font_size);
  if (!u.font) return false;
  // Wrapped lines, button labels and menu rows are all placed with this spacing, so the font must
  // be open before any layout is computed.
  u.line = TTF_FontLineSkip(u.font);
  return true;
}

bool open_window(ui& u, const std::string& title, int x, int y, int w, int h, Uint32 flags) {
  u.window = SDL_CreateWindow(to_utf8(title).c_str(), x, y, w, h, flags | SDL_WINDOW_SHOWN);
  if (!u.window) return false;
  u.renderer = SDL_CreateRenderer(u.window, -1, SDL_RENDERER_ACCELERATED);
  // Without a usable accelerated driver, software rendering still shows the window.
  if (!u.renderer) u.renderer = SDL_CreateRenderer(u.window, -1, SDL_RENDERER_SOFTWARE);
  if (!u.renderer) return false;
  // modal_loop compares this id with each event's window to pick out the events meant for this
  // one.
  u.id = SDL_GetWindowID(u.window);
  SDL_RaiseWindow(u.window);
  return true;
}

// Types not listed, such as SDL_QUIT, give 0. That matches no SDL window, so modal_loop keeps them
// for the program.
Uint32 window_of(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

// Pointer input that a modal window takes from the others; releases are
// kept so that no button stays held in the program's view.
bool taken_from_others(const SDL_Event& e) {
  switch (e.type) {
    // Text is dropped along with the key presses, which modal_loop has already given to the modal
    // window.
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
  }
}

// Runs the window's events through `handle` until it answers true. Key
// presses go to the modal window whichever window has the focus (a window
// manager may keep the focus on the owner); key releases of other windows
// wait for the program with their other events and are put back afterwards.
// `outside` is told of a button pressed in another window.
template <typename Handle, typename Outside>
void modal_loop(ui& u, Handle&& handle, Outside&& outside) {
  // Held back until the loop ends; pushed back at once, they would be fetched again by the next
  // wait and the loop would spin.
  std::vector<SDL_Event> held;
  bool done = false;
  while (!done) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 50)) continue;
    if (window_of(e) == u.id || e.type == SDL_KEYDOWN) {
      done = handle(e);
    } else if (taken_from_others(e)) {
      // The press is swallowed either way; `outside` only decides whether it also ends the loop.
      if (e.type == SDL_MOUSEBUTTONDOWN) done = outside();
    } else {
      held.push_back(e);
    }
  }
  for (SDL_Event& e : held) SDL_PushEvent(&e);
}

// ------------------------------------------------------------ message box

struct box_layout {
  std::vector<std::string> lines;   // UTF-8
  std::vector<box_answer> buttons;
  int width = 0, height = 0;
};

// Splits at newlines, then fills each line word by word while its measured width stays within
// wrap_width. It cuts the Latin-1 text, where one byte is one character, and converts for
// measuring and output.
std::vector<std::string> wrap(const ui& u, const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size() && static_cast<int>(out.size()) < max_lines) {
    size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t space = para.find(' ', i);
      std::string word = para.substr(i, space == std::string::npos ? std::string::npos : space - i);
      std::string trial = line.empty() ? word : line + " " + word;
      // A line that is still empty accepts its word unmeasured, so a word wider than wrap_width
      // gets a line of its own rather than being broken.
      if (!line.empty() && u.width_of(to_utf8(trial)) > wrap_width) {
        out.push_back(to_utf8(line));
        line = word;
      } else {
        line = trial;
      }
      i = space == std::string::npos ? para.size() : space + 1;
    }
    // This also runs for an empty paragraph, so blank lines survive and empty text still yields
    // one line.
    out.push_back(to_utf8(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

const char* label(box_answer a) {
  switch (a) {
    case box_answer::cancel: return "Cancel";
    case box_answer::yes: return "Yes";
    case box_answer::no: return "No";
    default: return "OK";
  }
}

// The answer when the box is closed without picking a button. message_box starts with it, so
// Escape and the close event only have to end the loop.
box_answer cancelling(box_buttons b) {
  return b == box_buttons::yes_no ? box_answer::no : b == box_buttons::ok_cancel ? box_answer::cancel : box_answer::ok;
}

// Centres the row of buttons above the bottom padding. In a box 228 wide with two buttons the row
// takes 2 * 84 + 10 = 178, so they start at x = 25 and x = 119. Drawing and hit testing both use
// this, which keeps them in agreement.
SDL_Rect button_rect(const box_layout& l, size_t i) {
  int total = static_cast<int>(l.buttons.size()) * button_w + (static_cast<int>(l.buttons.size()) - 1) * button_gap;
  int x = (l.width - total) / 2 + static_cast<int>(i) * (button_w + button_gap);
  return SDL_Rect{x, l.height - pad - button_h, button_w, button_h};
}

// Repaints the whole box from the current state; `pressed` is -1 when no button is held down.
void draw_box(ui& u, const box_layout& l, size_t focus, int pressed) {
  u.fill(SDL_Rect{0, 0, l.width, l.height}, paper);
  for (size_t i = 0; i < l.lines.size(); ++i) u.text(l.lines[i], pad, pad + static_cast<int>(i) * u.line, ink);
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    SDL_Rect r = button_rect(l, i);
    u.fill(r, static_cast<int>(i) == pressed ? highlight : white);
    u.frame(r, i == focus ? highlight : faint);
    // A second frame one pixel further in makes the focused button's border two pixels thick.
    if (i == focus) u.frame(SDL_Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, highlight);
    std::string t = label(l.buttons[i]);
    u.text(t, r.x + (r.w - u.width_of(t)) / 2, r.y + (r.h - u.line) / 2,
           static_cast<int>(i) == pressed ? white : ink);
  }
  SDL_RenderPresent(u.renderer);
}

// Without a font or a window the box cannot be drawn; the system's own
// simple box (or, failing that, standard error) still tells the player.
box_answer fallback_box(const message_box_desc& d) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, to_utf8(d.title).c_str(), to_utf8(d.text).c_str(), nullptr) != 0)
    std::fprintf(stderr, "%s: %s\n", d.title.c_str(), d.text.c_str());
  // These boxes offer no choice, so the result is the affirmative answer, unlike the one
  // cancelling gives for a closed box.
  return d.buttons == box_buttons::yes_no ? box_answer::yes : box_answer::ok;
}

// Where a window of w x h goes: centred on the owner, else on the desktop.
SDL_Point centre_on(display_id owner, int w, int h) {
  if (owner) {
    display_desc d = display_get(owner);
    // For an owner at x = 100 that is 800 wide, a box 228 wide goes to 100 + (800 - 228) / 2 =
    // 386.
    if (d.width > 0) return SDL_Point{d.x + (d.width - w) / 2, d.y + (d.height - h) / 2};
  }
  return SDL_Point{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED)};
}

}  // namespace

box_answer message_box(const message_box_desc& desc) {
  ui u;
  if (!open_font(u)) return fallback_box(desc);
  box_layout l;
  l.lines = wrap(u, desc.text);
  switch (desc.buttons) {
    case box_buttons::ok_cancel: l.buttons = {box_answer::ok, box_answer::cancel}; break;
    case box_buttons::yes_no: l.buttons = {box_answer::yes, box_answer::no}; break;
    default: l.buttons = {box_answer::ok}; break;
  }
  int text_w = 0;
  for (const std::string& line : l.lines) text_w = std::max(text_w, u.width_of(line));
  int buttons_w = static_cast<int>(l.buttons.size()) * (button_w + button_gap);
  // A short text with a single button gives max(text, 94, 200) + 28 = 228.
  l.width = std::max({text_w, buttons_w, 200}) + 2 * pad;
  // Padding above the text, between text and buttons, and below the buttons; button_rect relies on
  // the last when it measures up from the bottom.
  l.height = pad + static_cast<int>(l.lines.size()) * u.line + pad + button_h + pad;
  SDL_Point at = centre_on(desc.owner, l.width, l.height);
  if (!open_window(u, desc.title, at.x, at.y, l.width, l.height, SDL_WINDOW_ALWAYS_ON_TOP))
    return fallback_box(desc);

  size_t focus = 0;
  int pressed = -1;
  box_answer answer = cancelling(desc.buttons);
  auto hit = [&](int x, int y) -> int {
    SDL_Point p{x, y};
    for (size_t i = 0; i < l.buttons.size(); ++i) {
      SDL_Rect r = button_rect(l, i);
      if (SDL_PointInRect(&p, &r)) return static_cast<int>(i);
    }
    return -1;
  };
  draw_box(u, l, focus, pressed);
  modal_loop(
      u,
      [&](const SDL_Event& e) {
        switch (e.type) {
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
            break;
          case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
              case SDLK_RETURN:
              case SDLK_KP_ENTER:
              case SDLK_SPACE: answer = l.buttons[focus]; return true;
              case SDLK_ESCAPE: return true;
              case SDLK_TAB:
              case SDLK_RIGHT: focus = (focus + 1) % l.buttons.size(); break;
              // Adding the count before subtracting keeps the unsigned index from passing below
              // zero: with two buttons, (0 + 2 - 1) % 2 = 1.
              case SDLK_LEFT: focus = (focus + l.buttons.size() - 1) % l.buttons.size(); break;
              default: break;
            }
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) pressed = hit(e.button.x, e.button.y);
            break;
          case SDL_MOUSEBUTTONUP:
            // The release must land on the button that took the press, so the player can back out
            // by dragging away.
            if (e.button.button == SDL_BUTTON_LEFT && pressed >= 0 && hit(e.button.x, e.button.y) == pressed) {
              answer = l.buttons[static_cast<size_t>(pressed)];
              return true;
            }
            pressed = -1;
            break;
          default: break;
        }
        draw_box(u, l, focus, pressed);
        return false;
      },
      [] { return false; });
  return answer;
}

// ------------------------------------------------------------ popup menu

namespace {

// One level of the open menu. `items` points into the caller's tree, which must stay unchanged
// while the menu is open; `hover` is -1 when no row is under the pointer or picked by key.
struct menu_view {
  const std::vector<menu_item>* items;
  int hover = -1;
};

constexpr int sep_h = 7, check_w = 22, arrow_w = 22;

int row_h(const ui& u) { return u.line + 6; }

// Adds up the rows above, below a margin of 2. With a line spacing of 18 a row is 24 high, so
// item, separator, item start at 2, 26 and 33. Passing the item count gives the bottom edge, here
// 57, which menu_size uses.
int item_top(const ui& u, const std::vector<menu_item>& items, size_t index) {
  int y = 2;
  for (size_t i = 0; i < index; ++i) y += items[i].separator ? sep_h : row_h(u);
  return y;
}

SDL_Point menu_size(const ui& u, const std::vector<menu_item>& items) {
  int w = 120;
  for (const menu_item& m : items) w = std::max(w, u.width_of(to_utf8(strip_access(m.text, nullptr))));
  return SDL_Point{w + check_w + arrow_w + 8, item_top(u, items, items.size()) + 2};
}

// Ignores x, since rows span the window. Separators and grayed rows are returned too, so callers
// must test selectable; -1 means a margin or a point outside the rows.
int item_at(const ui& u, const std::vector<menu_item>& items, int y) {
  for (size_t i = 0; i < items.size(); ++i) {
    int top = item_top(u, items, i), h = items[i].separator ? sep_h : row_h(u);
    if (y >= top && y < top + h) return static_cast<int>(i);
  }
  return -1;
}

bool selectable(const menu_item& m) { return !m.separator && !m.grayed; }

void draw_menu(ui& u, const menu_view& v) {
  SDL_Point size = menu_size(u, *v.items);
  u.fill(SDL_Rect{0, 0, size.x, size.y}, paper);
  u.frame(SDL_Rect{0, 0, size.x, size.y}, faint);
  for (size_t i = 0; i < v.items->size(); ++i) {
    const menu_item& m = (*v.items)[i];
    int top = item_top(u, *v.items, i);
    if (m.separator) {
      u.fill(SDL_Rect{4, top + sep_h / 2, size.x - 8, 1}, faint);
      continue;
    }
    // The pointer may rest on a separator or grayed row, which must not look as if it could be
    // chosen.
    bool lit = static_cast<int>(i) == v.hover && selectable(m);
    if (lit) u.fill(SDL_Rect{2, top, size.x - 4, row_h(u)}, highlight);
    SDL_Color c = m.grayed ? faint : lit ? white : ink;
    // These bytes are already UTF-8; to_utf8 would take each one for a separate Latin-1 character.
    if (m.checked) u.text("\xE2\x9C\x93", 6, top + 3, c);
    u.text(to_utf8(strip_access(m.text, nullptr)), check_w, top + 3, c);
    if (!m.items.empty()) u.text("\xE2\x96\xB8", size.x - arrow_w + 4, top + 3, c);
  }
  SDL_RenderPresent(u.renderer);
}

// Finds the next selectable row in direction `dir`, wrapping at the ends. Without a hover, down
// starts at the first row and up at the last: with 4 rows, (-1 + 1 + 8) % 4 = 0 and (0 - 1 + 8) %
// 4 = 3. Adding n * 2 keeps the sum from going negative before the remainder. If no row is
// selectable, the hover stays as it was.
int step_hover(const menu_view& v, int dir) {
  int n = static_cast<int>(v.items->size());
  for (int k = 1; k <= n; ++k) {
    int i = ((v.hover < 0 ? (dir > 0 ? -1 : 0) : v.hover) + dir * k + n * 2) % n;
    if (selectable((*v.items)[static_cast<size_t>(i)])) return i;
  }
  return v.hover;
}

}  // namespace

// Returns the chosen item's id, or 0 if the menu is dismissed or cannot open. x and y are relative
// to the owner's position. Submenus reuse the one window: `stack` holds the path from the root,
// and its last entry is the level on screen.
int popup_menu(display_id owner, int x, int y, const std::vector<menu_item>& items) {
  ui u;
  if (items.empty() || !open_font(u)) return 0;
  std::vector<menu_view> stack{menu_view{&items}};
  SDL_Point size = menu_size(u, items);
  display_desc d = owner ? display_get(owner) : display_desc{};
  if (!open_window(u, "", d.x + x, d.y + y, size.x, size.y,
                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP))
    return 0;

  int chosen = 0;
  // Enters a popup or chooses an item; true when the menu is done.
  auto activate = [&](int index) {
    if (index < 0) return false;
    const menu_item& m = (*stack.back().items)[static_cast<size_t>(index)];
    if (!selectable(m)) return false;
    if (m.items.empty()) {
      chosen = m.id;
      return true;
    }
    // `m` lies in the item tree, not in the stack, so it stays valid when push_back moves the
    // views.
    stack.push_back(menu_view{&m.items});
    SDL_Point s = menu_size(u, m.items);
    SDL_SetWindowSize(u.window, s.x, s.y);
    return false;
  };
  draw_menu(u, stack.back());
  modal_loop(
      u,
      [&](const SDL_Event& e) {
        // Entering or leaving a submenu changes the stack and can leave this reference dangling,
        // so the redraw at the end asks for stack.back() again.
        menu_view& v = stack.back();
        switch (e.type) {
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return true;
            break;
          case SDL_MOUSEMOTION: v.hover = item_at(u, *v.items, e.motion.y); break;
          case SDL_MOUSEBUTTONUP:
            if (activate(item_at(u, *v.items, e.button.y))) return true;
            break;
          case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_LEFT) {
              // At the root, Escape dismisses the menu and Left does nothing. In a submenu both go
              // back one level, where the parent's hover is still set.
              if (stack.size() == 1) return k == SDLK_ESCAPE;
              stack.pop_back();
              SDL_Point s = menu_size(u, *stack.back().items);
              SDL_SetWindowSize(u.window, s.x, s.y);
            } else if (k == SDLK_DOWN || k == SDLK_UP) {
              v.hover = step_hover(v, k == SDLK_DOWN ? 1 : -1);
            } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_RIGHT) {
              if (activate(v.hover)) return true;
            } else if (k > 0 && k < 128) {
              for (size_t i = 0; i < v.items->size(); ++i) {
                char key = 0;
                strip_access((*v.items)[i].text, &key);
                if (key && key == static_cast<char>(std::tolower(static_cast<int>(k))))
                  return activate(static_cast<int>(i));
              }
            }
            break;
          }
          default: break;
        }
        draw_menu(u, stack.back());
        return false;
      },
      [] { return true; });   // a click elsewhere dismisses the menu
  return chosen;
}

}  // namespace host::sdl

// The input script: its statements and the run that plays them.
#include "platform/host/detail/script.h"
#include "platform/host/keymap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace host::detail {
namespace {

// Turns the text of an input script into a flat list of steps and plays them against a clock that
// the caller supplies. parse_script() cuts the text into lines, split() cuts a line into tokens,
// and a line_parser appends the steps of that statement, often several, to the script.
// script_advance() then plays what has fallen due through the caller's hooks and keeps its place
// in the script_run. script_wake_at() and script_overdue() read that same state to tell when to
// call again and when the run has lasted too long.
struct token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and double-quoted strings (\" and \\ inside);
// '#' outside a string starts a comment.
bool split(std::string_view line, std::vector<token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // The rest of the line is dropped; a line with nothing before the '#' yields no tokens.
      break;
    } else if (c == '"') {
      token t{"", true};
      for (++i;; ++i) {
        if (i >= line.size()) {
          error = "a string is not closed";
          return false;
        }
        if (line[i] == '"') break;
        // A backslash takes the next character as it is, whatever it is, so \n gives the letter n.
        // As the last character of the line it stands for itself, and the string is then reported
        // as not closed.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        t.text += line[i];
      }
      ++i;
      out.push_back(std::move(t));
    } else {
      // A quote or '#' also ends a word, so ab"cd" gives two tokens, ab and the quoted cd.
      size_t end = line.find_first_of(" \t\r#\"", i);
      if (end == std::string_view::npos) end = line.size();
      out.push_back(token{std::string(line.substr(i, end - i)), false});
      i = end;
    }
  }
  return true;
}

// "1.5s", "200ms", "40us", "0".
std::optional<uint64_t> duration(const std::string& s) {
  // For "1.5s" the unit starts at index 3, giving number "1.5" and scale 1e6, hence 1500000 us. A
  // bare "5" has no unit and gets scale -1, which is refused; only a plain "0" may go without one.
  size_t unit_at = s.find_first_not_of("0123456789.");
  std::string number = s.substr(0, unit_at), unit = unit_at == std::string::npos ? "" : s.substr(unit_at);
  double scale = unit == "s" ? 1e6 : unit == "ms" ? 1e3 : unit == "us" ? 1 : (number == "0" && unit.empty()) ? 0 : -1;
  if (scale < 0 || number.empty() || std::count(number.begin(), number.end(), '.') > 1) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  // The whole number must have been read, so a part that from_chars leaves over is an error.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  double us = std::round(v * scale);
  // Written as a negated comparison so that a NaN would fail too; the upper bound keeps the
  // conversion to uint64_t in range.
  if (!(us >= 0) || us > 1e15) return std::nullopt;   // about 31 years
  return uint64_t(us);
}

// The whole text must be a decimal integer in the signed 16-bit range; from_chars takes a minus
// sign but no plus. wheel() reads its notches with this as well.
std::optional<int> coordinate(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < -32768 || v > 32767) return std::nullopt;
  return v;
}

// Decodes UTF-8; malformed bytes read as themselves.
std::vector<char32_t> code_points(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = uint8_t(s[i++]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further
    // bytes. C3 A9 gives 3 << 6 | 0x29, which is U+00E9.
    char32_t c = extra ? b & (0x3F >> extra) : b;
    size_t j = i;
    for (int k = 0; k < extra && j < s.size() && (uint8_t(s[j]) & 0xC0) == 0x80; ++k) c = c << 6 | (uint8_t(s[j++]) & 0x3F);
    // Continuation bytes are consumed only when all of them were found; otherwise the lead byte
    // stands alone and reading goes on right after it.
    if (size_t(extra) == j - i) i = j;
    else c = b;
    out.push_back(c);
  }
  return out;
}

// 1 to 64 ASCII letters, digits, '-' or '_', so a name has no dot, slash or space. The ranges are
// spelled out so that the locale has no say.
bool safe_name(const std::string& s) {
  return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Parses one line and appends its steps to the script it refers to, which must outlive it. The
// tokens must not be empty, since parse() reads the first unasked. Each statement checks its
// arguments before it adds a step, so a refused line adds none.
class line_parser {
 public:
  line_parser(std::vector<token> tokens, int line, script& out)
      : t_(std::move(tokens)), line_(line), out_(out) {}

  // The statement of the line; false with the reason in `error`.
  bool parse(std::string& error) {
    const std::string& verb = t_[0].text;
    bool ok = false;
    if (t_[0].quoted) ok = fail("a statement starts with its name");
    else if (verb == "wait") ok = wait();
    else if (verb == "timeout") ok = timeout();
    else if (verb == "window") ok = window();
    else if (verb == "key") ok = key();
    else if (verb == "press" || verb == "release") ok = press(verb == "press");
    else if (verb == "type") ok = type();
    else if (verb == "move") ok = mouse(false);
    else if (verb == "click") ok = mouse(true);
    else if (verb == "wheel") ok = wheel();
    else if (verb == "close") ok = titled(script_op::close, "close \"TITLE\"");
    else if (verb == "activate") ok = titled(script_op::activate, "activate \"TITLE\"");
    else if (verb == "deactivate") ok = titled(script_op::deactivate, "deactivate \"TITLE\"");
    else if (verb == "answer") ok = answer();
    else if (verb == "shot") ok = shot();
    else ok = fail("unknown statement '" + verb + "'");
    if (!ok) error = error_;
    return ok;
  }

 private:
  bool fail(const std::string& why) {
    error_ = why;
    return false;
  }

  // Counts the arguments after the verb. It runs before a statement indexes t_, which is what
  // keeps those reads in range.
  bool count(size_t min, size_t max, const char* form) {
    if (t_.size() - 1 < min || t_.size() - 1 > max) return fail(std::string("expected: ") + form);
    return true;
  }

  bool quoted(size_t i, const char* what) {
    if (!t_[i].quoted) return fail(std::string(what) + " is given in double quotes");
    return true;
  }

  script_step step(script_op op) {
    script_step s;
    s.op = op;
    s.line = line_;
    return s;
  }

  void add(script_step s) { out_.steps.push_back(std::move(s)); }

  void add_wait(uint64_t us) {
    script_step s = step(script_op::wait);
    s.us = us;
    add(s);
  }

  void add_key(script_op op, uint8_t vk) {
    script_step s = step(op);
    s.vk = vk;
    add(s);
  }

  bool wait() {
    if (!count(1, 1, "wait DURATION (2s, 150ms)")) return false;
    std::optional<uint64_t> d = duration(t_[1].text);
    if (!d) return fail("'" + t_[1].text + "' is no duration (2s, 150ms, 40us)");
    add_wait(*d);
    return true;
  }

  // Sets a value of the whole script and adds no step, so its place among the lines does not
  // matter and the last one wins. Zero is refused because the run would be overdue as soon as it
  // blocked or finished.
  bool timeout() {
    if (!count(1, 1, "timeout DURATION")) return false;
    std::optional<uint64_t> d = duration(t_[1].text);
    if (!d || *d == 0) return fail("'" + t_[1].text + "' is no duration above 0");
    out_.timeout_us = *d;
    return true;
  }

  bool window() {
    if (!count(1, 1, "window \"TITLE\"") || !quoted(1, "the title")) return false;
    script_step s = step(script_op::window);
    s.title = t_[1].text;
    add(s);
    return true;
  }

  // vk_from_name() answers 0 for an unknown name, so 0 can never be a key here.
  std::optional<uint8_t> vk(const std::string& name) {
    uint8_t v = vk_from_name(name);
    if (!v) {
      fail("'" + name + "' is no virtual-key name (RETURN, ESCAPE, F4, A, ...)");
      return std::nullopt;
    }
    return v;
  }

  // KEY or MOD+...+KEY: pressed in order, held, released in reverse.
  bool key() {
    if (!count(1, 1, "key NAME or key SHIFT+NAME")) return false;
    std::vector<uint8_t> keys;
    std::string_view combo = t_[1].text;
    for (size_t start = 0;;) {
      size_t plus = combo.find('+', start);
      // For the last part plus is npos and the length is huge, which substr cuts to what is left.
      // An empty part, as in "SHIFT+", is no key name and fails.
      std::optional<uint8_t> v = vk(std::string(combo.substr(start, plus - start)));
      if (!v) return false;
      keys.push_back(*v);
      if (plus == std::string_view::npos) break;
      start = plus + 1;
    }
    // Reached only when all names are known. SHIFT+F4 becomes 0x10 down, 0x73 down, the hold, 0x73
    // up, 0x10 up.
    for (uint8_t k : keys) add_key(script_op::key_down, k);
    add_wait(script_key_hold_us);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) add_key(script_op::key_up, *k);
    return true;
  }

  // One half of a key stroke with no hold; a key stays down in the script until a release names
  // it.
  bool press(bool down) {
    if (!count(1, 1, down ? "press NAME" : "release NAME")) return false;
    std::optional<uint8_t> v = vk(t_[1].text);
    if (!v) return false;
    add_key(down ? script_op::key_down : script_op::key_up, *v);
    return true;
  }

  // Each character as a typist makes it: its key (with Shift when needed)
  // and the character, the key held a moment.
  bool type() {
    if (!count(1, 1, "type \"TEXT\"") || !quoted(1, "the text")) return false;
    constexpr uint8_t vk_shift = 0x10;
    for (char32_t c : code_points(t_[1].text)) {
      // A character without a key of its own here, such as '!', has vk 0 and yields just the text
      // step and the hold. 'A' yields Shift down, 0x41 down, the text, the hold, 0x41 up, Shift
      // up.
      typed_key k = key_for_char(c);
      if (k.shift) add_key(script_op::key_down, vk_shift);
      if (k.vk) add_key(script_op::key_down, k.vk);
      script_step s = step(script_op::text);
      s.ch = c;
      add(s);
      add_wait(script_key_hold_us);
      if (k.vk) add_key(script_op::key_up, k.vk);
      if (k.shift) add_key(script_op::key_up, vk_shift);
    }
    return true;
  }

  bool mouse(bool click) {
    const char* form = click ? "click \"TITLE\" X Y [left|right|middle]" : "move \"TITLE\" X Y";
    if (!count(3, click ? 4 : 3, form) || !quoted(1, "the title")) return false;
    std::optional<int> x = coordinate(t_[2].text), y = coordinate(t_[3].text);
    if (!x || !y) return fail(std::string("expected: ") + form);
    int button = 1;
    // Five tokens are the verb, title, x, y and a button, so t_[4] exists; without it a click uses
    // button 1, the left.
    if (t_.size() == 5) {
      const std::string& b = t_[4].text;
      button = b == "left" ? 1 : b == "right" ? 2 : b == "middle" ? 3 : 0;
      if (!button) return fail("'" + b + "' is no button (left, right, middle)");
    }
    script_step s = step(script_op::mouse_move);
    s.title = t_[1].text;
    s.x = *x;
    s.y = *y;
    s.button = button;
    add(s);
    // The same step is added again under a new op, so press and release share the title, point and
    // button of the move. No wait lies between them.
    if (click) {
      s.op = script_op::mouse_down;
      add(s);
      s.op = script_op::mouse_up;
      add(s);
    }
    return true;
  }

  // The pointer moved to the point, then the wheel turned by the notches.
  bool wheel() {
    const char* form = "wheel \"TITLE\" X Y NOTCHES (positive away from you)";
    if (!count(4, 4, form) || !quoted(1, "the title")) return false;
    std::optional<int> x = coordinate(t_[2].text), y = coordinate(t_[3].text), n = coordinate(t_[4].text);
    // Zero notches are refused along with bad numbers.
    if (!x || !y || !n || *n == 0) return fail(std::string("expected: ") + form);
    script_step s = step(script_op::mouse_move);
    s.title = t_[1].text;
    s.x = *x;
    s.y = *y;
    add(s);
    s.op = script_op::mouse_wheel;
    s.notches = *n;
    add(s);
    return true;
  }

  // A statement of one window's title.
  bool titled(script_op op, const char* form) {
    if (!count(1, 1, form) || !quoted(1, "the title")) return false;
    script_step s = step(op);
    s.title = t_[1].text;
    add(s);
    return true;
  }

  bool answer() {
    if (!count(1, 1, "answer ok|cancel|yes|no")) return false;
    const std::string& a = t_[1].text;
    script_step s = step(script_op::answer);
    if (a == "ok") s.answer = box_answer::ok;
    else if (a == "cancel") s.answer = box_answer::cancel;
    else if (a == "yes") s.answer = box_answer::yes;
    else if (a == "no") s.answer = box_answer::no;
    else return fail("'" + a + "' is no answer (ok, cancel, yes, no)");
    add(s);
    return true;
  }

  bool shot() {
    if (!count(2, 2, "shot \"TITLE\" NAME") || !quoted(1, "the title")) return false;
    if (!safe_name(t_[2].text)) return fail("a shot's name is letters, digits, '-' and '_'");
    script_step s = step(script_op::shot);
    s.title = t_[1].text;
    s.name = t_[2].text;
    add(s);
    return true;
  }

  std::vector<token> t_;
  int line_;
  script& out_;
  std::string error_;
};

// The ops for which script_advance() must find a window first. Keys, text, answers and waits are
// not among them and play with display 0.
bool names_window(script_op op) {
  switch (op) {
    case script_op::window:
    case script_op::mouse_move:
    case script_op::mouse_down:
    case script_op::mouse_up:
    case script_op::close:
    case script_op::shot:
    case script_op::mouse_wheel:
    case script_op::activate:
    case script_op::deactivate: return true;
    default: return false;
  }
}

// play() returns early for wait, window, answer and shot, so the default serves close. A new op
// that reaches this without its own case would be sent as a close.
event_type event_of(script_op op) {
  switch (op) {
    case script_op::key_down: return event_type::key_down;
    case script_op::key_up: return event_type::key_up;
    case script_op::text: return event_type::text;
    case script_op::mouse_move: return event_type::mouse_move;
    case script_op::mouse_down: return event_type::mouse_down;
    case script_op::mouse_up: return event_type::mouse_up;
    case script_op::mouse_wheel: return event_type::mouse_wheel;
    case script_op::activate: return event_type::activate;
    case script_op::deactivate: return event_type::deactivate;
    default: return event_type::close;
  }
}

void play(const script_step& s, uint64_t at, display_id display, const script_hooks& hooks) {
  switch (s.op) {
    case script_op::wait:
    // Nothing to send: script_advance() has already found the window, and it adds the time of a
    // wait itself.
    case script_op::window: return;
    case script_op::answer: hooks.answer(s.answer); return;
    case script_op::shot: hooks.shot(display, s.name); return;
    default: break;
  }
  event e;
  e.type = event_of(s.op);
  // Stamped with the instant the step was due, which may lie before the clock if the caller comes
  // late.
  e.time_us = at;
  e.display = display;
  e.vk = s.vk;
  // Derived from the key, so a script names just the virtual key: 0x25 gives 0xE04B. Steps without
  // a key have vk 0, whose code is 0.
  e.scancode = vk_to_set1(s.vk);
  e.ch = s.ch;
  e.x = s.x;
  e.y = s.y;
  e.button = s.button;
  e.value = s.notches;
  hooks.emit(e);
}

}  // namespace

// Starts from an empty script and stops at the first bad line, with its number, counted from 1, in
// the error. On failure out still holds what the earlier lines gave, so use it only after true.
bool parse_script(std::string_view text, script& out, std::string& error) {
  out = script{};
  int line = 0;
  // With <= an empty text, or the end after a final newline, counts as one more empty line. The
  // last line sets start to size + 1, which ends the loop.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line;
    std::vector<token> tokens;
    std::string why;
    if (!split(text.substr(start, end - start), tokens, why) ||
        (!tokens.empty() && !line_parser(std::move(tokens), line, out).parse(why))) {
      error = "line " + std::to_string(line) + ": " + why;
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Plays in one call all steps due by now, each at its own instant, and stops at a step whose
// window is not there. While blocked, due stays in the past, so each later call looks for the
// window again. The hooks must leave run.steps alone, since s refers into it. The find, emit,
// answer and shot hooks are called untested when a step needs them; played may be empty.
void script_advance(script_run& run, uint64_t now, const script_hooks& hooks) {
  while (run.next < run.steps.steps.size() && run.due <= now) {
    const script_step& s = run.steps.steps[run.next];
    display_id display = 0;
    if (names_window(s.op)) {
      display = hooks.find(s.title);
      if (!display) {
        // Held from its own instant; the steps after it count from the
        // moment the window is there.
        if (!run.blocked) run.progress = run.due;
        run.blocked = true;
        return;
      }
      // The time lost is not caught up: due at 2000000 with the window there at 3500000, a
      // following 1 s wait ends at 4500000 instead of 3000000.
      if (run.blocked) run.due = now;
      run.blocked = false;
    }
    play(s, run.due, display, hooks);
    if (hooks.played) hooks.played(s, run.due);
    if (s.op == script_op::wait) run.due += s.us;
    // After a wait this is the end of the wait, so the timeout of a finished script counts from
    // there.
    run.progress = run.due;
    // Moved on after the hooks have returned: a hook that called script_advance() on this run
    // would play the same step again.
    ++run.next;
  }
}

// The next instant at which the script needs attention: the due time of the next step, or the end
// of the timeout when the run is done or blocked. A window may open earlier, so a blocked run
// needs script_advance() calls before this instant to notice it.
uint64_t script_wake_at(const script_run& run) {
  bool done = run.next >= run.steps.steps.size();
  if (done || run.blocked) return run.progress + run.steps.timeout_us;
  return run.due;
}

// A run that still has steps to play and is not blocked is never overdue, however long its waits.
// With progress at 2000000 and a timeout of 30000000, a blocked run is overdue from 32000000 on.
bool script_overdue(const script_run& run, uint64_t now) {
  bool done = run.next >= run.steps.steps.size();
  return (done || run.blocked) && now >= run.progress + run.steps.timeout_us;
}

std::string script_step_text(const script_step& s) {
  // Indexed by the numeric value of script_op, so the order here must follow the enum, and a new
  // op needs its entry in the same place.
  static const char* const names[] = {"wait", "window", "key-down", "key-up", "text", "mouse-move",
                                      "mouse-down", "mouse-up", "close", "answer", "shot", "wheel",
                                      "activate", "deactivate"};
  // Holds numbers alone, which fit even at their widest; the title and name can be longer and are
  // appended to the string instead.
  char detail[64] = "";
  switch (s.op) {
    case script_op::wait: std::snprintf(detail, sizeof detail, " %llu us", (unsigned long long)s.us); break;
    case script_op::key_down:
    case script_op::key_up: std::snprintf(detail, sizeof detail, " 0x%02X", s.vk); break;
    case script_op::text: std::snprintf(detail, sizeof detail, " U+%04X", unsigned(s.ch)); break;
    case script_op::mouse_move:
    case script_op::mouse_down:
    case script_op::mouse_up: std::snprintf(detail, sizeof detail, " %d,%d button %d", s.x, s.y, s.button); break;
    case script_op::mouse_wheel: std::snprintf(detail, sizeof detail, " %d,%d notches %d", s.x, s.y, s.notches); break;
    default: break;
  }
  std::string text = "line " + std::to_string(s.line) + ": " + names[int(s.op)] + detail;
  if (!s.title.empty()) text += " \"" + s.title + "\"";
  if (!s.name.empty()) text += " " + s.name;
  return text;
}

// Words for a run that script_overdue() has found late; it does not check that itself. Times print
// in seconds, so 1500000 us reads "1.500 s".
std::string script_overdue_reason(const script_run& run) {
  auto seconds = [](uint64_t us) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", double(us) / 1e6);
    return std::string(buf);
  };
  if (run.blocked) {
    // In range, because blocked is set only while a step is left and next does not move until the
    // window is found.
    const script_step& s = run.steps.steps[run.next];
    return "the input script waits (line " + std::to_string(s.line) + ") for a window titled \"" + s.title +
           "\" that was not open " + seconds(run.steps.timeout_us) + " after " + seconds(run.progress);
  }
  // Not blocked but overdue means that all steps were played.
  return "the program was still running " + seconds(run.steps.timeout_us) +
         " after the input script's last step at " + seconds(run.progress);
}

}  // namespace host::detail

/*
 * Reads scripted blocks straight from one shared text buffer; a cursor holds only offsets into it,
 * so it must be found again after a new text is loaded. order_find picks the block, order_next
 * names the command at the cursor without moving past it, and order_line or order_skip moves on. A
 * block runs round: its end leads back to its first command, and a ">" line leads back to its "<".
 * A per-tick line count stops a cursor that circles without waiting.
 */
#include "world/orders.h"

#include "world/data_file.h"
#include "world/fatal.h"
#include "world/text_scan.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace world {
namespace {

constexpr int max_instances = 8;
constexpr int max_vocabulary = 256;

std::vector<char> text(1, '\0');
uint32_t text_position = 0;
uint8_t instance_counters[256];
uint32_t current_tick = 1;

void report_to_stderr(const char* message) { std::fprintf(stderr, "%s\n", message); }
order_report_fn report = report_to_stderr;

// Any offset past the end reads as NUL, which is what ends the scanning loops below.
char at(uint32_t i) { return i < text.size() ? text[i] : '\0'; }
bool blank(char c) { return c == ' ' || c == '\t'; }
bool opener(char c) { return c == '<' || c == '('; }
bool closer(char c) { return c == '>' || c == ')'; }

uint32_t skip_blanks_at(uint32_t i) {
  while (blank(at(i))) ++i;
  return i;
}

uint32_t line_end(uint32_t i) {
  while (at(i) != '\n' && at(i) != '\0') ++i;
  return i;
}

uint32_t next_line(uint32_t i) {
  i = line_end(i);
  return at(i) == '\n' ? i + 1 : i;
}

uint32_t line_start(uint32_t i) {
  while (i > 0 && text[i - 1] != '\n') --i;
  return i;
}

// Indexes the text directly, so the offset has to lie inside it.
std::string_view line_from(uint32_t i) { return std::string_view(&text[i], line_end(i) - i); }

// The first line at or after `i` that is neither empty, a comment nor a
// group's ")" closer: where reading goes on.
uint32_t settle(uint32_t i) {
  // A "}" or the end of the text also stops the search, so an empty block settles on its own end.
  for (;;) {
    uint32_t j = skip_blanks_at(i);
    char c = at(j);
    if (c != '\n' && c != ';' && c != ')') return j;
    i = next_line(j);
  }
}

// The "<" that opens the loop closed by the ">" line at `j`, searched
// backwards no further than the block's first line; brackets count only at
// the start of a line's command. Not found: the block's first command.
uint32_t loop_opening(const order_cursor& c, uint32_t j) {
  // Starts at 1 for the ">" at j. Going back, each ">" adds one and each "<" takes one off, so
  // inner loops cancel out; "(" never counts.
  int depth = 1;
  uint32_t line = line_start(j);
  while (line > c.block_start) {
    line = line_start(line - 1);
    uint32_t k = skip_blanks_at(line);
    if (at(k) == ';') continue;
    if (closer(at(k))) {
      for (; closer(at(k)); ++k) depth += at(k) == '>';
      continue;
    }
    uint32_t end = k;
    while (opener(at(end))) ++end;
    // Openers are read from right to left, innermost first. For a line "(<word" the answer is the
    // "<", so a repeat of the loop doesn't count the surrounding group's "(" again.
    for (uint32_t m = end; m > k; --m)
      if (at(m - 1) == '<' && --depth == 0) return m - 1;
  }
  return settle(c.block_start);
}

// Steps 2-4 of moving to the next command, from the start of a line.
uint32_t advance(const order_cursor& c, uint32_t i) {
  for (;;) {
    uint32_t j = skip_blanks_at(i);
    char ch = at(j);
    // The end of the block wraps to its first command, which is how a block repeats forever.
    if (ch == '}' || ch == '\0') return settle(c.block_start);
    if (ch == '>') return loop_opening(c, j);
    if (ch != ';' && ch != ')' && ch != '\n') return j;
    i = next_line(j);
  }
}

// Counts one line passed in this tick; false once the cursor is over its bound.
bool take_line(order_cursor& c) {
  // The count restarts lazily, at the first line passed in a new tick. A fresh cursor has tick 0
  // while current_tick starts at 1, so it starts clean too.
  if (c.tick != current_tick) {
    c.tick = current_tick;
    c.lines = 0;
  }
  if (c.lines >= max_order_lines_per_tick) return false;
  // The 1000th line is still passed, and reported once in the cursor's life; from then until the
  // next tick order_next answers -1.
  if (++c.lines == max_order_lines_per_tick && !c.reported) {
    c.reported = 1;
    char message[96];
    std::snprintf(message, sizeof message,
                  "order-list block of object code %u runs round without waiting", unsigned{c.code});
    report(message);
  }
  return true;
}

bool stopped(const order_cursor& c) {
  return c.tick == current_tick && c.lines >= max_order_lines_per_tick;
}

void move_on(order_cursor& c) {
  uint32_t j = skip_blanks_at(c.position);
  // Only an empty block leaves the position at its end: stay there.
  if (at(j) == '}' || at(j) == '\0') c.position = settle(c.block_start);
  else c.position = advance(c, next_line(j));
}

// Reads a header "code i,j,..." (up to eight instance numbers); false when
// the line is none.
bool read_header(std::string_view s, int32_t& code, int32_t* instances, int& count) {
  // "12 0,3" gives code 12 with instances 0 and 3. A code without an instance number is no header.
  if (!scan_c_int(s, code)) return false;
  count = 0;
  while (count < max_instances) {
    if (count > 0) {
      if (s.empty() || s.front() != ',') break;
      s.remove_prefix(1);
    } else {
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    }
    if (!scan_c_int(s, instances[count])) break;
    ++count;
  }
  return count > 0;
}

// The lines of a block that hold a command, up to its "}" line.
uint32_t command_lines(uint32_t i) {
  uint32_t n = 0;
  for (; at(i) != '\0'; i = next_line(i)) {
    char c = at(skip_blanks_at(i));
    if (c == '}') break;
    n += c != '\n' && c != '\0' && c != ';' && !closer(c);
  }
  return n;
}

// Past the lines of a block up to and including its "}" line.
uint32_t skip_block(uint32_t i) {
  while (at(i) != '\0') {
    uint32_t j = skip_blanks_at(i);
    i = next_line(j);
    if (at(j) == '}') break;
  }
  return i;
}

}  // namespace

int load_orders(const char* name) {
  std::vector<char> read;
  // A failed read returns before the swap and leaves the old text and counters in place.
  if (!read_text_file(name, read)) return 0;
  text.swap(read);
  text_position = 0;
  std::memset(instance_counters, 0, sizeof instance_counters);
  return 1;
}

void set_orders(std::string_view source) {
  text.clear();
  for (char c : source)
    if (c != '\r') text.push_back(c);
  text.push_back('\0');
  text_position = 0;
  std::memset(instance_counters, 0, sizeof instance_counters);
}

void free_orders() {
  text.assign(1, '\0');
  text_position = 0;
}

void read_time(int32_t& seconds) {
  std::string_view first = line_from(0);
  if (!first.starts_with("Time:")) return;
  // Five is the length of "Time:". "Time: 90" stores 90 and the block search then starts at the
  // second line.
  first.remove_prefix(5);
  int32_t value = 0;
  if (!scan_c_int(first, value)) return;
  seconds = value;
  text_position = next_line(0);
}

void order_find(order_cursor& c, int code, const char* vocabulary) {
  // Each search for a code takes the next instance number, whether or not a block is found, so the
  // order in which objects search decides which block they get. With a header "7 0,2" the first
  // and third searches for code 7 match and the second doesn't.
  int instance = instance_counters[code & 0xFF]++;
  c = order_cursor();
  c.vocabulary = vocabulary;
  c.code = static_cast<uint8_t>(code);
  uint32_t i = text_position;
  while (at(i) != '\0') {
    uint32_t j = skip_blanks_at(i);
    int32_t header_code = 0, instances[max_instances];
    int count = 0;
    if (at(j) == '\n' || at(j) == ';' || !read_header(line_from(j), header_code, instances, count) ||
        header_code != code) {
      i = next_line(j);
      continue;
    }
    bool mine = false;
    for (int k = 0; k < count; ++k) mine |= instances[k] == instance;
    if (!mine) {
      i = skip_block(next_line(j));
      continue;
    }
    // Steps over the header and the line after it, which is not looked at.
    c.block_start = next_line(next_line(j));
    c.position = c.arg_position = settle(c.block_start);
    c.pass_words = command_lines(c.block_start);
    c.found = 1;
    return;
  }
}

int order_next(order_cursor& c) {
  if (!c.found || stopped(c)) return -1;
  uint32_t i = c.position;
  while (blank(at(i)) || at(i) == '\n') ++i;
  // The position stays on the openers, as order_skip counts them from there; only the word is read
  // from behind them.
  c.position = i;
  while (opener(at(i))) ++i;
  uint32_t end = i;
  while (at(end) != '\0' && at(end) != '\n' && !blank(at(end))) ++end;
  if (end == i) return -1;
  c.arg_position = end;
  std::string_view word(&text[i], end - i);
  const char* w = c.vocabulary;
  // The words lie end to end, each closed by a NUL, so length plus one leads to the next. The
  // index in this list is the answer.
  for (int index = 0; w && *w != '*' && index < max_vocabulary; ++index, w += std::strlen(w) + 1)
    if (word == w) return index;
  return -1;
}

int32_t order_int(order_cursor& c) {
  uint32_t i = skip_blanks_at(c.arg_position);
  if (at(i) == '\n' || at(i) == '\0') fatal("not enough arguments in order-list");
  std::string_view s = line_from(i);
  size_t before = s.size();
  int32_t value = 0;
  if (!scan_c_int(s, value)) fatal("invalid argument in order-list");
  // The length scanned off the view moves the offset on. For "3 5" the first call answers 3 and
  // leaves arg_position on the 5.
  i += static_cast<uint32_t>(before - s.size());
  if (blank(at(i))) ++i;
  c.arg_position = i;
  return value;
}

int order_has_arg(const order_cursor& c) {
  char ch = at(skip_blanks_at(c.arg_position));
  return ch != '\0' && ch != '\n';
}

void order_line(order_cursor& c) {
  if (!c.found || !take_line(c)) return;
  move_on(c);
}

void order_skip(order_cursor& c) {
  if (!c.found || !take_line(c)) return;
  int depth = 0;
  // Both bracket kinds share one depth. A failed "(a" starts at 1, a nested "(b" makes it 2, and
  // two ")" lines bring it to 0, where reading goes on behind the second. A skipped loop is left
  // the same way, without going back to its "<".
  for (uint32_t k = c.position; opener(at(k)); ++k) ++depth;
  if (depth == 0) return move_on(c);
  uint32_t i = next_line(c.position);
  for (;;) {
    uint32_t k = skip_blanks_at(i);
    char ch = at(k);
    if (ch == '}' || ch == '\0') {
      c.position = settle(c.block_start);
      return;
    }
    if (closer(ch)) {
      for (; closer(at(k)); ++k) --depth;
      if (depth <= 0) {
        c.position = advance(c, next_line(k));
        return;
      }
    } else if (ch != ';') {
      for (; opener(at(k)); ++k) ++depth;
    }
    i = next_line(k);
  }
}

void orders_new_tick() { ++current_tick; }

order_report_fn set_order_report(order_report_fn next) {
  order_report_fn before = report;
  // Null brings back the stderr report.
  report = next ? next : report_to_stderr;
  return before;
}

}  // namespace world

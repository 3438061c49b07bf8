/*
 * Fills the two tables that are indexed by cell code. Text goes from read_cells() or parse_cells()
 * to parse_at_depth(), which cuts it into lines, and process_line() then skips a comment, follows
 * an include or hands the line to define_line(). Later definitions of a code replace earlier ones.
 * set_occupation_flags() overwrites the words of codes 236 to 255, so it has to run after a
 * definition file that also sets them.
 */
#include "world/cell_flags.h"

#include "world/data_file.h"
#include "world/fatal.h"
#include "world/text_scan.h"

#include <string>
#include <vector>

namespace world {

uint32_t cell_flags[256];
int16_t cell_values[256];

namespace {

// Definition lines are read this many characters at a time; a longer line
// goes on as a new line.
constexpr size_t line_piece = 101;
constexpr size_t name_max = 64;

// Declared ahead because process_line() and read_nested() call each other through
// parse_at_depth().
void read_nested(const char* name, int depth);

void define_line(std::string_view s) {
  int32_t code = 0;
  if (!scan_c_int(s, code)) return;
  if (s.empty() || s.front() != ':') return;
  s.remove_prefix(1);
  std::string_view letters = scan_word(s, name_max);
  if (letters.empty()) return;
  int32_t value = 0;
  // The result is not checked, so a line without a readable value still defines its flags.
  scan_c_int(s, value);
  if (code < 0 || code > 255) return;
  uint32_t word = 0;
  // Flags are or-ed together, so order and repeats do not matter and unknown letters add 0: "wfd"
  // gives 0x2 | 0x10 | 0x40 = 0x52.
  for (char c : letters) word |= cell_letter_flag(c);
  cell_flags[code] = word;
  // The value keeps its low 16 bits, so 70000 would be stored as 4464.
  cell_values[code] = static_cast<int16_t>(value);
}

void process_line(std::string_view s, int depth) {
  skip_blanks(s);
  if (s.starts_with(';') || s.starts_with("//")) return;
  if (s.starts_with('@')) {
    s.remove_prefix(1);
    std::string name(scan_word(s, name_max));
    if (!name.empty() && is_plain_data_name(name)) read_nested(name.c_str(), depth + 1);
    return;
  }
  define_line(s);
}

void parse_at_depth(std::string_view text, int depth) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A line of 250 characters is processed as pieces of 101, 101 and 48. The test at the end lets
    // an empty line pass through once, harmlessly.
    do {
      process_line(line.substr(0, line_piece), depth);
      line.remove_prefix(line.size() < line_piece ? line.size() : line_piece);
    } while (!line.empty());
  }
}

void read_nested(const char* name, int depth) {
  // The first file has depth 0, so includes at depths 1 to 8 are read and depth 9 is fatal. This
  // also stops a file that includes itself.
  if (depth > max_cells_include_depth) fatal("cells definition file: includes nested too deep");
  std::vector<char> text;
  if (!read_text_file(name, text)) return;
  // The view is made from a bare pointer and ends at the first zero byte, so the text must be
  // zero-terminated.
  parse_at_depth(std::string_view(text.data()), depth);
}

}  // namespace

uint32_t cell_letter_flag(char letter) {
  // Setting bit 0x20 turns a capital into its small letter, 'W' (0x57) into 'w' (0x77).
  switch (letter | 0x20) {
    case 'h': return cell_house;
    case 'w': return cell_solid;
    case 's': return cell_charm_spot;
    case 'l': return cell_ladder;
    case 'f': return cell_floor;
    case 't': return cell_charm_target;
    case 'd': return cell_casts_shadow;
    case 'x': return cell_blocks_push;
    case 'n': return cell_lift_lower;
    case 'u': return cell_lift_upper;
    case 'b': return cell_background;
    case 'e': return cell_takes_shadow;
    case 'c': return cell_pass_one;
    case 'r': return cell_pass_two;
    case 'i': return cell_fire_edge;
    case 'p': return cell_pipe;
    default: return 0;
  }
}

int read_cells(const char* name) {
  std::vector<char> text;
  if (!read_text_file(name, text)) return 0;
  parse_at_depth(std::string_view(text.data()), 0);
  return 1;
}

void parse_cells(std::string_view text) { parse_at_depth(text, 0); }

void set_occupation_flags(int zone_index) {
  for (int code = 236; code <= 241; ++code) cell_flags[code] = 0x80020;
  // Entry i belongs to code 242 + i: code 253 gets entry 11, 0x92, which is solid, floor and
  // blocks-push.
  static const uint32_t fixed[] = {0x20012, 0x820, 0x10812, 0xA, 0x2, 0x9A, 0x82,
                                   0x38,    0x21,  0x2012,  0x1012, 0x92, 0x12, 0x30};
  for (int i = 0; i < 14; ++i) cell_flags[242 + i] = fixed[i];
  // Must follow the loop, which has just given code 251 the transport word 0x2012; here it becomes
  // a vent and charm target instead.
  if (zone_index == 4) cell_flags[251] = 0x100020;
}

void clear_cell_tables() {
  for (int i = 0; i < 256; ++i) {
    cell_flags[i] = 0;
    cell_values[i] = 0;
  }
}

}  // namespace world

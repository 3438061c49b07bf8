// The level's order list: the level time and, per scripted object, a block of
// commands read one at a time through the object's `order_cursor`.
//
// Driving pattern of a scripted class: when ready for the next command call
// `order_next`; read its arguments with `order_int` and `order_has_arg`; carry
// it out (possibly over many ticks); then `order_line`, or `order_skip` for a
// condition that fails. `order_next` answering -1 means: nothing to run this
// tick (no block, an unknown word, or a block that ran round without any
// command that waits).
#pragma once

#include <cstdint>
#include <string_view>

namespace world {

struct order_cursor {
  const char* vocabulary = nullptr;   // NUL-terminated words, ended by one beginning with '*'
  // Offsets into the loaded text.
  uint32_t block_start = 0;
  uint32_t position = 0;
  uint32_t arg_position = 0;
  uint8_t found = 0;   // 1 when the object's block was found
  uint8_t code = 0;    // the object code the block was searched for
  // The block's command lines: the most words one pass over it reads. A
  // figure that reads on from word to word stops there until the next tick.
  uint32_t pass_words = 0;
  // The reader's bound on lines passed in one tick.
  uint32_t tick = 0;
  uint32_t lines = 0;
  uint8_t reported = 0;
};

// Lines one cursor may pass in one tick before it is stopped until the next.
constexpr uint32_t max_order_lines_per_tick = 1000;

// 1 loaded, 0 when the file cannot be read. Clears the instance counters.
int load_orders(const char* name);
// The same from text in memory (carriage returns are removed).
void set_orders(std::string_view text);
void free_orders();

// When the text begins with "Time: %i", stores the seconds and moves the
// block search past the first line; otherwise leaves both alone.
void read_time(int32_t& seconds);

void order_find(order_cursor& cursor, int code, const char* vocabulary);
int order_next(order_cursor& cursor);
int32_t order_int(order_cursor& cursor);
int order_has_arg(const order_cursor& cursor);
void order_line(order_cursor& cursor);
void order_skip(order_cursor& cursor);

// Starts a new tick for the bound on lines passed (the tick loop calls it).
void orders_new_tick();

// Where a block stopped for running round is reported (default: stderr).
using order_report_fn = void (*)(const char* text);
order_report_fn set_order_report(order_report_fn report);

}  // namespace world

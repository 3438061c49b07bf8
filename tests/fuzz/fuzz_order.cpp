// fuzz-deps: world
// Loads arbitrary text as an order list and runs scripted cursors over it:
// every block found is read command by command, with arguments, through
// lines, skips and loop returns, for a bounded number of ticks.
#include "world/fatal.h"
#include "world/orders.h"

#include <stdexcept>
#include <string_view>

namespace {

const char vocabulary[] = "go\0wait\0cond\0if\0loop\0*";

void throw_text(const char* text) { throw std::runtime_error(text); }
void quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  world::set_fatal_handler(throw_text);
  world::set_order_report(quiet);
  world::set_orders(std::string_view(reinterpret_cast<const char*>(data), size));
  int32_t seconds = 150;
  world::read_time(seconds);
  uint32_t choice = size;
  for (int code = 0; code < 40; ++code) {
    world::order_cursor c;
    world::order_find(c, code, vocabulary);
    if (!c.found) continue;
    for (int tick = 0; tick < 3; ++tick) {
      world::orders_new_tick();
      for (int step = 0; step < 300; ++step) {
        choice = choice * 1103515245u + 12345u;
        int w = world::order_next(c);
        try {
          while (world::order_has_arg(c)) world::order_int(c);
        } catch (const std::runtime_error&) {
        }
        if (w >= 0 && (choice >> 16) % 3 == 0) world::order_skip(c);
        else world::order_line(c);
      }
    }
  }
  return 0;
}

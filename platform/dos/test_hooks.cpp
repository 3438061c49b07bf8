/*
 * Reads or changes the running machine on behalf of a test. The queries and settings pass a small
 * function to one helper, which finds the machine, takes its lock and returns the function's
 * answer by value. Raising an IRQ locks by hand instead, because its last step comes after the
 * unlocking.
 */
#include "platform/dos/test_hooks.h"

#include "platform/dos/detail/machine.h"

namespace dos::test {

namespace {

template <typename F>
auto with_board(F f) {
  detail::machine& m = detail::running();
  std::lock_guard l(m.lock);
  return f(m);
}

}  // namespace

host::display_id display() {
  return with_board([](detail::machine& m) { return m.board.video.display(); });
}

std::string screen_row(int row) {
  return with_board([row](detail::machine& m) { return m.board.text.row_text(row); });
}

uint64_t now_ns() {
  return with_board([](detail::machine& m) { return m.now_ns(); });
}

bool locked(const void* address, size_t size) {
  const uint64_t from = reinterpret_cast<uintptr_t>(address), to = from + size;
  return with_board([&](detail::machine& m) {
    // Covered when the records, taken together, leave no gap in the range.
    uint64_t at = from;
    // Passes repeat until none moves `at`, since the records may stand in any order: for [0, 10)
    // with records {5, 5} and {0, 5}, the first pass reaches 5 and the second 10. A size of 0
    // counts as covered at once.
    bool moved = true;
    while (at < to && moved) {
      moved = false;
      for (const detail::address_range& r : m.dpmi.locks)
        if (r.address <= at && at < r.address + r.size) {
          at = r.address + r.size;
          moved = true;
        }
    }
    return at >= to;
  });
}

size_t lock_records() {
  return with_board([](detail::machine& m) { return m.dpmi.locks.size(); });
}

void place_next_dos_block(uint16_t segment) {
  with_board([segment](detail::machine& m) {
    m.dpmi.place_next = segment;
    return 0;
  });
}

void hold_dsp_busy(bool held) {
  with_board([held](detail::machine& m) {
    if (m.board.blaster) m.board.blaster->hold_busy(held);
    return 0;
  });
}

void raise_irq(int irq) {
  detail::machine& m = detail::running();
  {
    std::lock_guard l(m.lock);
    m.board.interrupts.raise(irq);
  }
  // Taken as a device's request would be: at once when interrupts are on.
  m.enable_interrupts_if_waiting();
}

}  // namespace dos::test

/*
 * Gives host functions made-up far addresses, so that interrupt vectors can hold a selector and
 * offset and still lead back to code. address_of() hands out an address on first request and
 * routine_at() reverses it; real-mode routines are instead placed at addresses the caller picks.
 * One mutex guards all the maps, and an unknown address gives null.
 */
#include "platform/dos/detail/routines.h"

#include <map>
#include <mutex>
#include <vector>

namespace dos::detail {

namespace {

struct table {
  std::mutex m;
  std::map<routine, far_ptr> addresses;
  std::map<uint64_t, routine> routines;
  std::map<uint16_t, uint32_t> next_offset;
  std::map<uint32_t, rm_routine> real_mode;
};

table& tab() {
  static table* t = new table;   // routines may be looked up by static clean-ups
  return *t;
}

uint64_t key(far_ptr p) { return uint64_t(p.selector) << 32 | p.offset; }

}  // namespace

far_ptr address_of(routine r, uint16_t selector) {
  table& t = tab();
  std::lock_guard lock(t.m);
  // A routine keeps its first address, even if asked for later under another selector.
  if (auto it = t.addresses.find(r); it != t.addresses.end()) return it->second;
  uint32_t& next = t.next_offset[selector];
  // Each selector counts from 1000h in steps of 10h, so its first two routines get 1000h and
  // 1010h, and offset 0 is not handed out.
  if (!next) next = 0x1000;
  const far_ptr p{selector, next};
  next += 0x10;
  t.addresses[r] = p;
  t.routines[key(p)] = r;
  return p;
}

routine routine_at(far_ptr p) {
  table& t = tab();
  std::lock_guard lock(t.m);
  auto it = t.routines.find(key(p));
  return it == t.routines.end() ? nullptr : it->second;
}

void place_rm_routine(uint32_t segment_offset, rm_routine r) {
  table& t = tab();
  std::lock_guard lock(t.m);
  t.real_mode[segment_offset] = r;
}

rm_routine rm_routine_at(uint32_t segment_offset) {
  table& t = tab();
  std::lock_guard lock(t.m);
  auto it = t.real_mode.find(segment_offset);
  return it == t.real_mode.end() ? nullptr : it->second;
}

}  // namespace dos::detail

/*
 * Keeps pairs of values in a process-wide table and hands out a made-up lParam as the key to each.
 * PackDDElParam adds an entry, UnpackDDElParam reads it without removing it, and FreeDDElParam
 * drops it, each under the table's lock.
 */
#include "platform/win32/dde.h"

#include <map>
#include <mutex>
#include <utility>

namespace win32 {
namespace {

struct pair_table {
  std::mutex lock;
  std::map<LPARAM, std::pair<UINT_PTR, UINT_PTR>> pairs;
  LPARAM next = 0x30000000;
};

pair_table& table() {
  static pair_table* t = new pair_table;   // never destroyed, like the windows
  return *t;
}

}  // namespace

LPARAM PackDDElParam(UINT, UINT_PTR low, UINT_PTR high) {
  pair_table& t = table();
  std::lock_guard g(t.lock);
  // A free does not move the key back: the first pack gets 0x30000000, the next 0x30000010, so a
  // freed lParam finds nothing.
  const LPARAM p = t.next;
  t.next += 0x10;
  t.pairs[p] = {low, high};
  return p;
}

BOOL UnpackDDElParam(UINT, LPARAM lparam, UINT_PTR* low, UINT_PTR* high) {
  pair_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.pairs.find(lparam);
  if (it == t.pairs.end()) return FALSE;
  if (low) *low = it->second.first;
  if (high) *high = it->second.second;
  return TRUE;
}

BOOL FreeDDElParam(UINT, LPARAM lparam) {
  pair_table& t = table();
  std::lock_guard g(t.lock);
  return t.pairs.erase(lparam) ? TRUE : FALSE;
}

namespace detail {

size_t dde_params_alive() {
  pair_table& t = table();
  std::lock_guard g(t.lock);
  return t.pairs.size();
}

}  // namespace detail

}  // namespace win32

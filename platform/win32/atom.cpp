/*
 * Keeps a process-wide table of named, reference-counted atoms. Adding a known name, compared
 * without regard to case, raises its count and returns the same atom; deleting lowers the count
 * and drops the entry at zero. One lock guards every access to the table.
 */
#include "platform/win32/atom.h"

#include <map>
#include <mutex>
#include <strings.h>

namespace win32 {
namespace {

struct atom_entry {
  std::string name;
  int refs = 0;
};

struct atom_table {
  std::mutex lock;
  std::map<ATOM, atom_entry> atoms;
};

atom_table& table() {
  static atom_table* t = new atom_table;   // never destroyed, like the windows
  return *t;
}

constexpr ATOM first_atom = 0xC000;

bool valid_name(const char* name) {
  return name && name[0] && std::char_traits<char>::length(name) <= size_t(atom_name_max);
}

// The entry of a name, under the lock.
std::map<ATOM, atom_entry>::iterator find_name(atom_table& t, const char* name) {
  for (auto it = t.atoms.begin(); it != t.atoms.end(); ++it)
    if (strcasecmp(it->second.name.c_str(), name) == 0) return it;
  return t.atoms.end();
}

ATOM add(const char* name) {
  if (!valid_name(name)) return 0;
  atom_table& t = table();
  std::lock_guard g(t.lock);
  if (auto it = find_name(t, name); it != t.atoms.end()) {
    ++it->second.refs;
    return it->first;
  }
  if (t.atoms.size() >= size_t(atom_table_size)) return 0;
  // Takes the lowest free number, so a deleted atom's number is reused: with C001h held and C000h
  // free, the next name gets C000h.
  ATOM atom = first_atom;
  while (t.atoms.count(atom)) ++atom;
  t.atoms[atom] = atom_entry{name, 1};
  return atom;
}

}  // namespace

ATOM GlobalAddAtom(const char* name) { return add(name); }

ATOM GlobalFindAtom(const char* name) {
  if (!valid_name(name)) return 0;
  atom_table& t = table();
  std::lock_guard g(t.lock);
  auto it = find_name(t, name);
  return it == t.atoms.end() ? 0 : it->first;
}

ATOM GlobalDeleteAtom(ATOM atom) {
  atom_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.atoms.find(atom);
  // An unknown atom is ignored, and the result is 0 either way.
  if (it != t.atoms.end() && --it->second.refs <= 0) t.atoms.erase(it);
  return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* out, int size) {
  if (!out || size <= 0) return 0;
  const std::string name = detail::atom_name(atom);
  // Leaves room for the terminator: "hello" with a size of 4 gives "hel" and returns 3. An unknown
  // atom gives an empty string and 0.
  const size_t n = std::min(name.size(), size_t(size - 1));
  name.copy(out, n);
  out[n] = '\0';
  return UINT(n);
}

namespace detail {

std::string atom_name(ATOM atom) {
  atom_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.atoms.find(atom);
  return it == t.atoms.end() ? std::string() : it->second.name;
}

ATOM atom_of_arrival(const std::string& name) {
  // A name already present gains no reference here. If another thread adds it between the two
  // calls, add() finds it and counts one more instead of making a duplicate.
  if (ATOM found = GlobalFindAtom(name.c_str())) return found;
  return add(name.c_str());
}

}  // namespace detail

}  // namespace win32

/*
 * Serves registry calls from a file that is decoded afresh for each call that reads or changes
 * keys. Such a call turns its handle into a key path with path_of, joins any sub-key to it, and
 * passes a lambda to with_store, directly or through with_key; with_store locks, loads, runs the
 * lambda and saves if it reports a change. A handle stands only for a path held in memory, so its
 * key can vanish while it is open. handle_lock guards the handle table and store_lock the file
 * work and the damage report; the two are not held together.
 */
#include "platform/win32/registry.h"

#include "platform/host/host.h"
#include "platform/win32/path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {
namespace {

// ------------------------------------------------------------ the store

struct reg_value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

// Keys lie in a flat list under their full paths. The tree exists only in the backslashes, so the
// keys below another are found by comparing prefixes.
struct reg_key {
  std::string path;   // "HKEY_LOCAL_MACHINE\Software\..."
  std::vector<reg_value> values;
};

struct reg_store {
  std::vector<reg_key> keys;
};

constexpr char store_magic[8] = {'K', 'R', 'V', 'R', 'E', 'G', '0', '1'};
// decode rejects a store over these limits, so RegCreateKeyEx and RegSetValueEx check them first;
// a store saved beyond them would count as damaged at the next load.
constexpr size_t max_keys = 65536;
constexpr size_t max_values = 65536;
constexpr size_t max_store_bytes = 64u << 20;

bool same_nocase(std::string_view a, std::string_view b) { return same_name_nocase(a, b); }

// The pointer leads into the vector, so it holds only until a key is added or removed. find_value
// has the same rule for values.
reg_key* find_key(reg_store& s, std::string_view path) {
  for (reg_key& k : s.keys)
    if (same_nocase(k.path, path)) return &k;
  return nullptr;
}

reg_value* find_value(reg_key& k, std::string_view name) {
  for (reg_value& v : k.values)
    if (same_nocase(v.name, name)) return &v;
  return nullptr;
}

uint32_t checksum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;   // FNV-1a
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// Low byte first, as reader::u expects, so the file does not depend on the byte order of the
// machine.
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length has 16 bits, which is enough because paths and value names are limited to 1024 bytes
// before they get into a store.
void put_text(std::vector<uint8_t>& out, const std::string& s) {
  put_u16(out, static_cast<uint16_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// Layout: magic, key count, then for each key its path, value count and values (name, type,
// length, data), and last a checksum of all bytes before it. An empty store takes 8 + 4 + 4 = 16
// bytes, the least that decode accepts.
std::vector<uint8_t> encode(const reg_store& s) {
  std::vector<uint8_t> out(store_magic, store_magic + sizeof store_magic);
  put_u32(out, static_cast<uint32_t>(s.keys.size()));
  for (const reg_key& k : s.keys) {
    put_text(out, k.path);
    put_u32(out, static_cast<uint32_t>(k.values.size()));
    for (const reg_value& v : k.values) {
      put_text(out, v.name);
      put_u32(out, v.type);
      put_u32(out, static_cast<uint32_t>(v.data.size()));
      out.insert(out.end(), v.data.begin(), v.data.end());
    }
  }
  put_u32(out, checksum(out.data(), out.size()));
  return out;
}

// Reads fields from the stored bytes; any read past the end marks it bad.
struct reader {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  bool bad = false;

  // Since at never passes n, n - at cannot wrap, while at + count might. Once bad is set, every
  // later read fails too, so a caller may read several fields and test once.
  bool take(size_t count) {
    if (bad || n - at < count) return bad = true, false;
    at += count;
    return true;
  }
  uint32_t u(int bytes) {
    if (!take(static_cast<size_t>(bytes))) return 0;
    uint32_t v = 0;
    // take has already moved at past the field, hence at - bytes. The bytes 34 12 (hex) read with
    // u(2) give 0x1234.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[at - bytes + i]) << (8 * i);
    return v;
  }
  std::string text(size_t limit) {
    size_t len = u(2);
    if (len > limit || !take(len)) return bad = true, std::string();
    return std::string(reinterpret_cast<const char*>(p + at - len), len);
  }
};

// All or nothing: a wrong magic, checksum, limit, duplicate name or length gives nullopt, and no
// part of the store is used.
std::optional<reg_store> decode(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < sizeof store_magic + 8 || std::memcmp(bytes.data(), store_magic, sizeof store_magic))
    return std::nullopt;
  size_t body = bytes.size() - 4;
  reader tail{bytes.data() + body, 4};
  if (tail.u(4) != checksum(bytes.data(), body)) return std::nullopt;

  // This reader ends at body, so the checksum bytes cannot be taken for a field.
  reader r{bytes.data(), body, sizeof store_magic};
  reg_store s;
  size_t keys = r.u(4);
  if (keys > max_keys) return std::nullopt;
  for (size_t i = 0; i < keys && !r.bad; ++i) {
    reg_key k;
    k.path = r.text(reg_max_key_path);
    size_t values = r.u(4);
    // find_key returns the first match, so a second key whose path differs only in case could not
    // be reached; such a store is rejected. A failed read of the path gives an empty one and ends
    // here as well.
    if (values > max_values || k.path.empty() || find_key(s, k.path)) return std::nullopt;
    for (size_t j = 0; j < values && !r.bad; ++j) {
      reg_value v;
      v.name = r.text(reg_max_value_name);
      v.type = r.u(4);
      size_t len = r.u(4);
      // The length is tested against the limit and the bytes left before anything is copied. After
      // take, the data lies just before r.at.
      if (len > reg_max_value_data || !r.take(len) || find_value(k, v.name)) return std::nullopt;
      v.data.assign(bytes.data() + r.at - len, bytes.data() + r.at);
      k.values.push_back(std::move(v));
    }
    s.keys.push_back(std::move(k));
  }
  // The fields must fill the body exactly; leftover bytes reject the store even when the checksum
  // fits.
  if (r.bad || r.at != body) return std::nullopt;
  return s;
}

// ------------------------------------------------------------ the file

void report_to_stderr(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

std::mutex store_lock;   // threads of this process; the lock file serves between processes
// The reporter and damage_reported are used under store_lock. The reporter is called with that
// lock held, so it must not make a registry call that takes it again: the mutex is not recursive.
registry_report_fn reporter = report_to_stderr;
bool damage_reported = false;

// A nonzero answer makes the caller take its failure path at the named point, as if the system
// call there had failed.
bool fault(const char* point) { return host::fault_check(point) != 0; }

// Owns one descriptor, with -1 for none. A copy would close the same descriptor twice.
struct fd_guard {
  int fd = -1;
  ~fd_guard() {
    if (fd >= 0) close(fd);
  }
};

// The cases part ways in load: missing means an empty store, failed leaves the file alone and
// returns an error, and oversized is treated as damage.
enum class load_result { ok, missing, failed, oversized };

load_result read_file(const std::string& path, std::vector<uint8_t>& out) {
  fd_guard f{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return errno == ENOENT ? load_result::missing : load_result::failed;
  struct stat st{};
  if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return load_result::failed;
  if (static_cast<uint64_t>(st.st_size) > max_store_bytes) return load_result::oversized;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = read(f.fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the file ended before the size fstat gave. That counts as a failed
    // read, not as damage, so the store is not moved.
    if (n <= 0) return load_result::failed;
    got += static_cast<size_t>(n);
  }
  return load_result::ok;
}

// Moves a damaged store aside under a name that holds no earlier backup.
DWORD keep_aside(const std::string& path) {
  // link fails with EEXIST where rename would replace an earlier backup. The names tried are
  // ".damaged", then ".damaged.1" up to ".damaged.99"; an error other than EEXIST ends the search.
  for (int i = 0; i < 100; ++i) {
    std::string backup = path + ".damaged" + (i ? "." + std::to_string(i) : "");
    if (link(path.c_str(), backup.c_str()) == 0) {
      unlink(path.c_str());
      if (!damage_reported) {
        damage_reported = true;
        reporter("registry: the store " + path + " is damaged; it was kept as " + backup +
                 " and a new store begun");
      }
      return ERROR_SUCCESS;
    }
    if (errno != EEXIST) break;
  }
  if (!damage_reported) {
    damage_reported = true;
    reporter("registry: the store " + path + " is damaged and could not be kept aside; it is left as it is");
  }
  return ERROR_BADDB;
}

// With no store, or a damaged one kept aside, s stays as the caller passed it, which is empty in
// with_store, and the call goes on.
DWORD load(const std::string& path, reg_store& s) {
  std::vector<uint8_t> bytes;
  load_result r = read_file(path, bytes);
  if (r == load_result::failed) return ERROR_REGISTRY_IO_FAILED;
  if (r == load_result::missing) return ERROR_SUCCESS;   // no store yet: an empty one
  std::optional<reg_store> decoded;
  // An oversized file is not decoded, so decoded stays empty and the file goes to keep_aside.
  if (r == load_result::ok) decoded = decode(bytes);
  if (decoded) {
    s = std::move(*decoded);
    return ERROR_SUCCESS;
  }
  return keep_aside(path);
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t put = 0;
  while (put < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from put until all are written.
    ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

// Temporary file beside the store, then rename: the old store stays whole
// until the new one is complete on disk.
DWORD save(const std::string& path, const reg_store& s) {
  std::vector<uint8_t> bytes = encode(s);
  // A store too large to be read back would count as damaged: refused.
  if (bytes.size() > max_store_bytes) return ERROR_OUTOFMEMORY;
  // The temporary file lies in the store's own folder because rename cannot move a file to another
  // file system. mkostemp replaces the six X in place, so temp then holds the real name.
  std::string temp = path + ".XXXXXX";
  fd_guard f;
  if (fault("registry.create_temp") || (f.fd = mkostemp(temp.data(), O_CLOEXEC)) < 0)
    return ERROR_REGISTRY_IO_FAILED;
  // The data is synced before the rename; otherwise a crash could leave the store's name on a file
  // whose contents never reached the disk.
  bool ok = !fault("registry.write") && write_all(f.fd, bytes) &&
            !fault("registry.sync") && fsync(f.fd) == 0;
  // close stands first so that it runs even after a failed write, and its own error counts as a
  // failure.
  ok = close(f.fd) == 0 && ok;
  // Keeps the guard from closing the number again, which another thread may have been given by
  // then.
  f.fd = -1;
  if (ok && !fault("registry.rename") && rename(temp.c_str(), path.c_str()) == 0) {
    // Syncing the folder makes the rename itself durable. A failure here is not reported, since
    // the new store is already in place.
    fd_guard dir{open(parent_folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) fsync(dir.fd);
    return ERROR_SUCCESS;
  }
  unlink(temp.c_str());
  return ERROR_REGISTRY_IO_FAILED;
}

// Runs `op` on the store as it is on disk now, under both locks; when op
// reports a change, the store is written back.
template <typename F>
DWORD with_store(F&& op) {
  std::lock_guard g(store_lock);
  std::string folder = user_config_folder();
  if (folder.empty() || !make_private_folder(folder)) return ERROR_REGISTRY_IO_FAILED;
  std::string path = folder + "/registry.dat";
  // The lock has its own file because save renames a new file over the store: a lock on the store
  // would stay with the replaced file, and another program could lock the new one.
  fd_guard lock{open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
  if (lock.fd < 0 || fault("registry.lock")) return ERROR_REGISTRY_IO_FAILED;
  while (flock(lock.fd, LOCK_EX) != 0)
    if (errno != EINTR) return ERROR_REGISTRY_IO_FAILED;

  reg_store s;
  DWORD status = load(path, s);
  if (status != ERROR_SUCCESS) return status;
  bool changed = false;
  status = op(s, changed);
  // When op fails, whatever it did to s is dropped with s and the file stays as it was.
  if (status == ERROR_SUCCESS && changed) status = save(path, s);
  return status;   // closing the lock file releases the lock
}

// ------------------------------------------------------------ handles

std::mutex handle_lock;
std::map<uintptr_t, std::string> open_keys;   // handle -> key path
// Handles count up and a closed one is not given out again, so a stale handle is refused instead
// of reaching another key.
uintptr_t next_handle = 0x1000;

const char* root_name(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_USERS) return "HKEY_USERS";
  return nullptr;
}

// The path is copied out under the lock, so the caller can go on with it even if another thread
// closes the handle.
std::optional<std::string> path_of(HKEY key) {
  if (const char* root = root_name(key)) return std::string(root);
  std::lock_guard g(handle_lock);
  auto it = open_keys.find(reinterpret_cast<uintptr_t>(key));
  if (it == open_keys.end()) return std::nullopt;
  return it->second;
}

// Joins a key path and a sub-key path of backslash-separated names; empty
// names are skipped. Nothing for a name or a path over the limits.
std::optional<std::string> join(const std::string& base, const char* sub_key) {
  // A null or empty sub_key gives the base path itself. "HKEY_USERS" with "a\\b\" gives
  // "HKEY_USERS\a\b".
  std::string out = base;
  std::string_view rest = sub_key ? sub_key : "";
  while (!rest.empty()) {
    size_t cut = rest.find('\\');
    std::string_view name = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (name.empty()) continue;
    if (name.size() > reg_max_key_name) return std::nullopt;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // refused as control characters.
    for (char c : name)
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    out += '\\';
    out += name;
  }
  if (out.size() > reg_max_key_path) return std::nullopt;
  return out;
}

bool is_root(const std::string& path) { return path.find('\\') == std::string::npos; }

HKEY new_handle(const std::string& path) {
  std::lock_guard g(handle_lock);
  uintptr_t h = next_handle++;
  open_keys[h] = path;
  return reinterpret_cast<HKEY>(h);
}

// A root counts as existing even when the store has no entry for it.
bool key_exists(reg_store& s, const std::string& path) { return is_root(path) || find_key(s, path); }

// The key a value call works on; ERROR_KEY_DELETED when another program
// deleted it while it was open.
template <typename F>
DWORD with_key(HKEY key, F&& op) {
  std::optional<std::string> path = path_of(key);
  if (!path) return ERROR_INVALID_HANDLE;
  return with_store([&](reg_store& s, bool& changed) -> DWORD {
    reg_key* k = find_key(s, *path);
    // A root gets its entry on first use so that op has a key to work on. changed is not set here,
    // so a mere query does not write the file.
    if (!k && is_root(*path)) {
      s.keys.push_back(reg_key{*path, {}});
      k = &s.keys.back();
    }
    if (!k) return ERROR_KEY_DELETED;
    return op(*k, changed);
  });
}

}  // namespace

LSTATUS RegCreateKeyEx(HKEY key, const char* sub_key, DWORD, const char*, DWORD, REGSAM, void*,
                       HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::optional<std::string> base = path_of(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::optional<std::string> path = join(*base, sub_key);
  if (!path) return ERROR_INVALID_PARAMETER;
  DWORD how = REG_OPENED_EXISTING_KEY;
  // Each backslash in the path stands for one key below the root, so their number is the most this
  // call can add: 2 for "HKEY_USERS\a\b". The limit is tested with that number even if some of the
  // keys exist.
  DWORD status = with_store([&](reg_store& s, bool& changed) -> DWORD {
    // Without this test, a key deleted while its handle was open would come back as a parent of
    // the new one.
    if (!key_exists(s, *base)) return ERROR_KEY_DELETED;
    // Every missing key on the way is created, as the system does.
    if (s.keys.size() + static_cast<size_t>(std::count(path->begin(), path->end(), '\\')) > max_keys)
      return ERROR_OUTOFMEMORY;   // more keys than a store may hold
    auto ensure = [&](const std::string& step) {
      if (key_exists(s, step)) return false;
      s.keys.push_back(reg_key{step, {}});
      changed = true;
      return true;
    };
    // The search starts past the base, which is known to exist. From "HKEY_USERS" to
    // "HKEY_USERS\a\b" it finds the backslash at 12 and ensures "HKEY_USERS\a"; the full path
    // follows.
    for (size_t p = path->find('\\', base->size() + 1); p != std::string::npos; p = path->find('\\', p + 1))
      ensure(path->substr(0, p));
    // Only the last key decides the disposition; new parents above an existing path cannot occur
    // in how.
    if (ensure(*path)) how = REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return static_cast<LSTATUS>(status);
  *result = new_handle(*path);
  if (disposition) *disposition = how;
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyEx(HKEY key, const char* sub_key, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::optional<std::string> base = path_of(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::optional<std::string> path = join(*base, sub_key);
  // A path that join refuses cannot be in the store, so it is reported as not found.
  if (!path) return ERROR_FILE_NOT_FOUND;
  DWORD status = with_store([&](reg_store& s, bool&) -> DWORD {
    return key_exists(s, *path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (status != ERROR_SUCCESS) return static_cast<LSTATUS>(status);
  *result = new_handle(*path);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::string value_name = name ? name : "";
  return static_cast<LSTATUS>(with_key(key, [&](reg_key& k, bool&) -> DWORD {
    reg_value* v = find_value(k, value_name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    DWORD len = static_cast<DWORD>(v->data.size());
    if (!data) {
      if (size) *size = len;
      return ERROR_SUCCESS;
    }
    // The caller's room must be read before *size is overwritten with the value's length. With
    // room 4 and a value of 10 bytes, *size becomes 10 and nothing is copied.
    DWORD room = *size;
    *size = len;
    if (room < len) return ERROR_MORE_DATA;
    if (len) std::memcpy(data, v->data.data(), len);
    return ERROR_SUCCESS;
  }));
}

LSTATUS RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::string value_name = name ? name : "";
  if ((!data && size) || size > reg_max_value_data || value_name.size() > reg_max_value_name)
    return ERROR_INVALID_PARAMETER;
  return static_cast<LSTATUS>(with_key(key, [&](reg_key& k, bool& changed) -> DWORD {
    reg_value* v = find_value(k, value_name);
    if (!v) {
      if (k.values.size() >= max_values) return ERROR_INVALID_PARAMETER;
      // A new value keeps the spelling of this first name; later calls that differ only in case
      // change the same value.
      k.values.push_back(reg_value{value_name, REG_NONE, {}});
      v = &k.values.back();
    }
    v->type = type;
    // A null data passes the check above only with size 0, which makes this an empty range and
    // stores an empty value.
    v->data.assign(data, data + size);
    changed = true;
    return ERROR_SUCCESS;
  }));
}

LSTATUS RegDeleteValue(HKEY key, const char* name) {
  std::string value_name = name ? name : "";
  return static_cast<LSTATUS>(with_key(key, [&](reg_key& k, bool& changed) -> DWORD {
    size_t before = k.values.size();
    std::erase_if(k.values, [&](const reg_value& v) { return same_nocase(v.name, value_name); });
    // changed is set only if a value was removed, so a name not found leaves the file unwritten.
    changed = k.values.size() != before;
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  }));
}

LSTATUS RegDeleteKey(HKEY key, const char* sub_key) {
  std::optional<std::string> base = path_of(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::optional<std::string> path = join(*base, sub_key);
  // An empty sub_key would name the open key itself, which this call refuses to delete.
  if (!path || *path == *base) return ERROR_INVALID_PARAMETER;
  return static_cast<LSTATUS>(with_store([&](reg_store& s, bool& changed) -> DWORD {
    if (!find_key(s, *path)) return ERROR_FILE_NOT_FOUND;
    // The closing backslash keeps siblings apart: "Software" is not below "Soft", but "Soft\x" is.
    std::string below = *path + "\\";
    for (const reg_key& k : s.keys)
      if (k.path.size() > below.size() && same_nocase(std::string_view(k.path).substr(0, below.size()), below))
        return ERROR_ACCESS_DENIED;
    // Handles still open on the deleted key stay in the table; value calls on them then get
    // ERROR_KEY_DELETED.
    std::erase_if(s.keys, [&](const reg_key& k) { return same_nocase(k.path, *path); });
    changed = true;
    return ERROR_SUCCESS;
  }));
}

LSTATUS RegCloseKey(HKEY key) {
  // Roots have no entry in the table, so closing one does nothing and succeeds. Closing another
  // handle twice gives ERROR_INVALID_HANDLE.
  if (root_name(key)) return ERROR_SUCCESS;
  std::lock_guard g(handle_lock);
  return open_keys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

std::string registry_store_path() {
  std::string folder = user_config_folder();
  return folder.empty() ? "" : folder + "/registry.dat";
}

registry_report_fn set_registry_report(registry_report_fn fn) {
  // The wait for store_lock means no report is under way while the reporter is swapped.
  std::lock_guard g(store_lock);
  registry_report_fn previous = reporter;
  reporter = fn ? fn : report_to_stderr;
  damage_reported = false;
  return previous;
}

}  // namespace win32

// The same-machine window transport: the sockets of the top-level windows,
// the handles of the other processes' windows, and the carrying of a
// message both ways.
#include "platform/win32/transport.h"

#include "platform/win32/atom.h"
#include "platform/win32/dde.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/path.h"
#include "platform/win32/transport_wire.h"
#include "platform/win32/window_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace win32 {
namespace detail {
namespace {

using clock_type = std::chrono::steady_clock;

constexpr int connections_per_window = 16;
// A window stops taking messages from its sockets while this many wait in
// the queue, so a flood waits in the sender instead of in memory here.
constexpr size_t queue_limit = 256;
constexpr int nested_sends_max = 4;

// A connection another process made to one of our windows.
struct incoming {
  uint64_t id = 0;
  int fd = -1;
  pid_t pid = 0;
  std::vector<uint8_t> in;
  bool busy = false;   // being read by a frame further up the stack
};

struct endpoint {
  std::thread::id owner;
  int listen_fd = -1;
  std::string path;
  std::vector<incoming> connections;
};

// A window of another process, under the handle it has here.
struct remote {
  pid_t pid = 0;
  uint64_t hwnd = 0;
  int fd = -1;   // our connection to it, once made
  std::vector<uint8_t> in;
  bool awaiting = false;   // a sent message waits for its answer
};

struct transport_state {
  std::mutex lock;
  std::map<HWND, endpoint> endpoints;
  std::map<HWND, std::string> unreachable;   // why a window has no socket
  std::map<HWND, remote> remotes;
  std::map<std::pair<pid_t, uint64_t>, HWND> remote_handles;
  uintptr_t next_remote = 0x7F000000;
  uint32_t next_serial = 1;
  uint64_t next_connection = 1;
  std::vector<std::string> paths;            // our socket files, for the end
};

transport_state& state() {
  static transport_state* s = new transport_state;   // never destroyed, like the windows
  return *s;
}

std::atomic<int64_t> send_timeout_ms{2000};
thread_local int nested_sends = 0;


bool private_folder(const std::string& folder) {
  struct stat st;
  return make_private_folder(folder) && lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

std::string socket_name(pid_t pid, uint64_t hwnd) {
  char name[48];
  std::snprintf(name, sizeof name, "%d-%llx", int(pid), static_cast<unsigned long long>(hwnd));
  return name;
}

// The process and window a socket file names; nothing for other names.
std::optional<std::pair<pid_t, uint64_t>> parse_name(const char* name) {
  int pid = 0;
  unsigned long long hwnd = 0;
  int used = 0;
  if (std::sscanf(name, "%9d-%16llx%n", &pid, &hwnd, &used) != 2 || name[used] != '\0' || pid <= 0) return {};
  if (socket_name(pid, hwnd) != name) return {};
  return std::make_pair(pid_t(pid), uint64_t(hwnd));
}

bool fill_address(sockaddr_un& a, const std::string& path) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  if (path.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool same_user(int fd, pid_t* pid) {
  ucred cred{};
  socklen_t n = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) != 0 || cred.uid != getuid()) return false;
  if (pid) *pid = cred.pid;
  return true;
}

// A socket file of this user that nobody listens on any more.
void remove_if_stale(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid()) unlink(path.c_str());
}

// Writes all of it before the deadline; false when the peer does not take it.
bool write_all(int fd, const std::vector<uint8_t>& bytes, clock_type::time_point deadline) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, int(std::min<int64_t>(left, 1000)));
  }
  return true;
}

// Reads what is there; false when the connection has ended.
bool read_some(int fd, std::vector<uint8_t>& in) {
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      in.insert(in.end(), chunk, chunk + n);
      if (in.size() > transport_frame_max + 4) return true;   // enough for a frame; the rest waits
      continue;
    }
    if (n == 0) return false;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
}

enum class take { frame, more, broken };

// Takes the next whole frame off the front of `in`.
take next_frame(std::vector<uint8_t>& in, transport_frame& out) {
  if (in.size() < 4) return take::more;
  const uint32_t length = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
  if (length == 0 || length > transport_frame_max) return take::broken;
  if (in.size() < 4 + size_t(length)) return take::more;
  const bool ok = read_transport_frame(in.data() + 4, length, out);
  in.erase(in.begin(), in.begin() + 4 + length);
  return ok ? take::frame : take::broken;
}

HWND remote_handle(pid_t pid, uint64_t hwnd) {
  transport_state& s = state();
  std::lock_guard g(s.lock);
  auto key = std::make_pair(pid, hwnd);
  if (auto it = s.remote_handles.find(key); it != s.remote_handles.end()) return it->second;
  HWND h = reinterpret_cast<HWND>(s.next_remote);
  s.next_remote += 0x10;
  remote r;
  r.pid = pid;
  r.hwnd = hwnd;
  s.remotes[h] = r;
  s.remote_handles[key] = h;
  return h;
}

std::string name_of(ATOM a) { return a ? atom_name(a) : std::string(); }
ATOM arrived(const std::string& name) { return name.empty() ? 0 : atom_of_arrival(name); }

// The message's fields for the wire, from this process's atoms and blocks.
std::optional<transport_frame> frame_of(UINT msg, WPARAM wp, LPARAM lp, bool sent) {
  if (!carried(msg, sent) || is_remote(reinterpret_cast<HWND>(wp))) return {};
  transport_frame f;
  f.kind = sent ? transport_kind::send : transport_kind::post;
  f.from = uint64_t(wp);
  f.message = msg;
  if (msg == WM_DDE_INITIATE || (msg == WM_DDE_ACK && sent)) {
    f.app = name_of(LOWORD(uintptr_t(lp)));
    f.topic = name_of(HIWORD(uintptr_t(lp)));
  } else if (msg == WM_DDE_ACK || msg == WM_DDE_DATA || msg == WM_DDE_POKE) {
    UINT_PTR low = 0, high = 0;
    if (!UnpackDDElParam(msg, lp, &low, &high)) return {};
    f.item = name_of(ATOM(high));
    if (msg == WM_DDE_ACK) {
      f.status = uint16_t(low);
    } else {
      if (GlobalSize(reinterpret_cast<HGLOBAL>(low)) > transport_block_max) return {};
      f.block = global_bytes(reinterpret_cast<HGLOBAL>(low));
    }
  }
  return f;
}

// What a message leaves behind once it has gone: its packed lParam and its
// block moved to the other process.
void moved(UINT msg, LPARAM lp) {
  if (msg != WM_DDE_ACK && msg != WM_DDE_DATA && msg != WM_DDE_POKE) return;
  UINT_PTR low = 0;
  if (msg != WM_DDE_ACK && UnpackDDElParam(msg, lp, &low, nullptr)) GlobalFree(reinterpret_cast<HGLOBAL>(low));
  FreeDDElParam(msg, lp);
}

// The lParam of an arrived message, in this process's atoms and blocks.
LPARAM lparam_of(const transport_frame& f) {
  switch (f.message) {
    case WM_DDE_INITIATE: return MAKELPARAM(arrived(f.app), arrived(f.topic));
    case WM_DDE_ACK:
      if (f.kind == transport_kind::send) return MAKELPARAM(arrived(f.app), arrived(f.topic));
      return PackDDElParam(f.message, f.status, arrived(f.item));
    case WM_DDE_DATA:
    case WM_DDE_POKE: {
      HGLOBAL block = global_from_bytes(f.block);
      return block ? PackDDElParam(f.message, reinterpret_cast<UINT_PTR>(block), arrived(f.item)) : 0;
    }
    default: return 0;
  }
}

// Connects to a window of another process (once); false when it is gone.
bool connect_remote(HWND to) {
  std::string path;
  pid_t pid = 0;
  {
    transport_state& s = state();
    std::lock_guard g(s.lock);
    auto it = s.remotes.find(to);
    if (it == s.remotes.end()) return false;
    if (it->second.fd >= 0) return true;
    path = transport_folder() + "/" + socket_name(it->second.pid, it->second.hwnd);
    pid = it->second.pid;
  }
  sockaddr_un a;
  if (!fill_address(a, path)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    const int e = errno;
    close(fd);
    if (e == ECONNREFUSED) remove_if_stale(path);
    return false;
  }
  pid_t listener = 0;
  if (!same_user(fd, &listener) || listener != pid) {
    close(fd);
    return false;
  }
  transport_state& s = state();
  std::lock_guard g(s.lock);
  s.remotes[to].fd = fd;
  return true;
}

void disconnect_remote(HWND to) {
  transport_state& s = state();
  std::lock_guard g(s.lock);
  auto it = s.remotes.find(to);
  if (it == s.remotes.end() || it->second.fd < 0) return;
  close(it->second.fd);
  it->second.fd = -1;
  it->second.in.clear();
}

int remote_fd(HWND to) {
  transport_state& s = state();
  std::lock_guard g(s.lock);
  auto it = s.remotes.find(to);
  return it == s.remotes.end() ? -1 : it->second.fd;
}

// Writes the frame to the window; a connection the window has dropped since
// it was made is made once more.
bool deliver(HWND to, const transport_frame& f) {
  const std::vector<uint8_t> bytes = write_transport_frame(f);
  if (bytes.empty()) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!connect_remote(to)) return false;
    if (write_all(remote_fd(to), bytes, clock_type::now() + transport_send_timeout())) return true;
    disconnect_remote(to);
  }
  return false;
}

// An arrived message for one of our windows: posted ones join its queue,
// sent ones are answered on the connection they came by.
void dispatch(HWND target, incoming& c, const transport_frame& f) {
  if (f.kind == transport_kind::reply) return;   // answers come only on our own connections
  const WPARAM wp = reinterpret_cast<WPARAM>(remote_handle(c.pid, f.from));
  const LPARAM lp = lparam_of(f);
  if (f.kind == transport_kind::post) {
    if (!PostMessage(target, f.message, wp, lp)) moved(f.message, lp);
    return;
  }
  transport_frame reply;
  reply.kind = transport_kind::reply;
  reply.serial = f.serial;
  if (nested_sends < nested_sends_max) {
    ++nested_sends;
    reply.result = int64_t(SendMessage(target, f.message, wp, lp));
    --nested_sends;
  }
  write_all(c.fd, write_transport_frame(reply), clock_type::now() + transport_send_timeout());
}

// Takes new connections and every whole frame that has arrived for one of
// our windows; a connection that breaks the frame form is closed.
void serve(HWND hwnd) {
  transport_state& s = state();
  int listen_fd = -1;
  {
    std::lock_guard g(s.lock);
    auto it = s.endpoints.find(hwnd);
    if (it == s.endpoints.end()) return;
    listen_fd = it->second.listen_fd;
  }
  for (;;) {
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    incoming c;
    c.fd = fd;
    std::lock_guard g(s.lock);
    auto it = s.endpoints.find(hwnd);
    if (!same_user(fd, &c.pid) || it == s.endpoints.end() ||
        it->second.connections.size() >= size_t(connections_per_window)) {
      close(fd);
      continue;
    }
    c.id = s.next_connection++;
    it->second.connections.push_back(std::move(c));
  }
  std::vector<uint64_t> ids;
  {
    std::lock_guard g(s.lock);
    auto it = s.endpoints.find(hwnd);
    if (it == s.endpoints.end()) return;
    for (const incoming& c : it->second.connections)
      if (!c.busy) ids.push_back(c.id);
  }
  // A message's procedure may open or close windows, or serve the sockets
  // again, so each connection is looked up anew and marked while read.
  auto find = [&](uint64_t id) -> incoming* {
    auto it = s.endpoints.find(hwnd);
    if (it == s.endpoints.end()) return nullptr;
    for (incoming& c : it->second.connections)
      if (c.id == id) return &c;
    return nullptr;
  };
  for (uint64_t id : ids) {
    incoming c;
    {
      std::lock_guard g(s.lock);
      incoming* at = find(id);
      if (!at || at->busy) continue;
      at->busy = true;
      c.id = id;
      c.fd = at->fd;
      c.pid = at->pid;
      c.in = std::move(at->in);
    }
    bool open = read_some(c.fd, c.in);
    transport_frame f;
    while (open && queued_messages(std::this_thread::get_id()) < queue_limit) {
      const take t = next_frame(c.in, f);
      if (t == take::more) break;
      if (t == take::broken) open = false;
      else dispatch(hwnd, c, f);
    }
    std::lock_guard g(s.lock);
    incoming* at = find(id);
    if (!at) {
      close(c.fd);
      continue;
    }
    if (!open) {
      close(at->fd);
      auto& list = s.endpoints[hwnd].connections;
      list.erase(std::find_if(list.begin(), list.end(), [&](const incoming& x) { return x.id == id; }));
      continue;
    }
    at->in = std::move(c.in);
    at->busy = false;
  }
}

std::vector<HWND> served_here() {
  transport_state& s = state();
  std::lock_guard g(s.lock);
  std::vector<HWND> out;
  for (auto& [h, e] : s.endpoints)
    if (e.owner == std::this_thread::get_id()) out.push_back(h);
  return out;
}

std::vector<int> fds_here() {
  transport_state& s = state();
  std::lock_guard g(s.lock);
  std::vector<int> out;
  for (auto& [h, e] : s.endpoints) {
    if (e.owner != std::this_thread::get_id()) continue;
    out.push_back(e.listen_fd);
    for (const incoming& c : e.connections)
      if (!c.busy) out.push_back(c.fd);
  }
  return out;
}

// Polls the fds; true when one is readable.
bool poll_readable(const std::vector<int>& fds, int ms) {
  std::vector<pollfd> p;
  for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
  if (p.empty()) {
    if (ms > 0) poll(nullptr, 0, ms);
    return false;
  }
  return poll(p.data(), nfds_t(p.size()), ms) > 0;
}

// Waits on our connection to `to` for the answer to `serial`, serving our
// own windows meanwhile.
std::optional<int64_t> await_reply(HWND to, uint32_t serial) {
  const auto deadline = clock_type::now() + transport_send_timeout();
  struct awaiting_mark {
    HWND to;
    explicit awaiting_mark(HWND h) : to(h) {
      std::lock_guard g(state().lock);
      state().remotes[to].awaiting = true;
    }
    ~awaiting_mark() {
      std::lock_guard g(state().lock);
      state().remotes[to].awaiting = false;
    }
  } mark(to);
  for (;;) {
    const int fd = remote_fd(to);
    if (fd < 0) return {};
    std::vector<uint8_t> in;
    {
      transport_state& s = state();
      std::lock_guard g(s.lock);
      in = std::move(s.remotes[to].in);
    }
    const bool open = read_some(fd, in);
    transport_frame f;
    std::optional<int64_t> answer;
    bool broken = !open;
    for (take t; !answer && (t = next_frame(in, f)) != take::more;) {
      if (t == take::broken || f.kind != transport_kind::reply) broken = true;
      else if (f.serial == serial) answer = f.result;
      if (broken) break;
    }
    {
      transport_state& s = state();
      std::lock_guard g(s.lock);
      s.remotes[to].in = std::move(in);
    }
    if (answer) return answer;
    if (broken) {
      disconnect_remote(to);
      return {};
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    if (left <= 0) return {};
    std::vector<int> fds = fds_here();
    fds.push_back(fd);
    if (poll_readable(fds, int(std::min<int64_t>(left, 50)))) transport_pump();
  }
}

}  // namespace

void transport_open(HWND hwnd) {
  const std::string folder = transport_folder();
  std::string why;
  sockaddr_un a;
  const std::string path = folder + "/" + socket_name(getpid(), reinterpret_cast<uintptr_t>(hwnd));
  int fd = -1;
  if (folder.empty() || !private_folder(folder)) {
    why = "the folder for window sockets is not a private folder of this user: \"" + folder + "\"";
  } else if (!fill_address(a, path)) {
    why = "the window socket's path is too long for a socket address: \"" + path + "\"";
  } else if ((fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) < 0) {
    why = std::string("cannot make a window socket: ") + std::strerror(errno);
  } else {
    remove_if_stale(path);   // a file of an earlier process that had our number
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, connections_per_window) != 0) {
      why = "cannot listen on \"" + path + "\": " + std::strerror(errno);
      close(fd);
      fd = -1;
    }
  }
  transport_state& s = state();
  std::lock_guard g(s.lock);
  if (fd < 0) {
    s.unreachable[hwnd] = why;
    return;
  }
  static const bool ends_cleanly = std::atexit(transport_remove_files) == 0;
  (void)ends_cleanly;
  endpoint e;
  e.owner = std::this_thread::get_id();
  e.listen_fd = fd;
  e.path = path;
  s.endpoints[hwnd] = std::move(e);
  s.paths.push_back(path);
}

void transport_close(HWND hwnd) {
  transport_state& s = state();
  std::lock_guard g(s.lock);
  s.unreachable.erase(hwnd);
  auto it = s.endpoints.find(hwnd);
  if (it == s.endpoints.end()) return;
  close(it->second.listen_fd);
  for (const incoming& c : it->second.connections)
    if (c.fd >= 0) close(c.fd);
  unlink(it->second.path.c_str());
  std::erase(s.paths, it->second.path);
  s.endpoints.erase(it);
}

bool is_remote(HWND hwnd) {
  transport_state& s = state();
  std::lock_guard g(s.lock);
  return s.remotes.count(hwnd) != 0;
}

BOOL transport_post(HWND to, UINT msg, WPARAM wp, LPARAM lp) {
  std::optional<transport_frame> f = frame_of(msg, wp, lp, false);
  if (!f || !deliver(to, *f)) return FALSE;
  moved(msg, lp);
  return TRUE;
}

LRESULT transport_send(HWND to, UINT msg, WPARAM wp, LPARAM lp) {
  std::optional<transport_frame> f = frame_of(msg, wp, lp, true);
  if (!f || nested_sends >= nested_sends_max) return 0;
  {
    // One answer awaited from a window at a time.
    transport_state& s = state();
    std::lock_guard g(s.lock);
    auto it = s.remotes.find(to);
    if (it == s.remotes.end() || it->second.awaiting) return 0;
    f->serial = s.next_serial++;
  }
  if (!deliver(to, *f)) return 0;
  ++nested_sends;
  std::optional<int64_t> answer = await_reply(to, f->serial);
  --nested_sends;
  return answer ? LRESULT(*answer) : 0;
}

std::vector<HWND> remote_windows() {
  std::vector<HWND> out;
  const std::string folder = transport_folder();
  DIR* d = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!d) return out;
  std::vector<std::pair<pid_t, uint64_t>> found;
  while (dirent* e = readdir(d))
    if (auto named = parse_name(e->d_name); named && named->first != getpid()) found.push_back(*named);
  closedir(d);
  std::sort(found.begin(), found.end());
  for (auto [pid, hwnd] : found) out.push_back(remote_handle(pid, hwnd));
  return out;
}

void transport_remove_files() {
  transport_state& s = state();
  // An end from inside the transport itself leaves the files for others to clear.
  std::unique_lock g(s.lock, std::try_to_lock);
  if (!g.owns_lock()) return;
  for (const std::string& p : s.paths) unlink(p.c_str());
  s.paths.clear();
}

void transport_pump() {
  for (HWND h : served_here()) serve(h);
}

bool transport_wait(int ms) { return poll_readable(fds_here(), ms); }

}  // namespace detail

std::string transport_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/korvessa";
  const std::string cache = user_cache_folder();
  return cache.empty() ? std::string() : cache + "/run";
}

bool window_reachable(HWND hwnd, std::string* why) {
  detail::transport_state& s = detail::state();
  std::lock_guard g(s.lock);
  if (s.endpoints.count(hwnd)) return true;
  if (why) {
    auto it = s.unreachable.find(hwnd);
    *why = it != s.unreachable.end() ? it->second : "the window is not a top-level window of this process";
  }
  return false;
}

std::chrono::milliseconds transport_send_timeout() { return std::chrono::milliseconds(detail::send_timeout_ms.load()); }

void set_transport_send_timeout(std::chrono::milliseconds timeout) { detail::send_timeout_ms = timeout.count(); }

}  // namespace win32

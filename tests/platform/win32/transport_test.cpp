// Window messages from and to other processes, with the test itself as the
// other process: its own Unix-domain sockets in the transport folder, and
// frames written with the fixtures.
#include "user_support.h"

#include "fixtures/temp_folder.h"
#include "fixtures/window_transport.h"
#include "platform/win32/atom.h"
#include "platform/win32/dde.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/transport.h"
#include "platform/win32/transport_wire.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace win32;
using namespace user_test;
using fixtures::bytes;
namespace fs = std::filesystem;

// Plays the other process for the window transport: it connects to a window's socket or listens at
// one of its own, writes raw frames and watches what the window procedure logs or what comes back.
// Both ends share one thread, so each wait alternates pumping the windows with a read that does
// not block. A peer must send a message first, because its arrival is what gives the test an HWND
// to answer to. The last test leaves sockets aside and checks that frames written by the transport
// read back equal.
constexpr uint64_t peer_window = 0xBEEF;

sockaddr_un address(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // A path too long for sun_path is cut but still ends in a NUL.
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  return a;
}

// Closes its descriptor at the end of the scope. A -1, as connect_to and listen_at return on
// failure, is left alone.
struct fd_guard {
  int fd = -1;
  ~fd_guard() {
    if (fd >= 0) close(fd);
  }
};

// Returns a connected descriptor that the caller must close, or -1. The window's socket file has
// to exist already.
int connect_to(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a = address(path);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Once this listens, a connection can complete in the backlog before accept is called, which lets
// one thread send first and accept later.
int listen_at(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a = address(path);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// MSG_NOSIGNAL turns a write to a closed connection into a failed check; otherwise SIGPIPE would
// end the whole test program. The ASSERT leaves only this helper, not the calling test.
void write_bytes(int fd, const bytes& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }

class TransportTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied because setenv may invalidate the pointer, and nullopt keeps an unset
    // variable apart from an empty one.
    saved_ = was ? std::optional<std::string>(was) : std::nullopt;
    // The transport's folder lies below this directory, so each test gets a fresh one.
    setenv("XDG_RUNTIME_DIR", tmp_.path().c_str(), 1);
    // Short, so that the send that is never answered ends soon.
    set_transport_send_timeout(std::chrono::milliseconds(300));
  }
  void TearDown() override {
    // The base fixture is torn down while the variable still names the temporary folder.
    UserTest::TearDown();
    set_transport_send_timeout(std::chrono::milliseconds(2000));
    if (saved_) setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }

  HWND window() { return make_window(WS_POPUP, 0, 0, 0, 0); }

  // Builds the file name a window listens under: process id, a dash and the handle in lowercase
  // hex.
  std::string socket_of(HWND w) const {
    char name[64];
    std::snprintf(name, sizeof name, "%d-%llx", int(getpid()), static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(w)));
    return transport_folder() + "/" + name;
  }
  // The test is its own peer, so its own process id goes into the name: for process 1234 it is
  // 1234-beef.
  std::string peer_socket() const {
    char name[64];
    std::snprintf(name, sizeof name, "%d-%llx", int(getpid()), static_cast<unsigned long long>(peer_window));
    return transport_folder() + "/" + name;
  }

  // Pumps our windows until a frame arrives on `fd` (or a second passes).
  std::optional<fixtures::read_frame> frame_from(int fd) {
    // Bytes are gathered across reads, since a frame may come in several pieces.
    bytes in;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
      pump_all();
      uint8_t chunk[4096];
      const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
      // Zero means the other end closed, so no frame can follow. A negative result usually means
      // nothing has come yet, and the loop goes on.
      if (n == 0) return std::nullopt;
      if (n > 0) in.insert(in.end(), chunk, chunk + n);
      fixtures::read_frame f;
      if (fixtures::take_transport_frame(in, f)) return f;
      usleep(1000);
    }
    return std::nullopt;
  }

  // Pumps until the procedure has seen the message (or a second passes).
  const seen* arrival(UINT msg) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!last(msg) && std::chrono::steady_clock::now() < until) {
      pump_all();
      usleep(1000);
    }
    // Null when the time ran out, so callers check it before use.
    return last(msg);
  }

  // Whether the transport has closed our connection.
  bool closed(int fd) {
    for (int i = 0; i < 1000; ++i) {
      pump_all();
      uint8_t b;
      const ssize_t n = recv(fd, &b, 1, MSG_DONTWAIT);
      // EAGAIN means the connection is open but idle. Any other error, such as a reset, counts as
      // closed.
      if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
      usleep(1000);
    }
    return false;
  }

  temp_folder tmp_;
  std::optional<std::string> saved_;
};

TEST_F(TransportTest, EachTopLevelWindowListensInThePrivateFolder) {
  HWND w = window();
  ASSERT_TRUE(window_reachable(w, nullptr));
  EXPECT_EQ(transport_folder(), tmp_.path() + "/korvessa");
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link would not pass for the folder it points
  // to.
  ASSERT_EQ(lstat(transport_folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat(socket_of(w).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  DestroyWindow(w);
  EXPECT_FALSE(fs::exists(socket_of(w))) << "the file goes with its window";
}

TEST_F(TransportTest, AnUnsafeOrTooLongFolderLeavesWindowsUnreachable) {
  fs::create_directory(tmp_ / "elsewhere");
  // The link leads to a proper folder of the same user, and the transport must refuse it all the
  // same.
  fs::create_directory_symlink(tmp_ / "elsewhere", tmp_ / "korvessa");
  std::string why;
  EXPECT_FALSE(window_reachable(window(), &why));
  EXPECT_NE(why.find("private folder"), std::string::npos) << why;

  // On Linux sun_path holds 108 bytes, so these 120 letters alone are already too many for a
  // socket address.
  const std::string deep = tmp_.path() + "/" + std::string(120, 'd');
  fs::create_directory(deep);
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  EXPECT_FALSE(window_reachable(window(), &why));
  EXPECT_NE(why.find("too long"), std::string::npos) << why;
}

TEST_F(TransportTest, SentInitiationArrivesWithAtomsOfThisProcessAndIsAnswered) {
  // The window procedure will answer this message with 42, a value that can be recognised in the
  // reply.
  override_msg = WM_DDE_INITIATE;
  override_result = 42;
  HWND w = window();
  fd_guard peer{connect_to(socket_of(w))};
  ASSERT_GE(peer.fd, 0);
  // The serial 7 must come back in the reply, which is how a sender matches an answer to its
  // request.
  write_bytes(peer.fd, fixtures::transport_frame(fixtures::transport_send, 7, peer_window, fixtures::dde_initiate,
                                                 fixtures::dde_names("Some App", "A Topic")));
  std::optional<fixtures::read_frame> reply = frame_from(peer.fd);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, fixtures::transport_reply);
  EXPECT_EQ(reply->serial, 7u);
  // The result travels as two 32-bit words, the low one first: 42, then 0.
  EXPECT_EQ(reply->rest, (fixtures::byte_writer().u32(42).u32(0).take()));

  const seen* s = last(WM_DDE_INITIATE);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->hwnd, w);
  EXPECT_TRUE(detail::is_remote(reinterpret_cast<HWND>(s->wparam))) << "the sender is a window of another process";
  // Atoms mean nothing in another process, so the names travel as text and are entered here on
  // arrival, the application in the low word and the topic in the high word.
  EXPECT_EQ(detail::atom_name(LOWORD(uintptr_t(s->lparam))), "Some App");
  EXPECT_EQ(detail::atom_name(HIWORD(uintptr_t(s->lparam))), "A Topic");
  EXPECT_EQ(GlobalFindAtom("some app"), LOWORD(uintptr_t(s->lparam))) << "entered in this process's table";
}

TEST_F(TransportTest, PostedDataArrivesAsABlockOfThisProcess) {
  HWND w = window();
  fd_guard peer{connect_to(socket_of(w))};
  const bytes block{4, 0, 0, 0, 'a', 'b', 'c', 'd'};
  write_bytes(peer.fd, fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_poke,
                                                 fixtures::dde_block_item("", block)));
  const seen* s = arrival(WM_DDE_POKE);
  ASSERT_NE(s, nullptr);
  UINT_PTR low = 0, high = 0;
  // The packed parameter holds two values for a poke: the block in the low part and the item's
  // atom in the high part.
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_POKE, s->lparam, &low, &high));
  EXPECT_EQ(high, 0u) << "no item";
  HGLOBAL h = reinterpret_cast<HGLOBAL>(low);
  ASSERT_EQ(GlobalSize(h), block.size());
  EXPECT_EQ(detail::global_bytes(h), block);
  // Block and packed parameter belong to the receiver once the message has arrived, so the test
  // frees both.
  GlobalFree(h);
  FreeDDElParam(WM_DDE_POKE, s->lparam);
}

TEST_F(TransportTest, PostsToAnotherProcessTravelByNameAndBytesAndMoveTheirBlock) {
  HWND w = window();
  fd_guard listener{listen_at(peer_socket())};
  ASSERT_GE(listener.fd, 0);
  fd_guard peer{connect_to(socket_of(w))};
  // A message from the peer names it; the answer goes back to that name.
  write_bytes(peer.fd, fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_terminate, {}));
  const seen* s = arrival(WM_DDE_TERMINATE);
  ASSERT_NE(s, nullptr);
  // This handle stands for the peer's window and is where the posts below are sent.
  HWND other = reinterpret_cast<HWND>(s->wparam);

  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, 6);
  // The count is given outright because the bytes contain NULs, at which a string function would
  // stop.
  std::memcpy(GlobalLock(block), "\x02\0\0\0hi", 6);
  GlobalUnlock(block);
  const ATOM item = GlobalAddAtom("Item");
  // Counted after the allocation, so a post that takes the block over must leave exactly one
  // fewer.
  const size_t blocks_before = detail::global_blocks_alive();
  const LPARAM packed = PackDDElParam(WM_DDE_DATA, reinterpret_cast<UINT_PTR>(block), item);
  ASSERT_TRUE(PostMessage(other, WM_DDE_DATA, reinterpret_cast<WPARAM>(w), packed));
  EXPECT_EQ(GlobalSize(block), 0u) << "the block went with the message";
  EXPECT_EQ(detail::global_blocks_alive(), blocks_before - 1);
  // The packed parameter went with the post as well, so it can no longer be unpacked.
  EXPECT_FALSE(UnpackDDElParam(WM_DDE_DATA, packed, nullptr, nullptr));

  // The post above already connected and wrote; the connection has been waiting in the listener's
  // backlog.
  fd_guard in{accept(listener.fd, nullptr, nullptr)};
  std::optional<fixtures::read_frame> f = frame_from(in.fd);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, fixtures::transport_post);
  // After kind and serial come the sender's window as 64 bits, low word first, the message number,
  // and the item with its block. The upper word is 0 for the test's own handle.
  const bytes expected = fixtures::byte_writer()
                             .u32(uint32_t(reinterpret_cast<uintptr_t>(w)))
                             .u32(0)
                             .u32(fixtures::dde_data)
                             .raw(fixtures::dde_block_item("Item", bytes{2, 0, 0, 0, 'h', 'i'}))
                             .take();
  EXPECT_EQ(f->rest, expected);

  // A pointer never crosses: a message the transport does not know is refused.
  EXPECT_FALSE(PostMessage(other, WM_USER, 0, reinterpret_cast<LPARAM>(&expected)));
  GlobalDeleteAtom(item);
}

TEST_F(TransportTest, ASendThatIsNeverAnsweredGivesUpAfterTheTimeOut) {
  HWND w = window();
  fd_guard listener{listen_at(peer_socket())};
  fd_guard peer{connect_to(socket_of(w))};
  write_bytes(peer.fd, fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_terminate, {}));
  HWND other = reinterpret_cast<HWND>(arrival(WM_DDE_TERMINATE)->wparam);
  const auto start = std::chrono::steady_clock::now();
  // The listener neither accepts nor answers, so the call has to end by itself and return 0.
  EXPECT_EQ(SendMessage(other, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(w), 0), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  // SetUp allows 300 ms. The lower bound leaves 50 ms of slack, and the upper one tolerates a slow
  // machine.
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::seconds(2));
}

// The bytes are sent exactly as they stand, length field included, so a case can contradict its
// own length.
struct hostile_case {
  const char* name;
  bytes sent;
};

TEST_F(TransportTest, AConnectionThatBreaksTheFrameFormIsClosedAndDeliversNothing) {
  const bytes good = fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_terminate, {});
  // A frame is a 32-bit length, low byte first, of what follows it, then a kind byte, a 32-bit
  // serial and the contents. The unknown kind has a correct length of 5, one byte plus four, so
  // only its kind is wrong.
  const hostile_case cases[] = {
      {"random bytes", bytes{0x07, 0x00, 0x00, 0x00, 0xFE, 0x01, 0x02, 0x9C, 0x44, 0x00, 0x13}},
      {"a length of 4 GB", fixtures::byte_writer().u32(0xFFFFFFFF).u8(1).take()},
      {"a length of 0", fixtures::byte_writer().u32(0).take()},
      {"an unknown kind", fixtures::byte_writer().u32(5).u8(9).u32(0).take()},
      {"a message the transport does not carry",
       fixtures::transport_frame(fixtures::transport_post, 0, peer_window, 0x0400, {})},
      {"an initiation posted", fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_initiate,
                                                         fixtures::dde_names("a", "b"))},
      {"a name longer than an atom",
       fixtures::transport_frame(fixtures::transport_send, 1, peer_window, fixtures::dde_initiate,
                                 fixtures::dde_names(std::string(256, 'x'), "b"))},
      {"a block that claims more than it holds",
       [] {
         bytes f = fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_poke,
                                             fixtures::dde_block_item("", bytes{1, 2}));
         // The block's two bytes end the frame and its four-byte size stands before them, so
         // size() - 6 is the lowest byte of that size. It now claims 9 bytes where 2 follow.
         f[f.size() - 6] = 9;   // the block's size field
         return f;
       }()},
      {"a frame with bytes left over",
       [&] {
         bytes f = good;
         // Length and data grow by one together, so the frame is complete but holds a byte that a
         // terminate has no use for.
         f[0] += 1;
         f.push_back(0);
         return f;
       }()},
  };
  for (const hostile_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that the counts below concern this case alone.
    log.clear();
    HWND w = window();
    fd_guard peer{connect_to(socket_of(w))};
    write_bytes(peer.fd, c.sent);
    EXPECT_TRUE(closed(peer.fd));
    EXPECT_EQ(count(WM_DDE_INITIATE) + count(WM_DDE_POKE) + count(WM_DDE_TERMINATE) + count(WM_USER), 0);
    // The window still takes a sound peer.
    fd_guard next{connect_to(socket_of(w))};
    // A second connection to the same window works, so the refusal ended one connection and not
    // the listening socket.
    write_bytes(next.fd, good);
    EXPECT_NE(arrival(WM_DDE_TERMINATE), nullptr);
  }
}

TEST_F(TransportTest, AFrameCutShortWaitsAndAFrameInPiecesArrivesWhole) {
  HWND w = window();
  fd_guard peer{connect_to(socket_of(w))};
  const bytes f = fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_terminate, {});
  // Seven bytes are the whole length field and three bytes of the body, so the length is known but
  // the frame is not complete.
  write_bytes(peer.fd, bytes(f.begin(), f.begin() + 7));
  // Several rounds give a partial frame every chance to be delivered too early.
  for (int i = 0; i < 20; ++i) pump_all();
  EXPECT_EQ(count(WM_DDE_TERMINATE), 0);
  write_bytes(peer.fd, bytes(f.begin() + 7, f.end()));
  EXPECT_NE(arrival(WM_DDE_TERMINATE), nullptr);
}

TEST_F(TransportTest, APeerOfAnotherUserIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "only a root test can become another user";
  HWND w = window();
  const std::string path = socket_of(w);
  // Let the other user reach the socket at all.
  chmod(tmp_.path().c_str(), 0755);
  chmod(transport_folder().c_str(), 0755);
  // With the file permissions opened, the file system no longer stops the other user, so a refusal
  // has to come from the transport itself.
  chmod(path.c_str(), 0777);
  // Frame and address are made before the fork, so the child has nothing to allocate.
  const bytes f = fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_terminate, {});
  const sockaddr_un a = address(path);
  const pid_t child = fork();
  if (child == 0) {   // only calls that are safe after a fork
    // Each exit code from 2 to 6 names the step that went wrong; 0 means the connection was
    // refused as wanted.
    if (setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) _exit(3);
    if (::send(fd, f.data(), f.size(), MSG_NOSIGNAL) != ssize_t(f.size())) _exit(4);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) != 1) _exit(5);
    uint8_t b;
    _exit(recv(fd, &b, 1, 0) <= 0 ? 0 : 6);   // closed (or reset) on us
  }
  int status = 0;
  // The refusal happens in this process, so it must keep pumping while the child waits. A blocking
  // waitpid would leave the child to its own 2 second limit.
  for (int i = 0; i < 2000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
    pump_all();
    usleep(1000);
  }
  chmod(transport_folder().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(count(WM_DDE_TERMINATE), 0);
}

TEST_F(TransportTest, ABroadcastRemovesAStaleSocketFileOfThisUser) {
  HWND w = window();
  // The name has the form of a window's socket, process id and hex handle, so the broadcast takes
  // it for one.
  const std::string stale = transport_folder() + "/999999-abc";
  {
    fd_guard gone{listen_at(stale)};
  }   // closed without removing its file
  ASSERT_TRUE(fs::exists(stale));
  fs::path other_file = fs::path(transport_folder()) / "notes.txt";
  fixtures::write_file(other_file.string(), {1});
  // The broadcast tries the sockets in the folder; nobody listens at the stale one any more, and
  // its file is removed.
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(w), 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(other_file)) << "what is not a window's socket is left alone";
}

TEST_F(TransportTest, ABroadcastReachesThisProcessesTopLevelWindowsToo) {
  HWND a = window(), b = window();
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(a), 0);
  // Both windows get it, the sender's own included.
  EXPECT_EQ(count(WM_DDE_INITIATE), 2);
  EXPECT_NE(a, b);
}

TEST_F(TransportTest, MessageWaitWakesWhenAnotherProcessWrites) {
  HWND w = window();
  // Nothing has been written yet, so the wait runs its full 20 ms. This shows that the later wake
  // has a cause.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
  fd_guard peer{connect_to(socket_of(w))};
  // Lets the transport take the new connection first, so that the wait below is woken by the
  // written bytes and not by the connecting.
  pump_all();
  write_bytes(peer.fd, fixtures::transport_frame(fixtures::transport_post, 0, peer_window, fixtures::dde_terminate, {}));
  // With no handles to wait for, WAIT_OBJECT_0 stands for input having arrived.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), WAIT_OBJECT_0)
      << "the message now waits in the queue";
}

// Writes one frame of each shape and reads it back. Fields a shape does not use keep their
// defaults on both sides, so the same comparisons serve for all cases.
TEST(TransportWire, FramesOfEachShapeReadBackAsWritten) {
  using detail::transport_frame;
  using detail::transport_kind;
  struct wire_case {
    const char* name;
    transport_frame f;
  };
  auto make = [](transport_kind k, UINT msg) {
    transport_frame f;
    f.kind = k;
    f.serial = 3;
    // Wider than 32 bits, so a sender's handle cut short on the way would show.
    f.from = 0x123456789ABCull;
    f.message = msg;
    return f;
  };
  wire_case cases[] = {
      {"initiation", make(transport_kind::send, WM_DDE_INITIATE)},
      {"its answer", make(transport_kind::send, WM_DDE_ACK)},
      {"an acknowledgement", make(transport_kind::post, WM_DDE_ACK)},
      {"data", make(transport_kind::post, WM_DDE_DATA)},
      {"a terminate", make(transport_kind::post, WM_DDE_TERMINATE)},
      {"a reply", make(transport_kind::reply, 0)},
  };
  cases[0].f.app = "DPLocalMachine Communication";
  cases[0].f.topic = "DP emulation";
  cases[1].f.app = "x";
  // The top bit is set, so the status must survive as a full 16-bit value.
  cases[2].f.status = 0x8001;
  cases[2].f.item = "i";
  cases[3].f.block = bytes(1000, 7);
  // A negative result shows that the sign survives.
  cases[5].f.result = -5;
  for (const wire_case& c : cases) {
    SCOPED_TRACE(c.name);
    const bytes w = detail::write_transport_frame(c.f);
    ASSERT_GT(w.size(), 4u);
    transport_frame back;
    // The reader takes the body only, so the four length bytes are skipped. The ASSERT before
    // keeps the subtraction from wrapping around.
    ASSERT_TRUE(detail::read_transport_frame(w.data() + 4, w.size() - 4, back));
    EXPECT_EQ(back.kind, c.f.kind);
    EXPECT_EQ(back.serial, c.f.serial);
    EXPECT_EQ(back.app, c.f.app);
    EXPECT_EQ(back.topic, c.f.topic);
    EXPECT_EQ(back.item, c.f.item);
    EXPECT_EQ(back.status, c.f.status);
    EXPECT_EQ(back.block, c.f.block);
    EXPECT_EQ(back.result, c.f.result);
    // A reply carries only kind, serial and result, so there is no sender to compare.
    if (c.f.kind != transport_kind::reply) {
      EXPECT_EQ(back.from, c.f.from);
    }
  }
  transport_frame unknown = make(transport_kind::post, WM_USER);
  EXPECT_TRUE(detail::write_transport_frame(unknown).empty()) << "nothing the transport does not know is written";
}

}  // namespace

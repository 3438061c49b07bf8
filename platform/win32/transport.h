// Window messages between processes of this user on one machine.
//
// Every top-level window listens on a Unix-domain socket of its own, named
// "<process id>-<window handle in hex>" in the transport folder:
// $XDG_RUNTIME_DIR/korvessa when that variable names an absolute folder,
// else "run" in the user's cache folder (user_cache_folder()). The folder is
// the user's own, mode 0700 and no link; a connection is taken only from a
// process of the same user (SO_PEERCRED), and a window answers only if its
// socket's owner is the process its name says.
//
// PostMessage and SendMessage to a window of another process, and to
// HWND_BROADCAST, go through these sockets for the messages the transport
// knows how to carry (platform/win32/dde.h: the DDE messages; nothing with
// a pointer ever crosses). A window of another process appears here under a
// handle of its own, which stays the same for that window. A message sent
// to another process waits for its answer while serving the messages that
// arrive meanwhile (the peer may send back before it answers); it gives up
// after transport_send_timeout. The socket file is removed when its window
// is destroyed and at exit; a stale one of this user is removed when a
// connection to it is refused.
#pragma once

#include "platform/win32/user.h"

#include <chrono>
#include <string>

namespace win32 {

// The folder of the windows' sockets ("" when no folder is known).
std::string transport_folder();

// Whether other processes can reach the top-level window; false, with the
// reason, when it has no socket (the folder is unusable, or the socket's
// path is too long for its address).
bool window_reachable(HWND hwnd, std::string* why);

// How long SendMessage to another process waits for the answer (tests
// shorten it).
std::chrono::milliseconds transport_send_timeout();
void set_transport_send_timeout(std::chrono::milliseconds timeout);

namespace detail {
// The window table's calls: a top-level window opens its socket when it is
// created and closes it when it is destroyed.
void transport_open(HWND hwnd);
void transport_close(HWND hwnd);
// Whether a handle names a window of another process.
bool is_remote(HWND hwnd);
BOOL transport_post(HWND to, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT transport_send(HWND to, UINT msg, WPARAM wparam, LPARAM lparam);
// The windows of other processes that a broadcast reaches.
std::vector<HWND> remote_windows();
// Serves the sockets of the calling thread's windows: takes new
// connections, queues the messages posted to them and answers the sent ones.
void transport_pump();
// Removes the socket files of our windows (the program ends).
void transport_remove_files();
// Blocks (in real time) until a socket of the calling thread's windows has
// something or `ms` pass; true when one has.
bool transport_wait(int ms);
}  // namespace detail

}  // namespace win32

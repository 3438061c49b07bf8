// The same-machine back end: DDE messages between the hidden windows of two
// copies of the program. The server answers the client's broadcast
// initiation; blocks travel as WM_DDE_DATA (server) or WM_DDE_POKE (client)
// in global memory (a u32 length, then the bytes) and are acknowledged with
// a status of 1 (taken) or 0 (refused).
#include "net/link.h"

#include "platform/win32/atom.h"
#include "platform/win32/dde.h"
#include "platform/win32/transport.h"
#include "platform/win32/wire.h"
#include "winlib/app_frame.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace net::detail {
namespace {

using namespace std::chrono;
using namespace win32;

constexpr const char* class_name = "DPLM_CLASS";
constexpr const char* app_name = "DPLocalMachine Communication";
constexpr const char* topic_name = "DP emulation";
// A client that nobody answered asks again, at most this often.
constexpr milliseconds initiate_again = milliseconds(250);

// The link whose window link_proc works for, as a window procedure is given only a window handle.
// There is one at a time: local_open sets it and local_close clears it.
dplm_link* served = nullptr;
bool class_registered = false;

WPARAM as_wparam(HWND h) { return reinterpret_cast<WPARAM>(h); }
HWND as_window(WPARAM w) { return reinterpret_cast<HWND>(w); }

bool atom_is(ATOM atom, const char* name) {
  char text[atom_name_max + 1];
  return GlobalGetAtomName(atom, text, sizeof text) && std::strcmp(text, name) == 0;
}

// An initiation (or its answer) for this application and topic.
bool our_atoms(LPARAM lp) {
  return atom_is(LOWORD(static_cast<uintptr_t>(lp)), app_name) && atom_is(HIWORD(static_cast<uintptr_t>(lp)), topic_name);
}

void answer(const dplm_link& l, uint8_t status) {
  const LPARAM packed = PackDDElParam(WM_DDE_ACK, status, 0);
  // A packed parameter that could not be posted has no receiver to free it, so it is freed here.
  if (!PostMessage(l.peer_window, WM_DDE_ACK, as_wparam(l.own_window), packed)) FreeDDElParam(WM_DDE_ACK, packed);
}

// The data length a block's field gives; -1 when the block holds less.
int64_t block_length(HGLOBAL block) {
  const SIZE_T size = GlobalSize(block);
  // Tested first so that size - 4 below cannot wrap. With a block of 10 bytes, a length field of 6
  // answers 6 and a field of 7 answers -1; a field of 0 is a valid empty block.
  if (size < 4) return -1;
  wire::reader r(static_cast<const uint8_t*>(GlobalLock(block)), 4);
  const uint32_t length = r.u32();
  GlobalUnlock(block);
  return length <= size - 4 ? int64_t(length) : -1;
}

void take_block(dplm_link& l, UINT msg, LPARAM lp) {
  UINT_PTR low = 0, high = 0;
  if (!UnpackDDElParam(msg, lp, &low, &high)) return;
  // This frees only the packed parameter. The block itself now belongs to this side, which must
  // queue it or free it.
  FreeDDElParam(msg, lp);
  HGLOBAL block = reinterpret_cast<HGLOBAL>(low);
  // A full queue and a malformed block are refused alike, with status 0, which makes the sender's
  // dplm_send fail its link. Because bad blocks stop here, local_receive can rely on the length of
  // whatever is queued.
  if (l.received.size() >= link_queue_size || block_length(block) < 0) {
    GlobalFree(block);
    answer(l, 0);
    return;
  }
  l.received.push_back(block);
  answer(l, 1);
}

void take_ack(dplm_link& l, WPARAM from, LPARAM lp) {
  // Until this side has sent a block, an acknowledgement can only answer the initiation. Its
  // parameter then holds two plain atoms, not a packed pair, so it must not be unpacked or freed.
  if (l.send_state == 0) {
    // The server's answer to the initiation.
    if (!l.is_server && !l.connected && as_window(from) != l.own_window && our_atoms(lp)) {
      l.peer_window = as_window(from);
      l.connected = 1;
    }
    return;
  }
  UINT_PTR status = 0, item = 0;
  if (as_window(from) != l.peer_window || !UnpackDDElParam(WM_DDE_ACK, lp, &status, &item)) return;
  FreeDDElParam(WM_DDE_ACK, lp);
  // Replacing the 255 is what ends the wait in local_send.
  l.ack_status = uint8_t(status & 0xFF);
}

LRESULT link_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  dplm_link* l = served;
  if (l && hwnd == l->own_window) {
    // Blocks and terminations count only from the connected peer; other windows can send the same
    // messages.
    const bool from_peer = l->connected && as_window(wp) == l->peer_window;
    switch (msg) {
      case WM_DDE_INITIATE:
        // Only one peer: a third copy's initiation goes unanswered.
        if (l->is_server && !l->connected && as_window(wp) != hwnd && our_atoms(lp)) {
          // Sent before connected is set, while the atoms still exist: local_poll deletes them
          // once the link is connected, and the client has to read their names to accept this
          // answer.
          SendMessage(as_window(wp), WM_DDE_ACK, as_wparam(hwnd), MAKELPARAM(l->app_atom, l->topic_atom));
          l->peer_window = as_window(wp);
          l->connected = 1;
        }
        break;
      case WM_DDE_ACK:
        take_ack(*l, wp, lp);
        break;
      case WM_DDE_DATA:
      case WM_DDE_POKE:
        if (from_peer) take_block(*l, msg, lp);
        break;
      case WM_DDE_TERMINATE:
        // Only the flag changes here. A wait in local_send or local_receive sees it on its next
        // turn and answers -1.
        if (from_peer) l->connected = 0;
        break;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void initiate(dplm_link& l) {
  // The broadcast reaches this program's own window too; link_proc ignores it there because the
  // sender is the window itself.
  l.last_initiate = steady_clock::now();
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, as_wparam(l.own_window), MAKELPARAM(l.app_atom, l.topic_atom));
}

void delete_atoms(dplm_link& l) {
  if (l.app_atom) GlobalDeleteAtom(l.app_atom);
  if (l.topic_atom) GlobalDeleteAtom(l.topic_atom);
  // Zeroing makes a second call harmless, which matters because both local_poll and local_close
  // call this.
  l.app_atom = l.topic_atom = 0;
}

}  // namespace

void free_received(dplm_link& link) {
  for (HGLOBAL b : link.received) GlobalFree(b);
  link.received.clear();
}

bool local_open(dplm_link& link) {
  // The class stays registered after a close, so opening the link again must skip this step.
  if (!class_registered) {
    WNDCLASS wc;
    wc.lpfnWndProc = link_proc;
    wc.hInstance = winlib::get_instance();
    wc.lpszClassName = class_name;
    if (!RegisterClass(&wc)) return false;
    class_registered = true;
  }
  link.own_window = CreateWindowEx(0, class_name, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, winlib::get_instance(), nullptr);
  if (!link.own_window) return false;
  std::string why;
  if (!window_reachable(link.own_window, &why)) {
    DestroyWindow(link.own_window);
    link.own_window = nullptr;
    winlib::error_box("Connection error", "%s", why.c_str());
    return false;
  }
  served = &link;
  link.peer_window = nullptr;
  // Back to the initiation stage; a value left from an earlier connection would make take_ack read
  // the server's answer as a block's status.
  link.send_state = 0;
  link.app_atom = GlobalAddAtom(app_name);
  link.topic_atom = GlobalAddAtom(topic_name);
  link.open = 1;
  // Comes last because the answer can arrive inside this call: link_proc then needs served,
  // own_window and the atoms in place, and the link may already be connected on return.
  if (!link.is_server) initiate(link);
  return true;
}

bool local_poll(dplm_link& link) {
  winlib::pump_messages();
  if (!link.connected && !link.is_server && steady_clock::now() - link.last_initiate >= initiate_again)
    initiate(link);
  // The atoms serve only the initiation, so they go as soon as the peer is known.
  if (link.connected) delete_atoms(link);
  return link.connected;
}

int local_send(dplm_link& link, const uint8_t* data, size_t length, int wait) {
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, length + 4);
  if (!block) return -1;
  wire::writer w;
  w.u32(uint32_t(length)).raw(data, length);
  std::memcpy(GlobalLock(block), w.bytes().data(), w.size());
  GlobalUnlock(block);

  const UINT msg = link.is_server ? WM_DDE_DATA : WM_DDE_POKE;
  // Both fields are set before the post. 255 wipes out the answer to an earlier block, and a
  // send_state other than 0 makes take_ack treat the next acknowledgement as a status.
  link.ack_status = 255;
  link.send_state = link.is_server ? 1 : 2;
  const LPARAM packed = PackDDElParam(msg, reinterpret_cast<UINT_PTR>(block), 0);
  if (!PostMessage(link.peer_window, msg, as_wparam(link.own_window), packed)) {
    FreeDDElParam(msg, packed);
    // After a successful post the receiver owns the block and frees it; only when the post fails
    // is it still ours.
    GlobalFree(block);
    return -1;
  }
  const auto start = steady_clock::now();
  while (link.ack_status == 255) {
    // Checked on each turn, so a peer that leaves ends the wait early rather than at the time
    // limit.
    if (!link.connected || wait_over(link, start, wait)) return -1;
    wait_slice();
  }
  return link.ack_status == 1 ? 1 : 0;
}

int local_receive(dplm_link& link, uint8_t* buffer, size_t capacity, int wait) {
  const auto start = steady_clock::now();
  while (link.received.empty()) {
    if (!link.connected || wait_over(link, start, wait)) return -1;
    wait_slice();
  }
  HGLOBAL block = link.received.front();
  link.received.pop_front();
  // The rest of a longer block is lost with it: 40 bytes taken with a capacity of 32 give 32, and
  // the other 8 are not kept for the next call.
  const size_t n = std::min<size_t>(capacity, size_t(block_length(block)));
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  if (n) std::memcpy(buffer, p + 4, n);
  GlobalUnlock(block);
  GlobalFree(block);
  return int(n);
}

void local_disconnect(dplm_link& link) {
  if (link.connected) PostMessage(link.peer_window, WM_DDE_TERMINATE, as_wparam(link.own_window), 0);
}

void local_close(dplm_link& link) {
  delete_atoms(link);
  if (link.own_window) DestroyWindow(link.own_window);
  link.own_window = link.peer_window = nullptr;
  // Compared first, so closing one link does not cut off another that has been opened since.
  if (served == &link) served = nullptr;
}

}  // namespace net::detail

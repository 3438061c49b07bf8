// Dynamic data exchange: its window messages and the packed lParam of the
// messages that carry two values.
//
// These messages also reach top-level windows of other processes of this
// user (platform/win32/transport.h): the sender's window travels as the
// wParam, atoms by their names, a data block by its bytes; the receiver gets
// its own atoms, a new block and a packed lParam of its own, which it frees
// as the protocol says. A WM_DDE_ACK that is sent (the answer to
// WM_DDE_INITIATE) carries MAKELPARAM(application, topic); a posted one a
// packed (status, item).
#pragma once

#include "platform/win32/user.h"

namespace win32 {

constexpr UINT WM_DDE_FIRST = 0x03E0;
constexpr UINT WM_DDE_INITIATE = WM_DDE_FIRST;       // wParam sender, lParam MAKELPARAM(app, topic)
constexpr UINT WM_DDE_TERMINATE = WM_DDE_FIRST + 1;  // wParam sender
constexpr UINT WM_DDE_ADVISE = WM_DDE_FIRST + 2;
constexpr UINT WM_DDE_UNADVISE = WM_DDE_FIRST + 3;
constexpr UINT WM_DDE_ACK = WM_DDE_FIRST + 4;        // posted: packed (status, item)
constexpr UINT WM_DDE_DATA = WM_DDE_FIRST + 5;       // packed (data block, item)
constexpr UINT WM_DDE_REQUEST = WM_DDE_FIRST + 6;
constexpr UINT WM_DDE_POKE = WM_DDE_FIRST + 7;       // packed (data block, item)
constexpr UINT WM_DDE_EXECUTE = WM_DDE_FIRST + 8;
constexpr UINT WM_DDE_LAST = WM_DDE_EXECUTE;

// Packs two values into an lParam that Unpack reads until Free; an unknown
// lParam unpacks to FALSE.
LPARAM PackDDElParam(UINT msg, UINT_PTR low, UINT_PTR high);
BOOL UnpackDDElParam(UINT msg, LPARAM lparam, UINT_PTR* low, UINT_PTR* high);
BOOL FreeDDElParam(UINT msg, LPARAM lparam);

namespace detail {
// Packed lParams not yet freed, for tests.
size_t dde_params_alive();
}  // namespace detail

}  // namespace win32

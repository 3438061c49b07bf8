// The frames of the same-machine window transport, one Unix-domain stream
// connection per sender and window:
//
//   u32 length of what follows (at most transport_frame_max)
//   u8  kind: 1 a posted message, 2 a sent one, 3 the reply to a sent one
//   post, send: u32 serial, u64 sender window (the sender's own handle),
//               u32 message, then the message's own fields:
//                 WM_DDE_INITIATE (sent), WM_DDE_ACK (sent): text application, text topic
//                 WM_DDE_ACK (posted): u16 status, text item
//                 WM_DDE_DATA, WM_DDE_POKE (posted): text item, u32 size, the block's bytes
//                 WM_DDE_TERMINATE (posted): nothing
//   reply:      u32 serial, u64 result
//
// Texts are a u16 length and the bytes (an atom's name, at most 255; empty
// for no atom). All fields little-endian. Nothing else crosses processes.
#pragma once

#include "platform/win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win32::detail {

enum class transport_kind : uint8_t { post = 1, send = 2, reply = 3 };

constexpr size_t transport_block_max = 65536;
constexpr size_t transport_frame_max = transport_block_max + 1024;

struct transport_frame {
  transport_kind kind = transport_kind::post;
  uint32_t serial = 0;
  uint64_t from = 0;
  UINT message = 0;
  std::string app, topic, item;   // atom names, empty for none
  uint16_t status = 0;
  std::vector<uint8_t> block;
  int64_t result = 0;
};

// Whether the transport carries the message posted (or sent).
bool carried(UINT message, bool sent);

// The whole frame with its length field; empty when the message is not one
// the transport carries or a field is too long.
std::vector<uint8_t> write_transport_frame(const transport_frame& f);
// Reads a frame from what follows its length field; false for anything that
// is not exactly one well-formed frame.
bool read_transport_frame(const uint8_t* data, size_t size, transport_frame& out);

}  // namespace win32::detail

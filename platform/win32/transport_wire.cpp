/*
 * Turns a transport_frame into the bytes of one frame and back. Both directions take the field
 * layout from shape_of, so a message added there must be laid out alike in the writer's and the
 * reader's switch. The writer puts the length field in front, while the reader is handed what
 * follows it. A refusal is an empty vector from the writer and false from the reader.
 */
#include "platform/win32/transport_wire.h"

#include "platform/win32/atom.h"
#include "platform/win32/dde.h"
#include "platform/win32/wire.h"

namespace win32::detail {
namespace {

// nothing means carried with no fields of its own; none means not carried at all.
enum class shape { none, names, status_item, block_item, nothing };

shape shape_of(UINT message, bool sent) {
  switch (message) {
    case WM_DDE_INITIATE: return sent ? shape::names : shape::none;
    case WM_DDE_ACK: return sent ? shape::names : shape::status_item;
    case WM_DDE_DATA:
    case WM_DDE_POKE: return sent ? shape::none : shape::block_item;
    case WM_DDE_TERMINATE: return sent ? shape::none : shape::nothing;
    default: return shape::none;
  }
}

bool fits(const std::string& name) { return name.size() <= size_t(atom_name_max); }

}  // namespace

bool carried(UINT message, bool sent) { return shape_of(message, sent) != shape::none; }

std::vector<uint8_t> write_transport_frame(const transport_frame& f) {
  wire::writer w;
  // The length is not known yet, so a zero holds its place until patch_u32. A posted
  // WM_DDE_TERMINATE makes 4 + 1 + 4 + 8 + 4 = 21 bytes, and its patched length is 17.
  w.u32(0).u8(uint8_t(f.kind)).u32(f.serial);
  if (f.kind == transport_kind::reply) {
    w.u64(uint64_t(f.result));
  } else {
    const shape s = shape_of(f.message, f.kind == transport_kind::send);
    if (s == shape::none || !fits(f.app) || !fits(f.topic) || !fits(f.item) ||
        f.block.size() > transport_block_max)
      return {};
    w.u64(f.from).u32(f.message);
    switch (s) {
      case shape::names: w.text(f.app).text(f.topic); break;
      case shape::status_item: w.u16(f.status).text(f.item); break;
      case shape::block_item: w.text(f.item).u32(uint32_t(f.block.size())).raw(f.block.data(), f.block.size()); break;
      default: break;
    }
  }
  w.patch_u32(0, uint32_t(w.size() - 4));
  return std::move(w.bytes());
}

bool read_transport_frame(const uint8_t* data, size_t size, transport_frame& out) {
  if (size > transport_frame_max) return false;
  wire::reader r(data, size);
  // Cleared first, so no field of an earlier frame stays behind; after a false answer it may be
  // partly filled.
  out = transport_frame{};
  const uint8_t kind = r.u8();
  out.serial = r.u32();
  if (kind == uint8_t(transport_kind::reply)) {
    out.kind = transport_kind::reply;
    out.result = int64_t(r.u64());
    return r.done();
  }
  if (kind != uint8_t(transport_kind::post) && kind != uint8_t(transport_kind::send)) return false;
  out.kind = transport_kind(kind);
  out.from = r.u64();
  out.message = r.u32();
  switch (shape_of(out.message, out.kind == transport_kind::send)) {
    case shape::names:
      out.app = r.text(atom_name_max);
      out.topic = r.text(atom_name_max);
      break;
    case shape::status_item:
      out.status = r.u16();
      out.item = r.text(atom_name_max);
      break;
    case shape::block_item: {
      out.item = r.text(atom_name_max);
      const uint32_t n = r.u32();
      // Checked before the block is read, so a size above the limit is refused whatever bytes
      // follow.
      if (n > transport_block_max) return false;
      out.block = r.block(n);
      break;
    }
    case shape::nothing: break;
    case shape::none: return false;
  }
  return r.done();
}

}  // namespace win32::detail

/*
 * Turns the start and close messages into net_buffer fields and back. Each reader takes its fields
 * in the writer's order and checks afterwards, relying on the buffer to remember any short read.
 */
#include "net/messages.h"

#include <cstring>

namespace net {
namespace {

// A name field is at most 8 letters and its NUL, whatever the record holds.
void put_name(net_buffer& b, const char* name) {
  char text[name_size] = {};
  // The array starts zeroed and its last byte is never copied over, so a name of 12 letters is
  // sent as its first 8 and a NUL.
  std::memcpy(text, name, strnlen(name, name_size - 1));
  b.put_string(text);
}

}  // namespace

uint32_t settings_word(uint8_t zone, uint8_t level, uint8_t rivalry) {
  // Zone 2, level 7 and rivalry 1 give 0x00010207.
  return uint32_t(rivalry) << 16 | uint32_t(zone) << 8 | level;
}

void put_start_msg(net_buffer& b, const start_msg& m) {
  put_name(b, m.name);
  b.put_dword(m.seed);
  b.put_dword(settings_word(m.zone, m.level, m.rivalry));
}

bool get_start_msg(net_buffer& b, start_msg& m) {
  if (!b.get_string(m.name, sizeof m.name)) return false;
  m.seed = b.get_dword();
  const uint32_t word = b.get_dword();
  m.level = uint8_t(word);
  m.zone = uint8_t(word >> 8);
  m.rivalry = uint8_t(word >> 16);
  // The fields of m are already overwritten when this answers false, so a caller must not use them
  // then.
  return b.read_exactly() && m.zone <= last_zone && m.level <= last_level && m.rivalry <= last_rivalry;
}

void put_start_reply(net_buffer& b, const start_reply& m) { put_name(b, m.name); }

bool get_start_reply(net_buffer& b, start_reply& m) {
  return b.get_string(m.name, sizeof m.name) && b.read_exactly();
}

void put_close_msg(net_buffer& b) {
  b.put_byte(close_kind);
  b.put_dword(close_marker);
}

bool get_close_msg(net_buffer& b) {
  const uint8_t kind = b.get_byte();
  const uint32_t marker = b.get_dword();
  return b.read_exactly() && kind == close_kind && marker == close_marker;
}

bool is_hello_or_answer(const uint8_t* data, size_t size) {
  if (size != 4) return false;
  const uint32_t word = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  return word == hello_word || word == answer_word;
}

}  // namespace net

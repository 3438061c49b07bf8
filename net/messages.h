// The messages of a network game's start and end, as laid out in the
// buffer, and the fixed words both copies of the game share.
//
//   start_msg    host to guest: player one's name (NUL-terminated, at most 9
//                bytes), the seed (32 bits), the settings word (32 bits:
//                bits 16-23 rivalry, 8-15 zone index, 0-7 level index)
//   start_reply  guest to host: player two's name (NUL-terminated)
//   close_msg    host to guest: kind (byte, 5), the close marker (32 bits)
//
// The per-frame messages of a level, the map screen and the ending are built
// by the zone session and the screens themselves.
#pragma once

#include "net/net_buffer.h"

#include <cstdint>

namespace net {

// The words of the hello exchange that finds the peer, and the close
// marker. Their bytes are letters, so none holds a NUL.
constexpr uint32_t hello_word = 0x4F4C4548;    // "HELO"
constexpr uint32_t answer_word = 0x57534E41;   // "ANSW"
constexpr uint32_t close_marker = 0x4559424B;  // "KBYE"
constexpr uint8_t close_kind = 5;

constexpr size_t name_size = 9;   // a player's name with its NUL
constexpr uint8_t last_zone = 4, last_level = 9, last_rivalry = 1;

struct start_msg {
  char name[name_size] = {};
  uint32_t seed = 0;
  uint8_t zone = 0, level = 0, rivalry = 0;
};

struct start_reply {
  char name[name_size] = {};
};

uint32_t settings_word(uint8_t zone, uint8_t level, uint8_t rivalry);

// Writers append at the cursor; readers read from it and answer false for a
// message that is short, long, has a name without its NUL in bounds, or
// holds settings no game has (zone above 4, level above 9, rivalry above 1).
void put_start_msg(net_buffer& b, const start_msg& m);
bool get_start_msg(net_buffer& b, start_msg& m);
void put_start_reply(net_buffer& b, const start_reply& m);
bool get_start_reply(net_buffer& b, start_reply& m);
void put_close_msg(net_buffer& b);
// True only for the kind 5 and the marker, and nothing more.
bool get_close_msg(net_buffer& b);

// A 4-byte message holding the hello or the answer word: what the peer sent
// to find us, which no start message can be.
bool is_hello_or_answer(const uint8_t* data, size_t size);

}  // namespace net

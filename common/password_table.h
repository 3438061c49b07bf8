// The level passwords: the built-in records of every level after which a
// password scene plays, by zone, kind of game and level, whose texts the game
// fills from "password.ini" at start. The Windows game and the password
// viewer hold the local records and then the network ones; the DOS game the
// local ones only, with its fifth byte as a shown mark.
#pragma once

#include <cstdint>

namespace common {

struct password_record {
  char text[9] = {};        // NUL-terminated, at most 8 characters
  uint8_t zone = 0;         // index from 0; password_end_zone ends the table
  uint8_t level = 0;        // index from 0
  uint8_t mode = 0;         // password_mode()
  uint8_t network = 0;      // Windows: 0 local, 1 network; DOS: the mark, 1
};
constexpr int password_record_size = 13;
constexpr uint8_t password_end_zone = 255;

// Records of each table: 25 for each of the three local modes, then 25 for
// each of the two network modes.
constexpr int local_password_count = 75;
constexpr int password_count = 125;

// A table: its records, then the end record (zone password_end_zone).
struct password_table {
  password_record records[password_count + 1];
};

// The two built-in tables and how a won level finds its record.
enum class password_edition : uint8_t {
  windows,   // 125 records; mode, zone, level and the network byte must match
  dos,       // 75 records marked 1; a matching record marked 0 gives none
};

// The built-in records with empty texts, zone by zone: within a zone modes
// 1, 2, 3, within a mode the levels in rising order (zone 0: 0, 1, 3, 5, 7,
// 9; zones 1-3: 1, 3, 5, 7, 9; zone 4: 1, 3, 5, 7); the Windows table then
// has the same levels for the network modes 2 and 3.
password_table builtin_password_table(password_edition edition);

// Records before the end record.
int password_table_size(const password_table& t);

// The record mode of a kind of game: 1 one player, 2 team, 3 rivalry
// (rivalry counts only with two players).
int password_mode(int players, bool rivalry);

// The first record of the mode, zone and level (and, in the Windows edition,
// the network byte) at or before the end record: its index, or -1.
int find_password(const password_table& t, password_edition edition, int mode, int zone, int level,
                  int network);

// The first record before the end record whose text equals `text` exactly,
// case and all: its index, or -1. An empty text matches no record, so the
// records that "password.ini" gave no line can never start a game.
int find_password_text(const password_table& t, const char* text);

}  // namespace common

// The records both games and the password viewer keep between runs, in
// their stored forms: the hall of fame (195 bytes), the players' names
// (2 x 9 bytes) and the progress of each kind of game (a byte pair each),
// little-endian at their designed sizes. What is read from outside is made
// safe as it is read: every name ends within its 9 bytes, and the progress
// stays within its zones and levels.
#pragma once

#include "common/fame_table.h"
#include "common/level_progress.h"

#include <cstdint>
#include <span>

namespace common {

constexpr int stored_name_size = 9;
constexpr int stored_names_size = 2 * stored_name_size;                // "Names"
constexpr int stored_progress_size = 2 * progress_modes;              // "protected data"

// The registry record of the Windows game and the password viewer: the key
// (its two parts, joined without a separator) under HKEY_LOCAL_MACHINE and
// its values.
inline constexpr char registry_key_base[] = "Software\\Kestrandel\\Korvessa\\";
inline constexpr char registry_key_version[] = "1.2";
inline constexpr char registry_sound_volume[] = "Sound Volume";
inline constexpr char registry_hall_of_fame[] = "Hall of Fame";
inline constexpr char registry_names[] = "Names";
inline constexpr char registry_progress[] = "protected data";

// A stored name: its 9 bytes, the last one always read as NUL.
void read_name(std::span<const uint8_t, stored_name_size> bytes, char (&name)[stored_name_size]);
void write_name(const char (&name)[stored_name_size], std::span<uint8_t, stored_name_size> bytes);

void read_fame_table(std::span<const uint8_t, fame_table_size> bytes, fame_table& table);
void write_fame_table(const fame_table& table, std::span<uint8_t, fame_table_size> bytes);

// As many pairs as the bytes hold (5 for the Windows game, 3 for the DOS
// game), each value kept within 0..progress_zones and 0..progress_levels.
void read_progress(std::span<const uint8_t> bytes, level_progress& progress);
void write_progress(const level_progress& progress, std::span<uint8_t> bytes);

}  // namespace common

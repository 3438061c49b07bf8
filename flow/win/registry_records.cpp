/*
 * Moves the volumes, hall of fame, names and progress between the game's records and the registry.
 * Reading first lays out the current record in its stored form and lets the registry bytes fall
 * over it, so the same decoder serves full, short and missing values. Writing builds each stored
 * form in a zeroed buffer and then sets the value. Both directions use one layout for the names
 * and close the key when done.
 */
#include "flow/win/registry_records.h"

#include "common/stored_records.h"
#include "winlib/music.h"
#include "winlib/registry.h"
#include "winlib/registry_progress.h"

#include <array>

namespace flow {
namespace {

// Reads a value over the stored form of its record: a value shorter than
// the record replaces only its first bytes, a longer one gives its first
// record-size bytes, a missing one nothing.
template <size_t N, typename Write, typename Read>
void read_over(win32::HKEY key, const char* name, Write to_bytes, Read from_bytes) {
  // The record itself supplies the default bytes: if the query delivers only 10, the bytes from
  // the eleventh on still decode to what the record already held.
  std::array<uint8_t, N> bytes{};
  to_bytes(std::span<uint8_t, N>(bytes));
  // A negative result means failure, and the record is then not decoded at all.
  if (winlib::reg_query(key, name, bytes.data(), N) >= 0) from_bytes(std::span<const uint8_t, N>(bytes));
}

void write_names(const game_settings& s, std::span<uint8_t, common::stored_names_size> bytes) {
  // The second name starts stored_name_size bytes in, straight after the first; read_names must
  // use the same offsets.
  for (int p = 0; p < 2; ++p)
    common::write_name(s.names[p], bytes.subspan(size_t(p) * common::stored_name_size).first<common::stored_name_size>());
}

void read_names(std::span<const uint8_t, common::stored_names_size> bytes, game_settings& s) {
  for (int p = 0; p < 2; ++p)
    common::read_name(bytes.subspan(size_t(p) * common::stored_name_size).first<common::stored_name_size>(), s.names[p]);
}

}  // namespace

void read_registry_records(game_records& r) {
  ::music_set_volume(128);
  win32::HKEY key = winlib::reg_open_key(common::registry_key_base, common::registry_key_version);
  if (key == winlib::reg_failed) return;

  uint8_t volume[4];
  if (winlib::reg_query(key, common::registry_sound_volume, volume, sizeof volume) == sizeof volume) {
    // The bytes are little-endian: 00 00 80 00 gives 0x00800000, so music becomes 128 and effects
    // 0.
    const uint32_t v = uint32_t(volume[0]) | uint32_t(volume[1]) << 8 | uint32_t(volume[2]) << 16 |
                       uint32_t(volume[3]) << 24;
    ::music_set_volume(v >> 16);
    ::effects_set_volume(v & 0xFFFF);
  }
  read_over<common::fame_table_size>(
      key, common::registry_hall_of_fame, [&](auto b) { common::write_fame_table(r.fame, b); },
      [&](auto b) { common::read_fame_table(b, r.fame); });
  read_over<common::stored_names_size>(
      key, common::registry_names, [&](auto b) { write_names(r.settings, b); },
      [&](auto b) { read_names(b, r.settings); });
  winlib::reg_query_progress(key, r.progress);
  winlib::reg_close_key(key);
}

void write_registry_records(const game_records& r) {
  win32::HKEY key = winlib::reg_create_key(common::registry_key_base, common::registry_key_version);
  if (key == winlib::reg_failed) return;
  // This is the packing the reader splits again, so the effects volume has to fit in the low 16
  // bits or it would run into the music half.
  winlib::reg_set_dword(key, common::registry_sound_volume,
                        ::music_get_volume() << 16 | ::effects_get_volume());
  std::array<uint8_t, common::fame_table_size> fame{};
  common::write_fame_table(r.fame, fame);
  winlib::reg_set_binary(key, common::registry_hall_of_fame, fame.data(), fame.size());
  std::array<uint8_t, common::stored_names_size> names{};
  write_names(r.settings, names);
  winlib::reg_set_binary(key, common::registry_names, names.data(), names.size());
  winlib::reg_set_progress(key, r.progress);
  winlib::reg_close_key(key);
}

}  // namespace flow

// Runs a screen as a game main would on the headless host: the screen open
// at 800 x 600 in 8 bits, the mouse, the sound system and the keyboard on,
// the language texts of the sample set loaded and the screens' archives
// found in the sample set's folder. Keys are scripted on the virtual clock;
// each pass of the screen can be watched.
#pragma once

#include "common/text_table.h"
#include "flow/game_records.h"
#include "flow/zone_session.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace screen_test {

// The folder the build writes the sample set into, with its separator.
std::string sample_folder();

// Virtual-key codes.
enum : uint8_t {
  vk_back = 0x08, vk_enter = 0x0D, vk_shift = 0x10, vk_escape = 0x1B, vk_space = 0x20, vk_end = 0x23,
  vk_home = 0x24, vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28,
};

class screen_driver {
 public:
  screen_driver();
  ~screen_driver();
  screen_driver(const screen_driver&) = delete;
  screen_driver& operator=(const screen_driver&) = delete;

  flow::lang_texts texts() const { return {lang_.text, common::lang_texts_windows}; }

  // A key pressed `seconds` from now on the virtual clock and let go 60 ms
  // later, as a person taps it.
  void tap(double seconds, uint8_t vk);
  // Keys one after the other, `spacing` seconds apart from `seconds` on.
  void taps(double seconds, double spacing, const std::vector<uint8_t>& vks);
  void hold(double seconds, uint8_t vk, bool down);
  // Seconds on the virtual clock since the driver started.
  static double now();

  // Called at the end of every pass of the screen (pass counted from 1).
  std::function<void(int pass, int ticks)> each_pass;
  int passes = 0;

  // The last frame presented, as palette indices and as colours.
  static std::vector<uint8_t> frame();
  static std::vector<uint32_t> frame_rgb();

  flow::game_records records = flow::start_records();

 private:
  common::text_table lang_;
};

// Pixels of an area of an 800-wide frame.
template <class T>
std::vector<T> area(const std::vector<T>& f, int x, int y, int w, int h) {
  std::vector<T> out;
  for (int v = y; v < y + h; ++v)
    for (int u = x; u < x + w; ++u) out.push_back(f[size_t(v) * 800 + size_t(u)]);
  return out;
}

// Writes into `folder` a copy of the sample set's archive without `member`.
void archive_without(const std::string& archive, const std::string& member, const std::string& folder);

// Whether any pixel differs between two frames outside the box.
bool changed_outside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int w, int h);
bool any_lit(const std::vector<uint32_t>& pixels);

}  // namespace screen_test

/*
 * Sets up the headless host, graphics, sound and input for one screen and takes them down again.
 * Keys are scripted ahead on the virtual clock, because the screen call returns only when the
 * screen has ended. During that call the bound observer, watch, counts each pass and hands it to
 * each_pass. The running driver and its start time are file-wide, so only one driver may exist at
 * a time.
 */
#include "tests/flow/screens/screen_driver.h"

#include "data/archive.h"
#include "data/lang.h"
#include "fixtures/arc_writer.h"
#include "fixtures/bytes.h"
#include "flow/cd_path.h"
#include "flow/screen_observer.h"
#include "platform/host/headless.h"
#include "winlib/input.h"
#include "winlib/music.h"
#include "winlib/palette.h"
#include "winlib/screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace screen_test {
namespace {

// The observer is a plain function without a context argument, so watch finds its driver here.
screen_driver* driving = nullptr;
uint64_t started_us = 0;

// A screen that runs past this on the virtual clock has missed its keys.
constexpr double run_limit_seconds = 120;

void watch(int ticks) {
  screen_driver& d = *driving;
  ++d.passes;
  // Thrown before each_pass runs; it unwinds out of a screen that would otherwise loop forever.
  if (screen_driver::now() > run_limit_seconds) throw std::runtime_error("the screen did not end");
  if (d.each_pass) d.each_pass(d.passes, ticks);
}

host::display_id display() { return host::headless::displays().front(); }

// Counts from the clock's present time, not from the driver's start: at 2 s, at_us(1.5) is 3.5 s
// after the start if that was 0.
uint64_t at_us(double seconds) { return host::now_us() + uint64_t(seconds * 1e6); }

}  // namespace

std::string sample_folder() { return KORVA_SAMPLE_FOLDER; }

screen_driver::screen_driver() {
  // EXPECT, because gtest's ASSERT macros cannot return from a constructor; a failed step is
  // recorded and the setup goes on.
  EXPECT_TRUE(host::init());
  host::headless::reset();
  started_us = host::now_us();
  std::string lang_file = sample_folder();
  lang_file += common::lang_file_windows;
  EXPECT_TRUE(data::load_lang(lang_, lang_file.c_str()));
  flow::cd_path = sample_folder();
  EXPECT_EQ(initgraph(800, 600, 0xE3, 8), 1);
  winlib::setpal_black();
  winlib::mouse_open();
  EXPECT_EQ(sound_start(), 1);
  winlib::keyboard_on(0);
  driving = this;
  flow::bind_screen_observer(watch);
}

screen_driver::~screen_driver() {
  // Unbound before driving is cleared, so watch cannot run with a null driver.
  flow::bind_screen_observer(nullptr);
  driving = nullptr;
  winlib::keyboard_off();
  winlib::mouse_close();
  closegraph();
  sound_stop();
  flow::cd_path.clear();
  common::free_lang(lang_);
  host::headless::reset();
}

void screen_driver::tap(double seconds, uint8_t vk) {
  host::headless::script_key(at_us(seconds), vk, true);
  host::headless::script_key(at_us(seconds + 0.06), vk, false);
}

// taps(1.0, 0.3, ...) presses at 1.0 and 1.3 and releases at 1.06 and 1.36. With a spacing under
// 0.06 the presses overlap.
void screen_driver::taps(double seconds, double spacing, const std::vector<uint8_t>& vks) {
  for (uint8_t vk : vks) {
    tap(seconds, vk);
    seconds += spacing;
  }
}

void screen_driver::hold(double seconds, uint8_t vk, bool down) { host::headless::script_key(at_us(seconds), vk, down); }

double screen_driver::now() { return double(host::now_us() - started_us) / 1e6; }

std::vector<uint8_t> screen_driver::frame() { return host::headless::frame_raw(display()); }
std::vector<uint32_t> screen_driver::frame_rgb() { return host::headless::frame_rgb(display()); }

void archive_without(const std::string& archive, const std::string& member, const std::string& folder) {
  data::data_archive source;
  ASSERT_TRUE(data::arc_open(source, (sample_folder() + archive).c_str()));
  std::vector<fixtures::arc_member> kept;
  for (uint32_t i = 0; i < source.member_count; ++i) {
    const std::string name = source.members[i].name;
    if (name == member) continue;
    const data::arc_handle h = data::arc_fopen(name.c_str());
    ASSERT_NE(h, -1) << name;
    fixtures::bytes bytes(source.members[i].size);
    ASSERT_EQ(data::arc_fread(h, bytes.data(), uint32_t(bytes.size())), int32_t(bytes.size())) << name;
    data::arc_fclose(h);
    kept.emplace_back(name, std::move(bytes));
  }
  // Exactly one member must have been left out: a misspelt name keeps them all and stops here,
  // before a file is written.
  ASSERT_EQ(kept.size() + 1, source.member_count) << member << " is in " << archive;
  ASSERT_TRUE(fixtures::write_file(folder + "/" + archive, fixtures::arc_build(kept)));
}

bool changed_outside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int w, int h) {
  for (int v = 0; v < 600; ++v)
    for (int u = 0; u < 800; ++u) {
      // The box is half-open: x = 10 and w = 5 skip columns 10 to 14.
      if (u >= x && u < x + w && v >= y && v < y + h) continue;
      if (a[size_t(v) * 800 + size_t(u)] != b[size_t(v) * 800 + size_t(u)]) return true;
    }
  return false;
}

bool any_lit(const std::vector<uint32_t>& pixels) {
  for (uint32_t p : pixels)
    if (p & 0xFFFFFF) return true;
  return false;
}

}  // namespace screen_test

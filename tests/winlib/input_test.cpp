/*
 * Checks winlib's keyboard, joystick and mouse input against a simulated host, with no real
 * devices. The key-to-character and axis-scaling tables are plain function calls. The other tests
 * share a fixture that resets the host, scripts device events and simulated time, and then reads
 * what the library made of them in last_key, key_mask, key_modifiers and get_key. The screen is
 * opened before keyboard_on or mouse_open, because the results depend on whether it is a window or
 * full screen and whether the application is active.
 */
#include "winlib/input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/headless.h"
#include "platform/win32/user.h"
#include "tests/winlib/test_screen.h"
#include "winlib/graph_state.h"
#include "winlib/screen.h"

using namespace winlib;

namespace {

constexpr uint8_t vk_shift = 0x10, vk_ctrl = 0x11, vk_alt = 0x12, vk_pause = 0x13;
constexpr uint8_t vk_left = 0x25, vk_right = 0x27;

TEST(KeyToChar, EveryKeyOfNameTyping) {
  // The characters are those of a US keyboard. A 0 in both columns means the key types nothing, as
  // with Shift (0x10), Escape (0x1B) or F1 (0x70).
  struct { uint8_t vk; char plain, shifted; } cases[] = {
      {'A', 'a', 'A'}, {'M', 'm', 'M'}, {'Z', 'z', 'Z'},
      {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'}, {'5', '5', '%'},
      {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('}, {'0', '0', ')'},
      {0x20, ' ', ' '}, {0x08, 0x08, 0x08}, {0x0D, 0x0D, 0x0D},
      {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
      {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDE, '\'', '"'},
      {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
      {0x10, 0, 0}, {0x1B, 0, 0}, {0x25, 0, 0}, {0x2F, 0, 0}, {0x60, 0, 0}, {0x70, 0, 0}, {0xA0, 0, 0},
  };
  for (auto c : cases) {
    // The cast prints the key code as a hex number; streamed as a uint8_t it would come out as a
    // raw character.
    EXPECT_EQ(key_to_char(c.vk, 0), c.plain) << std::hex << int(c.vk);
    EXPECT_EQ(key_to_char(c.vk, 1), c.shifted) << std::hex << int(c.vk);
  }
}

TEST(JoystickScale, RangesIncludingDegenerateAndReversedOnes) {
  // The wanted results fit 256 steps spread over max - min + 1 values: 32768 of 0..65535 gives
  // 32768 * 256 / 65536 - 128 = 0. Values outside the range are clamped first, so 70000 reads as
  // 65535 and gives 127.
  struct { uint32_t v, min, max; int want; } cases[] = {
      {32768, 0, 65535, 0}, {0, 0, 65535, -128}, {65535, 0, 65535, 127},
      {70000, 0, 65535, 127}, {5, 10, 20, -128},
      {7, 7, 7, -128},                       // a one-value range
      {0xFFFFFFFF, 0, 0xFFFFFFFF, 127},      // the full range: span 2^32, no overflow
      {0x80000000, 0, 0xFFFFFFFF, 0},
      {0, 65535, 0, 127}, {65535, 65535, 0, -128}, {32768, 65535, 0, -1},   // reversed: mirrored
  };
  for (auto c : cases) EXPECT_EQ(joystick_scale(c.v, c.min, c.max), c.want) << c.v << " " << c.min << ".." << c.max;
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a host that did
    // not start.
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
  // Runs after every test, also one that has already turned the keyboard off, closed the mouse or
  // closed its screen, so these calls must tolerate being repeated.
  void TearDown() override {
    keyboard_off();
    mouse_close();
    test_screen::close();
  }
  // Scripts key events 1 ms apart from now and lets the hook see them.
  void keys(std::initializer_list<std::pair<uint8_t, bool>> seq) {
    uint64_t t = host::now_us();
    // The stamp is raised before the call, so the first event lies 1 ms ahead of now. Two events
    // get now + 1000 and now + 2000 us, and the clock then advances 3000 us, past the last one.
    for (auto [vk, down] : seq) host::headless::script_key(t += 1000, vk, down);
    host::headless::advance(t + 1000 - host::now_us());
    get_key_pump();
  }
  void get_key_pump() { test_screen::pump(); }
};

TEST_F(Input, LastKeyFollowsPressesAndReleases) {
  test_screen::open_full();
  keyboard_on(0);
  keys({{'A', true}, {'A', false}});
  EXPECT_EQ(last_key, no_key);
  // Releasing A must not clear last_key, because B was pressed after it and is still down.
  keys({{'A', true}, {'B', true}, {'A', false}});
  EXPECT_EQ(last_key, 'B');
  EXPECT_EQ(get_key(0), 'B');
  // get_key consumes the key it returns: B is still held, yet the second call finds nothing.
  EXPECT_EQ(get_key(0), no_key);
  keys({{vk_pause, true}, {vk_pause, false}});
  // Pause can still be read after its release, whereas the release of A in the first step had
  // already emptied last_key.
  EXPECT_EQ(get_key(0), vk_pause);
}

TEST_F(Input, ModifiersAndKeyMaskBits) {
  test_screen::open_full();
  keyboard_on(0);
  uint8_t map[16];
  std::fill(std::begin(map), std::end(map), uint8_t{0xFF});
  // Bit i of key_mask tells whether the key in map[i] is held: Left in entry 3 gives 8, 0xDE in
  // entry 5 gives 32, both together 40.
  map[3] = vk_left;
  map[5] = 0xDE;   // codes above 0x7F are watched like any other
  map[0] = vk_right;
  set_keymap(map);
  keys({{vk_left, true}});
  EXPECT_EQ(key_mask, 1u << 3);
  // Shift is not in the map, so it shows up in key_modifiers and leaves key_mask at 0.
  keys({{vk_shift, true}, {vk_left, false}});
  EXPECT_EQ(key_mask, 0u);
  EXPECT_EQ(key_modifiers, mod_shift);
  // Held keys carry over between calls of keys(): Shift is still down from the step before, which
  // is why two modifiers are expected.
  keys({{vk_left, true}, {0xDE, true}, {vk_ctrl, true}});
  EXPECT_EQ(key_mask, (1u << 3) | (1u << 5));
  EXPECT_EQ(key_modifiers, mod_shift | mod_ctrl);
  keys({{vk_shift, false}, {vk_ctrl, false}, {0xDE, false}, {vk_left, false}});
  EXPECT_EQ(key_mask, 0u);
  EXPECT_EQ(key_modifiers, 0);
  // The code that marks an unwatched bit is no key of its own.
  keys({{0xFF, true}});
  EXPECT_EQ(key_mask, 0u);
  keys({{0xFF, false}});
  // A -1 entry keeps the key already watched.
  const int8_t keep[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  set_keymap(keep);
  EXPECT_EQ(key_map[3], vk_left);
}

TEST_F(Input, TypedNameThroughTheHook) {
  test_screen::open_full();
  keyboard_on(0);
  std::string typed;
  // A name field reads the last key between press and release, with the
  // shift state of that moment.
  const std::pair<uint8_t, bool> name[] = {{'K', true}, {'O', false}, {'R', false}, {0xBD, false},
                                           {'2', true}, {0x20, false}, {'7', false}};
  for (auto [vk, shift] : name) {
    // Shift goes down before the key and comes up after the key's release, so key_modifiers still
    // holds it when the character is made.
    if (shift) keys({{vk_shift, true}});
    keys({{vk, true}});
    // Must be read before the release is scripted, since releasing the key resets last_key.
    const uint8_t k = get_key(0);
    typed += key_to_char(k, (key_modifiers & mod_shift) ? 1 : 0);
    keys({{vk, false}});
    if (shift) keys({{vk_shift, false}});
  }
  EXPECT_EQ(typed, "Kor-@ 7");
}

TEST_F(Input, AltKeysInAWindowReachTheSystem) {
  test_screen::open_window();
  keyboard_on(0);
  keys({{vk_alt, true}, {'X', true}});
  EXPECT_EQ(key_modifiers & mod_alt, mod_alt);
  EXPECT_EQ(last_key, no_key);   // a key with Alt is not a game key
  keys({{'X', false}, {vk_alt, false}});
}

TEST_F(Input, TheHookFollowsTheApplicationsActivation) {
  test_screen::open_full();
  keyboard_on(0);
  test_screen::activate(false);
  keys({{'A', true}, {'A', false}});
  EXPECT_EQ(get_key(0), no_key);   // no hook while another application is active
  // Activation alone brings the hook back; there is no second keyboard_on before B arrives.
  test_screen::activate(true);
  keys({{'B', true}});
  EXPECT_EQ(get_key(0), 'B');
  keys({{'B', false}});
  keyboard_off();
  keys({{'C', true}, {'C', false}});
  EXPECT_EQ(get_key(0), no_key);
}

// Records the system's close command and keeps it from closing the window.
int close_commands = 0;
win32::LRESULT catch_close(win32::HWND, win32::UINT msg, win32::WPARAM wparam, win32::LPARAM) {
  // The system uses the low four bits of a WM_SYSCOMMAND wparam itself, so they are masked off
  // before comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
  if (msg != win32::WM_SYSCOMMAND || (wparam & 0xFFF0) != win32::SC_CLOSE) return 0;
  ++close_commands;
  return 1;
}

TEST_F(Input, AltF4ClosesAWindowAndIsSwallowedInFullScreen) {
  for (bool full : {false, true}) {
    full ? test_screen::open_full() : test_screen::open_window();
    keyboard_on(0);
    close_commands = 0;
    msg_hook_fn before = set_msg_hook(catch_close);
    keys({{vk_alt, true}, {0x73, true}, {0x73, false}, {vk_alt, false}});
    // The earlier hook goes back before the check and before the screen closes, so catch_close
    // sees nothing but the Alt+F4 sequence.
    set_msg_hook(before);
    EXPECT_EQ(close_commands, full ? 0 : 1) << (full ? "full screen" : "window");
    keyboard_off();
    test_screen::close();
  }
}

TEST_F(Input, JoystickScaledAndFoundWhenPluggedInLater) {
  // Starting at 5 shows that a read without a joystick writes zeros instead of leaving the values
  // alone.
  int8_t x = 5, y = 5;
  EXPECT_EQ(joystick_read(&x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  host::headless::controller_connect(0, "stick", 2);
  host::headless::controller_set_axis(0, 0, -32768);
  host::headless::controller_set_axis(0, 1, 32767);
  host::headless::controller_set_button(0, 1, true);
  // Within a second of plugging in, a read finds it.
  int buttons = 0;
  // At most 100 steps of 10 ms, one simulated second. Button 1 is bit 1, hence the value 2.
  for (int i = 0; i < 100 && buttons == 0; ++i) {
    host::headless::advance(10000);
    buttons = joystick_read(&x, &y);
  }
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(x, -128);
  EXPECT_EQ(y, 127);
  host::headless::controller_set_axis(0, 0, 0);
  joystick_read(&x, &y);
  EXPECT_EQ(x, 0);
  host::headless::controller_disconnect(0);
  // Unplugging brings both axes back to 0, although y last read 127.
  EXPECT_EQ(joystick_read(&x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(Input, MouseHeldWhileTheWindowIsActive) {
  test_screen::open_full();
  ASSERT_EQ(mouse_open(), 1);
  // A second open is refused, but the mouse held by the first one stays captured.
  EXPECT_EQ(mouse_open(), 0);
  EXPECT_TRUE(host::mouse_captured());
  test_screen::activate(false);
  EXPECT_FALSE(host::mouse_captured());
  test_screen::activate(true);
  EXPECT_TRUE(host::mouse_captured());
  mouse_close();
  EXPECT_FALSE(host::mouse_captured());
}

TEST_F(Input, MouseOpenFailsQuietly) {
  test_screen::open_full();
  // The fault hits one call: the next mouse_open succeeds without a fault_clear in between.
  host::fault_arm("dinput.SetDataFormat", int(0x80070057u));
  EXPECT_EQ(mouse_open(), 0);
  EXPECT_FALSE(host::mouse_captured());
  EXPECT_EQ(mouse_open(), 1);   // nothing was left half open
  EXPECT_TRUE(host::mouse_captured());
  // Letting go this way does not close the mouse, so mouse_acquire(1) below captures it again
  // without another mouse_open.
  mouse_acquire(0);
  EXPECT_FALSE(host::mouse_captured());
  mouse_acquire(2);   // neither on nor off: nothing
  EXPECT_FALSE(host::mouse_captured());
  mouse_acquire(1);
  EXPECT_TRUE(host::mouse_captured());
  mouse_close();
  EXPECT_FALSE(host::mouse_captured());
}

}  // namespace

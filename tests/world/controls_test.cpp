// The player controls of the Windows build: the keyboard hook's mask and the
// multimedia joystick, read through the headless host's game controller.
#include "platform/host/headless.h"
#include "winlib/app_frame.h"
#include "winlib/input.h"
#include "winlib/screen.h"
#include "world/controls.h"
#include "world/policy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace world;

// When present is false the controller stays unplugged and the other members are not used.
struct stick {
  bool present;
  int x, y;       // the scaled reading wanted, -128..127
  int buttons;    // bit 0 button 1
};
constexpr stick none{false, 0, 0, 0};

struct control_case {
  const char* what;
  uint8_t device;
  uint32_t keys;
  stick joy;
  control_bits expected;
};

// Set one occupies bits 0 to 4 of the key mask and set two bits 8 to 12, both in the order left,
// up, right, down, fire.
constexpr uint32_t set_two(uint32_t bits) { return bits << 8; }

// The dead zone is uneven, from -64 to 63, so rows sit on both sides of each edge. Buttons move up
// four bits: 0x0A becomes 0xA0, which puts button 1 on the fire bit. Rows for unknown devices hold
// down every key of both sets to show that none gets through.
const control_case cases[] = {
    {"set one: left and right both held", device_keys_one, 0x05, none, control_left | control_right},
    {"set one: fire and down", device_keys_one, 0x18, none, control_fire | control_down},
    {"set one ignores set two and the keys between", device_keys_one, set_two(0x1F) | 0xE0, none, 0},
    {"set two: every key", device_keys_two, set_two(0x1F), none, 0x1F},
    {"set two ignores set one and its spare keys", device_keys_two, 0x1F | set_two(0xE0), none, 0},
    {"set two: up and left", device_keys_two, set_two(0x03), none, control_left | control_up},
    {"no joystick reads nothing", device_joystick, 0x1F, none, 0},
    {"device 3 without a joystick", device_joystick_too, 0x1F, none, 0},
    {"centred with no buttons", device_joystick, 0, {true, 0, 0, 0}, 0},
    {"-64 on both axes is still the dead zone", device_joystick, 0, {true, -64, -64, 0}, 0},
    {"-65 on both axes is left and up", device_joystick, 0, {true, -65, -65, 0}, control_left | control_up},
    {"63 on both axes is still the dead zone", device_joystick, 0, {true, 63, 63, 0}, 0},
    {"64 on both axes is right and down", device_joystick, 0, {true, 64, 64, 0}, control_right | control_down},
    {"full left, full down", device_joystick, 0, {true, -128, 127, 0}, control_left | control_down},
    {"button 1 is fire", device_joystick, 0, {true, 0, 0, 1}, control_fire},
    {"buttons 2 and 4 above fire", device_joystick, 0, {true, 0, 0, 0x0A}, 0xA0},
    {"device 3 reads the same joystick", device_joystick_too, 0, {true, 100, -100, 1},
     control_right | control_up | control_fire},
    {"the joystick ignores the keys", device_joystick, 0x1F, {true, 0, 0, 0}, 0},
    {"the keys ignore the joystick", device_keys_one, 0, {true, -128, -128, 1}, 0},
    {"device 4 is no control", 4, 0x1F1F, {true, -128, -128, 1}, 0},
    {"device 255 is no control", 255, 0x1F1F, none, 0},
};

class Controls : public ::testing::TestWithParam<control_case> {
 protected:
  // The host must be up before it can be reset; if init fails, the fatal assertion skips the test
  // body.
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
  // The key mask and the controller are global, so a held key or a plugged-in joystick would
  // otherwise leak into the next row.
  void TearDown() override {
    winlib::key_mask = 0;
    host::headless::controller_disconnect(0);
  }
};

TEST_P(Controls, ReadTheDeviceIntoControlBits) {
  const control_case& c = GetParam();
  winlib::key_mask = c.keys;
  if (c.joy.present) {
    host::headless::controller_connect(0, "stick", 4);
    // The host's axes run -32768..32767 over the joystick's 0..65535, which
    // the library scales to -128..127: reading r is host value 256 r.
    host::headless::controller_set_axis(0, 0, static_cast<int16_t>(c.joy.x * 256));
    // The scaled range fits the host's 16 bits: -128 * 256 is -32768 and 127 * 256 is 32512.
    host::headless::controller_set_axis(0, 1, static_cast<int16_t>(c.joy.y * 256));
    for (int b = 0; b < 4; ++b) host::headless::controller_set_button(0, b, (c.joy.buttons >> b) & 1);
    // A joystick plugged in is found by the next reads; let it settle.
    for (int i = 0; i < 100; ++i) {
      int8_t x, y;
      // Host time is in microseconds, so each try advances 10 ms and the loop gives the joystick
      // at most one second.
      host::headless::advance(10000);
      // Stops as soon as buttons and both axes read as requested, so the check below works on a
      // settled joystick.
      if (winlib::joystick_read(&x, &y) == c.joy.buttons && x == c.joy.x && y == c.joy.y) break;
    }
  }
  EXPECT_EQ(read_controls(c.device), c.expected) << c.what;
}

// Test names may hold only letters, digits and underscores, so the row index is used and the
// description is printed on failure instead.
INSTANTIATE_TEST_SUITE_P(Table, Controls, ::testing::ValuesIn(cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ControlDevices, KeyMapOfBothSetsInMaskOrder) {
  // Set one on the arrows and Ctrl, set two on A W D S and Alt.
  const uint8_t expected[16] = {0x25, 0x26, 0x27, 0x28, 0x11, 0, 0, 0, 'A', 'W', 'D', 'S', 0x12, 0, 0, 0};
  // The index is the bit number in the key mask. The zeros at 5 to 7 and 13 to 15 are the spare
  // bits that the 0xE0 rows set.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(policy::control_keys[i], expected[i]) << i;
  // Device choices are global state, so they are saved here and put back at the end.
  const player_controls_t before = player_controls;
  // 0xFF stands for no device, and reading it must give no control bits.
  set_control_device(player_controls.device[0], 0xFF);
  set_control_device(player_controls.device[1], device_keys_two);
  EXPECT_EQ(player_controls.device[1], device_keys_two);
  EXPECT_EQ(read_controls(player_controls.device[0]), 0) << "a player without a device reads nothing";
  player_controls = before;
}

}  // namespace

namespace {

// The key map installed, keys pressed on the game's screen reach the two
// sets through the keyboard hook.
TEST(ControlKeys, BothSetsThroughTheKeyboardHook) {
  ASSERT_TRUE(host::init());
  host::headless::reset();
  ASSERT_EQ(initgraph(800, 600, 0xE3, 8), 1);
  // The screen is opened first, then the keyboard hook, then the key map; the end of the test
  // closes hook and screen in reverse.
  winlib::keyboard_on(0);
  world::install_control_keys();
  auto keys = [](std::initializer_list<std::pair<uint8_t, bool>> seq) {
    // Events are scripted 1 ms apart starting from the present host time. The clock is then moved
    // 1 ms past the last one, and pumping the messages delivers them to the hook.
    uint64_t t = host::now_us();
    for (auto [vk, down] : seq) host::headless::script_key(t += 1000, vk, down);
    host::headless::advance(t + 1000 - host::now_us());
    winlib::pump_messages();
  };
  keys({{0x25, true}, {0x11, true}, {'D', true}, {'W', true}});
  EXPECT_EQ(world::read_controls(world::device_keys_one), world::control_left | world::control_fire);
  EXPECT_EQ(world::read_controls(world::device_keys_two), world::control_right | world::control_up);
  // Only changes are scripted, so Left, D and W are still held from the first call. Left and Right
  // together must both be reported.
  keys({{0x11, false}, {0x12, true}, {0x27, true}});
  EXPECT_EQ(world::read_controls(world::device_keys_one), world::control_left | world::control_right);
  EXPECT_EQ(world::read_controls(world::device_keys_two),
            world::control_right | world::control_up | world::control_fire);
  // Ctrl was released in the step before, so this list covers all the keys still down.
  keys({{0x25, false}, {0x27, false}, {0x12, false}, {'D', false}, {'W', false}});
  EXPECT_EQ(world::read_controls(world::device_keys_one), 0);
  EXPECT_EQ(world::read_controls(world::device_keys_two), 0);
  winlib::keyboard_off();
  closegraph();
}

}  // namespace

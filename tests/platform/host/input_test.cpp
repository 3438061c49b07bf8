/*
 * Feeds scripted keys, text, mouse and controller changes into the headless host and reads them
 * back with host::poll_event, checking that the state queries agree with the events. The clock is
 * virtual: a scripted event becomes readable once host::wait_until has moved the clock to its
 * instant. Armed faults are checked too, as they share the reset that the fixture runs around each
 * test.
 */
#include "host_fixture.h"
#include "platform/host/keymap.h"

namespace {

class input_test : public headless_host {};

TEST_F(input_test, scripted_input_arrives_at_its_instant) {
  host::display_desc d;
  host::display_id id = host::display_open(d);
  host::headless::script_key(1000, 0x25, true);   // left arrow
  host::headless::script_text(1000, U'é');
  host::headless::script_key(3000, 0x25, false);

  host::event e;
  // One microsecond short of the first scripted instant, so the queue must still be empty.
  host::wait_until(999);
  EXPECT_FALSE(host::poll_event(e));
  host::wait_until(1000);
  ASSERT_TRUE(host::poll_event(e));
  EXPECT_EQ(e.type, host::event_type::key_down);
  EXPECT_EQ(e.time_us, 1000u);
  EXPECT_EQ(e.display, id);
  EXPECT_EQ(e.vk, 0x25);
  // The high byte holds the E0 prefix; 4B without it is the 4 of the number pad.
  EXPECT_EQ(e.scancode, 0xE04B);
  EXPECT_TRUE(host::key_down(0x25));
  ASSERT_TRUE(host::poll_event(e));
  EXPECT_EQ(e.type, host::event_type::text);
  EXPECT_EQ(e.ch, U'é');
  EXPECT_FALSE(host::poll_event(e));

  // Moves past 3000, so an event stamped when read would carry 5000.
  host::wait_until(5000);
  ASSERT_TRUE(host::poll_event(e));
  EXPECT_EQ(e.type, host::event_type::key_up);
  EXPECT_EQ(e.time_us, 3000u) << "stamped with its own instant, not the one it was read at";
  EXPECT_FALSE(host::key_down(0x25));
}

TEST_F(input_test, script_in_the_past_is_delivered_at_once_and_mouse_state_follows) {
  host::wait_until(100);
  host::event m;
  m.type = host::event_type::mouse_down;
  m.button = 2;
  m.x = 30;
  m.y = 40;
  // 50 lies behind the clock's 100, so the event is due without another wait.
  host::headless::script(50, m);
  host::event e;
  ASSERT_TRUE(host::poll_event(e));
  EXPECT_EQ(host::mouse().buttons, 2u);
  EXPECT_EQ(host::mouse().x, 30);
  m.type = host::event_type::mouse_up;
  host::headless::script(100, m);
  ASSERT_TRUE(host::poll_event(e));
  EXPECT_EQ(host::mouse().buttons, 0u);

  host::mouse_capture(0, true);
  host::cursor_show(false);
  EXPECT_TRUE(host::mouse_captured());
  EXPECT_FALSE(host::cursor_visible());
}

// Extended keys carry E0 in the high byte, and Pause (0x13) carries E1. Right shift (0xA1) has no
// prefix, unlike right control (0xA3). A code without a key, here 0x07, gives 0.
TEST_F(input_test, set1_codes_of_the_keyboard) {
  struct {
    uint8_t vk;
    uint16_t set1;
  } cases[] = {{0x1B, 0x01}, {'A', 0x1E}, {'Z', 0x2C}, {'0', 0x0B}, {0x0D, 0x1C}, {0x70, 0x3B},
               {0x7B, 0x58}, {0x26, 0xE048}, {0x2E, 0xE053}, {0x6F, 0xE035}, {0xA3, 0xE01D},
               {0xA5, 0xE038}, {0xA1, 0x36}, {0x67, 0x47}, {0x6A, 0x37}, {0x13, 0xE11D}, {0x07, 0}};
  for (const auto& c : cases) EXPECT_EQ(host::vk_to_set1(c.vk), c.set1) << "vk " << int(c.vk);
}

TEST_F(input_test, controllers_plug_move_and_unplug) {
  host::headless::controller_connect(1, "pad", 10);
  host::headless::controller_set_axis(1, 0, -32768);
  host::headless::controller_set_button(1, 3, true);
  host::headless::controller_set_button(5, 0, true);   // no such controller: ignored
  host::controller_state c = host::controller(1);
  EXPECT_TRUE(c.connected);
  EXPECT_EQ(c.name, "pad");
  EXPECT_EQ(c.button_count, 10);
  EXPECT_EQ(c.axes[0], -32768);
  EXPECT_EQ(c.buttons, 1u << 3);
  EXPECT_FALSE(host::controller(0).connected);

  host::event e;
  std::vector<host::event_type> types;
  // Empties the queue, so the exact list below also shows that the call for controller 5 left no
  // event.
  while (host::poll_event(e)) {
    EXPECT_EQ(e.controller, 1);
    types.push_back(e.type);
  }
  EXPECT_EQ(types, (std::vector<host::event_type>{host::event_type::controller_added,
                                                  host::event_type::controller_axis,
                                                  host::event_type::controller_button}));
  // The state changes at once, before the removal event is read.
  host::headless::controller_disconnect(1);
  EXPECT_FALSE(host::controller(1).connected);
  ASSERT_TRUE(host::poll_event(e));
  EXPECT_EQ(e.type, host::event_type::controller_removed);
}

TEST_F(input_test, faults_answer_their_armed_count) {
  EXPECT_EQ(host::fault_check("ddraw.Lock"), 0);
  // The last argument is how many checks answer the code: 7 twice, then 0. With -1 the code keeps
  // coming until the name is armed again with 0.
  host::fault_arm("ddraw.Lock", 7, 2);
  host::fault_arm("dsound.Play", 3, -1);
  EXPECT_EQ(host::fault_check("ddraw.Lock"), 7);
  EXPECT_EQ(host::fault_check("ddraw.Lock"), 7);
  EXPECT_EQ(host::fault_check("ddraw.Lock"), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(host::fault_check("dsound.Play"), 3);
  host::fault_arm("dsound.Play", 3, 0);
  EXPECT_EQ(host::fault_check("dsound.Play"), 0);
  host::fault_arm("x", 1, 1);
  host::headless::reset();
  EXPECT_EQ(host::fault_check("x"), 0) << "reset forgets armed faults";
}

}  // namespace

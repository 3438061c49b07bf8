// The DOS library is not built yet. The shared code these tests reach names
// a few of its operations; here they answer as a machine with no keys held,
// no joystick, no sound and no session platform, so that the DOS build's
// decisions can be tested. The tests bind their own platform and never read input. This
// file goes when the DOS library supplies the names.
#include "flow/policy.h"
#include "flow/session_platform.h"
#include "world/controls.h"
#include "world/sample_slots.h"

namespace world::policy {

uint32_t key_mask() { return 0; }
void set_key_map(const uint8_t*) {}
int joystick_read(int8_t* x, int8_t* y) {
  *x = *y = 0;
  return 0;
}
bool sample_slot_load(int, const char*) { return false; }
void sample_slot_free(int) {}

}  // namespace world::policy

namespace flow::policy {

const session_platform& platform() {
  static const session_platform none;
  return none;
}

char key_char(uint8_t, bool) { return 0; }

}  // namespace flow::policy

#include "world/tick.h"

#include "world/contacts.h"
#include "world/object_table.h"
#include "world/orders.h"

namespace world {

void run_tick() {
  begin_man_tick();
  orders_new_tick();
  detect_contacts();
  // Objects created during the tick in higher slots take their first update in it.
  for (int slot = 0; slot < object_table.count; ++slot) {
    game_object* o = object_table.slots[slot];
    if (o && o->active) o->update();
  }
  end_man_tick();
}

}  // namespace world
